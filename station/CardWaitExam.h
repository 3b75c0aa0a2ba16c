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

    TTitlePanel* PanelWaitExamInfo;
    QLabel* LabelExamStartCounter;
};
