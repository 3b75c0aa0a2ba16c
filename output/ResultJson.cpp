/*
 * Serializes a scored exam tree to JSON text built by hand. ResultRecordJson builds one compact
 * record through TJsonObject, whose members come from JsonString, JsonReal and plain integers;
 * ResultJsonDocument wraps records in a "Records" array. FormatJSON then indents that compact
 * text, and TextFileBytes sets every line ending to CR LF behind a byte-order mark before
 * WriteOutputFile gets the bytes. Members are emitted in a fixed order, so the same tree always
 * yields the same text.
 */
#include "ResultJson.h"

#include "DateTimeText.h"
#include "ExamTree.h"
#include "OutputFiles.h"

#include <cmath>

// Reserves room for the two quotes; escapes grow the text further as needed. For example a/b
// becomes "a\/b", and a line break becomes the two characters backslash and n.
QString JsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
        case u'\\':
        case u'/':
            out += u'\\';
            out += c;
            break;
        case u'\b':
            out += QStringLiteral("\\b");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\f':
            out += QStringLiteral("\\f");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    out += u'"';
    return out;
}

QString JsonReal(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0.0"); // JSON has no text for these; scores are always finite
    // %.15G picks plain or exponent form and drops trailing zeros; the steps below then adjust it:
    // 0.5 -> "0.5", 7 -> "7" then "7.0", 0.00001 -> "1E-05" then "1E-5", 1e20 -> "1E+20" then
    // "1E20".
    QString text = QString::asprintf("%.15G", value);
    // The exponent as "E-5" or "E20": no plus sign, no leading zeros.
    const qsizetype e = text.indexOf(u'E');
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        // Removes one leading sign; negative already remembers whether it was a minus.
        exponent.remove(0, exponent.startsWith(u'-') || exponent.startsWith(u'+') ? 1 : 0);
        // Keeps at least one digit, so "00" would end as "0".
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    // A value in exponent form gets no ".0", e.g. "1E20" stays as is.
    if (!text.contains(u'.') && !text.contains(u'E'))
        text += QStringLiteral(".0");
    return text;
}

namespace {

// Members of one object, joined by commas.
class TJsonObject
{
public:
    // rawValue must already be JSON text (a quoted string, a number, or a nested object or array);
    // the member name is copied as given. A comma goes before every member except the first.
    TJsonObject& Add(const char* name, const QString& rawValue)
    {
        if (!fText.isEmpty())
            fText += u',';
        fText += u'"' + QLatin1String(name) + QStringLiteral("\":") + rawValue;
        return *this;
    }
    TJsonObject& String(const char* name, const QString& value)
    {
        return Add(name, JsonString(value));
    }
    TJsonObject& Integer(const char* name, qint64 value)
    {
        return Add(name, QString::number(value));
    }
    // Braces are added only here, so members can keep being appended until Text is called.
    QString Text() const { return u'{' + fText + u'}'; }

private:
    QString fText;
};

// Items are expected as ready JSON text; an empty list gives "[]".
QString Array(const QStringList& items)
{
    return u'[' + items.join(u',') + u']';
}

// The exam and each subject get the same five members in the same order; the score uses JsonReal,
// the counts integers.
void AddCounts(TJsonObject& json, const TExamContainer& container)
{
    json.Integer("DocumentCount", container.DocumentCount())
        .Integer("CorrectCount", container.CorrectCount())
        .Integer("InCorrectCount", container.InCorrectCount())
        .Integer("UnansweredCount", container.UnansweredCount())
        .Add("Score", JsonReal(container.Score()));
}

} // namespace

