/*
 * Builds CSV text field by field: Text, Number and Empty all go through Field, which adds the
 * separating comma and any quoting; EndRow closes a row and Bytes puts the UTF-8 byte order mark
 * first.
 */
#include "CsvTable.h"

#include <cmath>

void TCsvTable::Field(const QString& field)
{
    // The comma goes before every field except a row's first, so EndRow must reset fRowStarted.
    if (fRowStarted)
        fText += u',';
    fRowStarted = true;
    const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
                       field.contains(u'\r');
    if (!quote) {
        fText += field;
        return;
    }
    QString doubled = field;
    doubled.replace(u'"', QStringLiteral("\"\""));
    fText += u'"' + doubled + u'"';
}

TCsvTable& TCsvTable::Text(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        Field(u'\'' + text);
    else
        Field(text);
    return *this;
}

TCsvTable& TCsvTable::Number(double value, int decimals)
{
    if (std::isnan(value))
        return Empty();
    // Negative decimals give up to 15 significant digits, so 0.1 stays 0.1; 2 decimals turn
    // 3.14159 into 3.14.
    Field(decimals < 0 ? QString::number(value, 'g', 15) : QString::number(value, 'f', decimals));
    return *this;
}

TCsvTable& TCsvTable::Empty()
{
    Field(QString());
    return *this;
}

void TCsvTable::EndRow()
{
    fText += QStringLiteral("\r\n");
    fRowStarted = false;
}

QByteArray TCsvTable::Bytes() const
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + fText.toUtf8();
}
