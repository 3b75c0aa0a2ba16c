/*
 * Turns a Moodle XML quiz bank into imported questions, refused questions and warnings.
 * TMoodleReader moves one TImportXml cursor over the file. Read expects <quiz> and hands each
 * <question> to Question. For the "category" type, Question updates the running category. For
 * other types it gathers the name, text, grade, answers and matching rows, then either refuses the
 * question or fills it through FillChoice or FillMatching and appends it. fCategory is shared from
 * one question to the next, so a category affects only the questions that follow it. Each branch
 * either reads an element's children or calls Skip, which keeps the cursor in step.
 */
#include "ImportMoodleXml.h"

#include "ImportText.h"
#include "ImportXml.h"

#include <QHash>

namespace {

// Why a question type is not taken.
QString RefusalOfType(const QString& type)
{
    if (type == u"essay")
        return QStringLiteral("an essay has no key to mark");
    // Any type whose name starts with "calculated" counts as numeric, whatever follows the prefix.
    if (type == u"numerical" || type.startsWith(QStringLiteral("calculated")))
        return QStringLiteral("a numeric answer cannot be held");
    if (type == u"shortanswer")
        return QStringLiteral("a short answer cannot be held");
    if (type == u"multianswer" || type == u"cloze")
        return QStringLiteral("several answer lists in one question (cloze) cannot be held");
    if (type == u"description")
        return QStringLiteral("a description without answers is no question");
    // Types not named above get a generic reason that quotes the type as written in the file.
    return QStringLiteral("a question of type '%1' cannot be held").arg(type);
}

// A text element with its format: "<questiontext format=\"html\"><text>...</text>".
struct TFormattedText
{
    // Value of the element's format attribute. It is empty when the attribute is absent, and Shown
    // treats empty like html.
    QString Format;
    QString Text;
    QHash<QString, QByteArray> Files; // "name" or "folder/name" to bytes
};

// Holds one pass over a bank: fXml is the cursor, fResult collects the outcome, and fCategory
// carries the current category between questions.
class TMoodleReader
{
public:
    TMoodleReader(const QString& fileName, const QByteArray& bytes, const TImportLanguage& language)
        : fFile(fileName), fXml(fileName, bytes), fLanguage(language)
    {
    }

    TImportResult Read()
    {
        // The first element must be <quiz>; anything else is reported through Fail before any
        // question is read.
        if (!fXml.NextChild() || fXml.Name() != u"quiz")
            fXml.Fail(QStringLiteral("a Moodle XML bank begins with <quiz>"));
        // Top-level elements other than <question> are skipped whole, so the loop stays among
        // <quiz>'s children.
        while (fXml.NextChild()) {
            if (fXml.Name() == u"question")
                Question();
            else
                fXml.Skip();
        }
        return fResult;
    }

private:
    TFormattedText Formatted()
    {
        TFormattedText text;
        text.Format = fXml.Attribute(QStringLiteral("format"));
        while (fXml.NextChild()) {
            if (fXml.Name() == u"text") {
                text.Text = fXml.Text();
            } else if (fXml.Name() == u"file") {
                QString folder = fXml.Attribute(QStringLiteral("path"));
                // Leading slashes are dropped so the key matches a relative reference in the text.
                // A file at path "/" named "a.png" is keyed "a.png"; one at "/img/" is keyed
                // "img/a.png".
                while (folder.startsWith(u'/'))
                    folder.remove(0, 1);
                const QString name = folder + fXml.Attribute(QStringLiteral("name"));
                const QByteArray::FromBase64Result bytes = QByteArray::fromBase64Encoding(
                    fXml.Text().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!bytes)
                    fXml.Fail(QStringLiteral("the file '%1' is not base64").arg(name));
                // A second file with the same key replaces the first.
                text.Files.insert(name, *bytes);
            } else {
                fXml.Skip();
            }
        }
        return text;
    }

