#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class TTitlePanel;

// Card 3: waiting for the organizer's decision, with a large countdown digit.
class TCardWaitAccept : public QWidget
{
    Q_OBJECT

public:
    explicit TCardWaitAccept(QWidget* parent);

    void SetCounter(int value);

signals:
    void BackClicked();

private:
    TTitlePanel* PanelWaitAccept;
    QToolButton* ButtonBackToSendProposal;
    // Kept centred in the card whatever its size.
    QLabel* LabelCounter;
};
