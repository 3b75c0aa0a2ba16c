#pragma once

#include <QWidget>

class QLabel;
class TTitlePanel;

// Card 4: the exam project's download, then the countdown to the start. Both the title and the
// countdown are hidden while the project downloads.
class TCardWaitExam : public QWidget
{
    Q_OBJECT

public:
    explicit TCardWaitExam(QWidget* parent);

    // Empty behind the download's progress dialog.
    void ShowEmpty();
    // The title and the countdown digit.
    void ShowCountdown();
    void SetCounter(int value);
    bool CountdownShown() const;

private:
    TTitlePanel* PanelWaitExamInfo;
    QLabel* LabelExamStartCounter;
};
