#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class TTitlePanel;

// Card 2: the entry proposal. Initials and phone number (ticket entry only, PanelStudentInfo),
// the ticket or work number and the send button.
class TCardSendProposal : public QWidget
{
    Q_OBJECT

public:
    explicit TCardSendProposal(QWidget* parent);

    // The phone number: "(+994)-" and digit groups of 2, 3, 2 and 2.
    static inline const QString PhoneMask = QStringLiteral("\\(\\+\\9\\9\\4\\)\\-00-000-00-00;_");
    static constexpr int InitialsMaxLength = 64;

    TTitlePanel* PanelSendProposal;
    QToolButton* ButtonBackToSelectExamFromSendProposal;
    QWidget* PanelStudentInfo;
    QLabel* LabelSendProposal;
    QLineEdit* EditSendProposal;
    QLabel* LabelTel;
    QLineEdit* MaskEditTel;
    QLabel* LabelTicket;
    QLineEdit* EditTicket;
    QToolButton* ButtonSendProposal;
};