    // Keeps only the import language's part of the text first. html, moodle_auto_format and a
    // missing format go through the HTML converter, which also reports picture sources. For auto
    // format, newlines become <br> first so line breaks survive the conversion. Any other format
    // is only tidied and carries no pictures.
    TImportText Shown(const TFormattedText& text) const
    {
        QString body = KeepImportLanguage(text.Text, fLanguage.Code());
        if (text.Format == u"html" || text.Format == u"moodle_auto_format" ||
            text.Format.isEmpty()) {
            if (text.Format == u"moodle_auto_format")
                body.replace(u'\n', QStringLiteral("<br>"));
            return HtmlToImportText(body);
        }
        return {TidyImportText(body), {}};
    }

    // Parses the trimmed text as a decimal. Text that is not a number, including empty text, is
    // reported with the element name given in what.
    double Number(const QString& text, const QString& what)
    {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok)
            fXml.Fail(QStringLiteral("%1 \"%2\" is not a number").arg(what, text));
        return value;
    }

    void Question();
    void Category();
    QString Choice(TImportedQuestion& question, const QList<TWeightedAnswer>& answers, bool single,
                   bool trueFalse);

    QString fFile;
    TImportXml fXml;
    TImportLanguage fLanguage;
    TImportResult fResult;
    // Path set by the last category pseudo-question; it stays empty until one is seen.
    QString fCategory;
};

// Reads a category pseudo-question's children, and the last <category> in it wins. A path such as
// "$course$/top/Units//Rates" ends up as the category "Units/Rates".
void TMoodleReader::Category()
{
    while (fXml.NextChild()) {
        if (fXml.Name() != u"category") {
            fXml.Skip();
            continue;
        }
        QString path;
        while (fXml.NextChild()) {
            if (fXml.Name() == u"text")
                path = fXml.Text();
            else
                fXml.Skip();
        }
        // A doubled slash stands for a slash inside a name. It is parked as \x01 before the split
        // and restored afterwards, so "a//b/c" gives the parts "a/b" and "c".
        path.replace(QStringLiteral("//"), QStringLiteral("\x01"));
        QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
        // Context tokens starting with '$' and the "top" level are dropped only at the front; a
        // "top" deeper in the path stays.
        while (!parts.isEmpty() && (parts.first().startsWith(u'$') ||
                                    parts.first().compare(u"top", Qt::CaseInsensitive) == 0))
            parts.removeFirst();
        for (QString& part : parts)
            part = part.replace(u'\x01', u'/').trimmed();
        // An empty path, or one made only of dropped tokens, clears the category for the questions
        // that follow.
        fCategory = parts.join(QStringLiteral(" / "));
    }
}

