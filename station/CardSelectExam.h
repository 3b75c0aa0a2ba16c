#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractItemModel;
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

    // The list shows model; visible columns get their width and caption, the rest are hidden.
    void SetModel(QAbstractItemModel* model);
    struct TColumn
    {
        int Width;
        QString Caption;
    };
    void ShowColumns(const QList<TColumn>& visible);
    // As in any opened list, the first row becomes the current one.
    void SelectFirstRow();
    // The current row, -1 when none.
    int CurrentRow() const;
    void SetUpdatesEnabled(bool enabled);

signals:
    void BackClicked();
    void OfferClicked();
    void OfferAsGroupStudentClicked();

private:
    TTitlePanel* PanelSelectExam;
    QToolButton* ButtonBackToStartFromSelectExam;
    // Read-only, whole rows selected, the row indicator shown.
    QTableView* cxGridSelectExamDBTableView;
    QWidget* PanelOfferExam;
    QPushButton* ButtonOfferExam;
    QPushButton* ButtonOfferAsGroupStudent;
};