// RecordNumber comes first, then the header, name and subject count, the exam-wide counts, and
// finally "Predmets". Only container children become subjects, and only their document children
// become entries of "Documents"; a subject with no documents gets "Documents":[].
QString ResultRecordJson(const TExamTreeBase& tree, int recordNumber)
{
    const TResultHeader& header = tree.ResultHeader();
    TJsonObject record;
    record.Integer("RecordNumber", recordNumber)
        .String("Organizer", header.Organizer)
        .String("Examiner", header.Examiner)
        .String("StartDateTime", DateTimeText(header.StartDateTime))
        .String("FinishDateTime", DateTimeText(header.FinishDateTime))
        .String("Name", tree.Name())
        .Integer("PredmetCount", tree.PredmetCount());
    AddCounts(record, tree);
    QStringList subjects;
    for (const auto& node : tree.Nodes()) {
        const auto* subject = dynamic_cast<const TExamContainer*>(node.get());
        if (!subject)
            continue;
        TJsonObject json;
        json.String("Name", subject->Name());
        AddCounts(json, *subject);
        QStringList questions;
        for (const auto& child : subject->Nodes()) {
            const auto* doc = dynamic_cast<const TExamDocument*>(child.get());
            if (!doc)
                continue;
            // QResult is written as a one-character string holding the result character.
            questions << TJsonObject()
                             .String("Name", doc->Name())
                             .String("CompactTrueAnswer", doc->CompactTrueAnswer())
                             .String("CompactExaminerAnswer", doc->CompactExaminerAnswer())
                             .String("QResult", QString(doc->QResult()))
                             .Text();
        }
        json.Add("Documents", Array(questions));
        subjects << json.Text();
    }
    record.Add("Predmets", Array(subjects));
    return record.Text();
}

QString ResultJsonDocument(const QStringList& records)
{
    return QStringLiteral("{\"Records\":") + Array(records) + u'}';
}

// Tracks inString so braces and commas inside strings are copied untouched; a backslash copies the
// next character too, so an escaped quote does not end the string. For {"a":[1,2]} the output
// lines are "{", "  "a":[", "    1,", "    2", "  ]", "}". No space is added after a colon.
QString FormatJSON(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    int level = 0;
    bool inString = false;
    // qMax keeps the space count from going negative on a closer that has no opener.
    const auto breakLine = [&](int spaces) {
        out += QStringLiteral("\r\n");
        out += QString(qMax(spaces, 0), u' ');
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            out += c;
            if (c == u'\\' && i + 1 < text.size())
                out += text.at(++i);
            else if (c == u'"')
                inString = false;
            continue;
        }
        switch (c.unicode()) {
        case u'"':
            out += c;
            inString = true;
            break;
        case u',':
            out += c;
            breakLine(2 * level);
            break;
        case u'{':
        case u'[':
            out += c;
            breakLine(2 * level + 2);
            ++level;
            break;
        case u'}':
        case u']':
            // The break comes before the closer, at the outer level's indent; an empty pair like
            // [] thus spans lines with a spaces-only line between the brackets.
            breakLine(2 * level - 2);
            out += c;
            --level;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Splits at CR LF, lone CR or lone LF and ends every piece with CR LF. "a\r\nb" gives "a" and "b";
// "a\n" gives just "a"; empty text gives only the byte-order mark. The loop runs up to i == size
// so the last piece is emitted without needing a break character.
QByteArray TextFileBytes(const QString& text)
{
    QString lines;
    lines.reserve(text.size() + 64);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != u'\r' && text.at(i) != u'\n')
            continue;
        // At i == size the bounds test stops the comparison before it reads past the end.
        const bool crlf = i + 1 < text.size() && text.at(i) == u'\r' && text.at(i + 1) == u'\n';
        // Text that ends with a line break has no empty line after it.
        if (i < text.size() || i > start) {
            lines += QStringView(text).mid(start, i - start);
            lines += QStringLiteral("\r\n");
        }
        // Skips the LF of a CR LF pair so it does not count as a second, empty line.
        if (crlf)
            ++i;
        start = i + 1;
    }
    return QByteArray("\xEF\xBB\xBF") + lines.toUtf8();
}

// A single record, numbered 1.
void WriteResultJSON(const QString& fileName, const TExamTreeBase& tree)
{
    WriteResultJSONRecords(fileName, {ResultRecordJson(tree, 1)});
}

// Records are joined in the given order into one document, indented, then given CR LF line
// endings.
void WriteResultJSONRecords(const QString& fileName, const QStringList& records)
{
    WriteOutputFile(fileName, TextFileBytes(FormatJSON(ResultJsonDocument(records))));
}
