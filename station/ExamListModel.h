#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>

// The rows of the exam list, as the data module read them when it was opened.
class TExamListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The Duration field holds minutes, possibly with a fraction; the list shows and the
    // workflow uses them rounded up, so an exam never gets less time than the organizer set.
    static qint32 WholeMinutes(const QVariant& duration);

    // Replaces the content with the rows, whose fields are the columns (an empty list has
    // none); the model is then open.
    void Load(const QList<QSqlRecord>& rows);
    // Removes rows and columns; the model is closed.
    void Close();
    bool IsOpen() const { return fOpen; }

    QVariant Field(int row, const QString& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    QSqlRecord fColumns;
    QList<QSqlRecord> fRows;
    QList<QString> fCaptions;
    bool fOpen = false;
};
