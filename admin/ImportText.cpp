/*
 * Turns a bank's HTML into the plain text a reader sees with its pictures listed, tidies the lines
 * of plain text, and keeps one language of a Moodle multi-language text. HtmlToImportText lets
 * QTextDocument lay the HTML out, collects the image names from its fragments and then hands the
 * plain text to TidyImportText. KeepImportLanguage stands apart and works on raw text.
 */
#include "ImportText.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

TImportText HtmlToImportText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    TImportText result;
    // Blocks and then the fragments inside each block are walked in document order, so
    // ImageSources follows the reading order of the pictures.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                result.ImageSources << format.toImageFormat().name();
        }
    }
    QString text = document.toPlainText();
    // Pictures leave an object mark behind; a no-break space is a blank on the page.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::Nbsp, u' ');
    result.Text = TidyImportText(text);
    return result;
}

QString TidyImportText(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        line.remove(u'\r');
        // Only trailing blanks and carriage returns go; leading blanks stay, so indented lines
        // keep their indentation.
        while (line.endsWith(u' ') || line.endsWith(u'\t'))
            line.chop(1);
    }
    QStringList kept;
    for (const QString& line : lines) {
        // One empty line between paragraphs is enough, and none at the ends.
        if (line.trimmed().isEmpty() && (kept.isEmpty() || kept.last().isEmpty()))
            continue;
        // A blank-only line is stored as empty so that the kept.last().isEmpty() test above
        // catches it. Lines "a", "  ", "", "b" become "a", "", "b".
        kept << (line.trimmed().isEmpty() ? QString() : line);
    }
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    // The final trimmed() also drops the leading blanks of the first line.
    return kept.join(u'\n').trimmed();
}

QString KeepImportLanguage(const QString& text, const QString& code)
{
    static const QRegularExpression part(
        QStringLiteral(R"(\{mlang\s+([A-Za-z_\-]+)\s*\}(.*?)\{mlang\})"),
        QRegularExpression::DotMatchesEverythingOption);
    QString chosen, other, first;
    bool any = false;
    for (auto it = part.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString language = match.captured(1).toLower();
        if (!any)
            first = match.captured(2);
        any = true;
        // Only the first part in a language counts. The captured language is lower-cased, so only
        // a lower-case code can match.
        if (language == code && chosen.isNull())
            chosen = match.captured(2);
        else if (language == u"other" && other.isNull())
            other = match.captured(2);
    }
    if (!any)
        return text;
    const QString kept = !chosen.isNull() ? chosen : !other.isNull() ? other : first;
    // The parts stand where the first one stood; text around them stays.
    QString result = text;
    result.replace(part, QString());
    // Nothing before the first part was removed, so its start in the original text is also its
    // place in result. "Q: {mlang en}Dog{mlang}{mlang ru}Собака{mlang}!" becomes "Q: !" and then
    // "Q: Dog!" at 3.
    const qsizetype at = part.match(text).capturedStart();
    return result.insert(at, kept);
}