// Gathers every child first and lets the type decide afterwards, so the child order in the file
// does not matter. Matching questions use the <subquestion> rows, and the other types use the
// <answer> fractions.
void TMoodleReader::Question()
{
    const QString type = fXml.Attribute(QStringLiteral("type"));
    if (type == u"category") {
        Category();
        return;
    }
    TImportedQuestion question;
    // Position taken at the question's start, so refusals and warnings point at its opening
    // element.
    question.Where = fXml.Where();
    question.Category = fCategory;
    TFormattedText questionText;
    QList<TWeightedAnswer> answers;
    QList<TMatchPair> pairs;
    QStringList answerImages;
    bool single = true;
    bool hasSingle = false;
    while (fXml.NextChild()) {
        const QString name = fXml.Name();
        if (name == u"name") {
            // The name's format is ignored; its text is tidied and its whitespace collapsed.
            question.Name = TidyImportText(Formatted().Text).simplified();
        } else if (name == u"questiontext") {
            questionText = Formatted();
        } else if (name == u"defaultgrade") {
            question.Points = Number(fXml.Text(), QStringLiteral("defaultgrade"));
        } else if (name == u"single") {
            const QString value = fXml.Text().trimmed().toLower();
            // Only "true" or "1", in any case, means one answer. Any other value, such as "false"
            // or "0", allows several answers.
            single = value == u"true" || value == u"1";
            hasSingle = true;
        } else if (name == u"answer") {
            const double fraction =
                Number(fXml.Attribute(QStringLiteral("fraction")), QStringLiteral("fraction"));
            // Fractions are percentages of the grade, for example 50 for half credit or -25 as a
            // penalty.
            if (fraction < -100 || fraction > 100)
                fXml.Fail(QStringLiteral("fraction %1 is not between -100 and 100").arg(fraction));
            const TImportText text = Shown(Formatted());
            // Pictures in answers are only collected here. Any picture found refuses the whole
            // question later on.
            answerImages << text.ImageSources;
            answers << TWeightedAnswer{text.Text, fraction};
        } else if (name == u"subquestion") {
            // A row's text uses the subquestion's own format. The column is its <answer><text>,
            // which is only tidied.
            TFormattedText row;
            row.Format = fXml.Attribute(QStringLiteral("format"));
            QString column;
            while (fXml.NextChild()) {
                if (fXml.Name() == u"text") {
                    row.Text = fXml.Text();
                } else if (fXml.Name() == u"answer") {
                    while (fXml.NextChild())
                        if (fXml.Name() == u"text")
                            column = fXml.Text();
                        else
                            fXml.Skip();
                } else {
                    fXml.Skip();
                }
            }
            const TImportText shown = Shown(row);
            answerImages << shown.ImageSources;
            pairs << TMatchPair{shown.Text, TidyImportText(column)};
        } else {
            fXml.Skip();
        }
    }
    // Without a <name>, the question is named after the first 40 characters of its shown text,
    // with whitespace collapsed.
    if (question.Name.isEmpty())
        question.Name = TidyImportText(Shown(questionText).Text).left(40).simplified();
    // The type is checked only after the whole element has been read, so the cursor is past it and
    // the refusal can carry the question's name.
    if (type != u"multichoice" && type != u"truefalse" && type != u"matching") {
        fResult.Refuse(question.Where, question.Name, RefusalOfType(type));
        return;
    }
    const TImportText text = Shown(questionText);
    question.Text = text.Text;
    // A grade of 0 or below is replaced by 1, with a warning that names the original value.
    if (question.Points <= 0) {
        fResult.Warn(
            question,
            QStringLiteral("a question worth %1 points is held as worth 1").arg(question.Points));
        question.Points = 1;
    }
    const auto files = [&](const QString& path) { return questionText.Files.value(path); };
    QString refusal = AddImportedImages(question, text.ImageSources, files);
    if (refusal.isEmpty() && !answerImages.isEmpty())
        refusal = QStringLiteral("a variant shows a picture, which an answer cannot hold");
    if (refusal.isEmpty() && type == u"matching")
        refusal = FillMatching(question, pairs);
    else if (refusal.isEmpty())
        refusal = Choice(question, answers, type == u"truefalse" || !hasSingle || single,
                         type == u"truefalse");
    if (!refusal.isEmpty()) {
        fResult.Refuse(question.Where, question.Name, refusal);
        return;
    }
    fResult.Questions << question;
}

// Answers are placed by their words: "true" goes to slot 0 and "false" to slot 1, so each fraction
// follows its word whatever the order in the file. The texts are then replaced by the language's
// own words.
QString TMoodleReader::Choice(TImportedQuestion& question, const QList<TWeightedAnswer>& answers,
                              bool single, bool trueFalse)
{
    if (!trueFalse)
        return FillChoice(question, answers, single, fResult);
    // Moodle writes the two answers "true" and "false"; the variants are the interface's words.
    QList<TWeightedAnswer> ordered(2);
    for (const TWeightedAnswer& answer : answers) {
        const QString word = answer.Text.trimmed().toLower();
        if (word == u"true" || word == u"false")
            ordered[word == u"true" ? 0 : 1] = answer;
    }
    ordered[0].Text = fLanguage.TrueWord();
    ordered[1].Text = fLanguage.FalseWord();
    const QString refusal = FillChoice(question, ordered, true, fResult);
    question.Kind = TImportedQuestion::ikTrueFalse;
    return refusal;
}

} // namespace

// Each call builds a fresh reader, so no category carries over from one file to the next.
TImportResult ReadMoodleXmlBank(const QString& fileName, const QByteArray& bytes,
                                const TImportLanguage& language)
{
    return TMoodleReader(fileName, bytes, language).Read();
}
