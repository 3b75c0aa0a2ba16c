#pragma once

#include <QWidget>

class QPushButton;
class QTableView;
class QToolButton;
class TTitlePanel;

// Card 1: the organizer's active exams that match the password, and the two offer buttons.
class TCardSelectExam : public QWidget
{
    Q_OBJECT

public:
    explicit TCardSelectExam(QWidget* parent);

    TTitlePanel* PanelSelectExam;
    QToolButton* ButtonBackToStartFromSelectExam;
    // Read-only, whole rows selected, the row indicator shown.
    QTableView* cxGridSelectExamDBTableView;
    QWidget* PanelOfferExam;
    QPushButton* ButtonOfferExam;
    QPushButton* ButtonOfferAsGroupStudent;
};
