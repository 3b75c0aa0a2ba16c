#pragma once

#include <QString>
#include <QStringList>

// Text of a bank made fit for a wrapped text page: what a person reads, without markup.
struct TImportText
{
    QString Text;
    QStringList ImageSources; // the src of every picture, in reading order
};

// HTML (Moodle's "html" format, QTI's XHTML) as the plain text a browser would show, paragraphs
// on lines of their own; pictures are taken out and listed.
TImportText HtmlToImportText(const QString& html);
// Plain text with its lines kept, blanks at both ends and runs of empty lines trimmed.
QString TidyImportText(const QString& text);
// Moodle's multi-language text "{mlang en}Dog{mlang}{mlang ru}Собака{mlang}": the part in the
// language code, else the "other" part, else the first; text without such parts is returned
// as it is.
QString KeepImportLanguage(const QString& text, const QString& code);
