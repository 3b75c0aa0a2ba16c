/*
 * Holds a list of SQL records as a flat Qt table model. Load replaces the rows and takes the
 * columns and their default captions from the first record; Close empties everything. Durations
 * display rounded up to whole minutes, rows are numbered from 1, and column captions can be
 * renamed through setHeaderData.
 */
#include "ExamListModel.h"

#include <QSqlField>
#include <cmath>

namespace {

const QString DurationField = QStringLiteral("Duration");

} // namespace

qint32 TExamListModel::WholeMinutes(const QVariant& duration)
{
    // Rounds up, so 12.1 shows as 13; a value that does not convert to a number reads as 0.
    return qint32(std::ceil(duration.toDouble()));
}

void TExamListModel::Load(const QList<QSqlRecord>& rows)
{
    beginResetModel();
    // With no rows there are no columns, and every row is read by the first record's column
    // positions.
    fColumns = rows.isEmpty() ? QSqlRecord() : rows.front();
    fRows = rows;
    // Captions start as the field names until setHeaderData replaces them.
    fCaptions = QList<QString>(fColumns.count());
    for (int column = 0; column < fColumns.count(); ++column)
        fCaptions[column] = fColumns.fieldName(column);
    fOpen = true;
    endResetModel();
}

void TExamListModel::Close()
{
    beginResetModel();
    fColumns.clear();
    fRows.clear();
    fCaptions.clear();
    fOpen = false;
    endResetModel();
}

QVariant TExamListModel::Field(int row, const QString& name) const
{
    if (row < 0 || row >= fRows.size())
        return QVariant();
    return fRows[row].value(name);
}

int TExamListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(fRows.size());
}

int TExamListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : fColumns.count();
}

QVariant TExamListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= fRows.size())
        return QVariant();
    const QVariant value = fRows[index.row()].value(index.column());
    // Only the Duration column is rounded; a null duration stays null.
    if (fColumns.fieldName(index.column()) == DurationField && !value.isNull())
        return WholeMinutes(value);
    return value;
}

QVariant TExamListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < fCaptions.size() ? QVariant(fCaptions[section]) : QVariant();
}

bool TExamListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 ||
        section >= fCaptions.size())
        return false;
    fCaptions[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
