#pragma once

#include <QByteArray>
#include <QString>

// A table as RFC 4180 CSV for spreadsheets: comma separated, CRLF line ends, a field quoted when
// it holds a comma, a quote or a line break (its quotes doubled), and the bytes begin with the
// UTF-8 byte order mark, so Excel and LibreOffice read names in any script as they are.
//
// A text cell that begins with =, +, -, @, a tab or a carriage return is read by spreadsheets as
// a formula; examinees type their own initials, so such a text is written with a leading
// apostrophe and shows as typed. Numbers are written as numbers.
class TCsvTable
{
public:
    TCsvTable& Text(const QString& text);
    TCsvTable& Number(double value, int decimals = -1);
    TCsvTable& Empty();
    void EndRow();

    // The whole file: the byte order mark and the rows.
    QByteArray Bytes() const;

private:
    void Field(const QString& field);

    QString fText;
    bool fRowStarted = false;
};
