#pragma once

#include <QString>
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

    // Ticket entry: initials, phone and ticket with their prompts; the initials are cleared and
    // focused, phone and ticket keep their content.
    void PrepareForTicket(const QString& initialsPrompt, const QString& telPrompt,
                          const QString& ticketPrompt);
    // Group entry: only the work number, everything cleared and the number focused.
    void PrepareForGroup(const QString& workNumberPrompt);
    void ClearFields();
    // The phone edit gets its mask (again) and is emptied.
    void ResetPhone();
    QString Code() const;
    QString Initials() const;
    QString Tel() const;
    void FocusInitials();
    void FocusCode();

signals:
    void BackClicked();
    // The send button, or Enter in the ticket edit.
    void SendClicked();
    void Edited();

private:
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
