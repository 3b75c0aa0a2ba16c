/*
 * Reads a GIFT question bank into a TImportResult. ReadGiftBank decodes the bytes as strict UTF-8
 * and hands the text to a fresh TGiftReader. Read splits the text into blocks separated by blank
 * lines, skips lines starting with // and takes a $CATEGORY: line at a block's start as the
 * category for the blocks after it. Block parses a question's name, format mark and answer braces
 * and sorts it into true/false, matching, choice or a refusal. Answers splits the brace content,
 * and Choice or Matching pass the result to FillChoice or FillMatching. Malformed input throws
 * with file and line, while unsupported questions are only refused.
 */
#include "ImportGift.h"

#include "ImportText.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The index of the first c in text at or after from that no backslash escapes; -1 when none.
qsizetype FindUnescaped(const QString& text, const QString& what, qsizetype from = 0)
{
    // A backslash skips the character after it, so an escaped brace is never found. For example,
    // searching "{" in "a\{b{" returns 4, not 2. A multi-character target matches at any unescaped
    // position.
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == u'\\') {
            ++i;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(what))
            return i;
    }
    return -1;
}

QString Unescape(const QString& text)
{
    // A backslash before n becomes a newline, and any other escaped character is kept literally. A
    // lone backslash at the very end is kept as is. For example, "a\:b\n" becomes "a:b" followed
    // by a newline.
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            plain += next == u'n' ? QChar(u'\n') : next;
        } else {
            plain += text.at(i);
        }
    }
    return plain;
}

// "$course$/top/Algebra/Linear" becomes "Algebra / Linear"; Moodle doubles a slash inside a name.
QString CategoryName(const QString& path)
{
    // Doubled slashes are swapped for a placeholder character before splitting and turned back
    // into '/' afterwards. Leading parts starting with '$', or equal to "top", are dropped only at
    // the front. For example, "$course$/top/A//B/C" gives "A/B / C". An empty path gives an empty
    // name.
    QString text = path.trimmed();
    text.replace(QStringLiteral("//"), QStringLiteral("\x01"));
    QStringList parts = text.split(u'/', Qt::SkipEmptyParts);
    while (!parts.isEmpty() && (parts.first().startsWith(u'$') ||
                                parts.first().compare(u"top", Qt::CaseInsensitive) == 0))
        parts.removeFirst();
    for (QString& part : parts)
        part = part.replace(u'\x01', u'/').trimmed();
    return parts.join(QStringLiteral(" / "));
}

struct TAnswerText
{
    QChar Marker; // '=' or '~'
    QString Text; // escaped, feedback removed
    bool HasWeight = false;
    double Weight = 0;
};

class TGiftReader
{
public:
    TGiftReader(const QString& fileName, const TImportLanguage& language, const TImportFiles& files)
        : fFile(fileName), fLanguage(language), fFiles(files)
    {
    }

    TImportResult Read(const QString& text)
    {
        // The loop runs one index past the last line and treats it as empty, so the final block is
        // flushed. Comment lines are skipped even inside a block without ending it. A $CATEGORY:
        // line counts only at a block's start, and a blank line ends the block before it.
        // blockLine is 1-based, for error messages.
        const QStringList lines = text.split(u'\n');
        QString block;
        int blockLine = 0;
        for (int i = 0; i <= lines.size(); ++i) {
            QString line = i < lines.size() ? lines.at(i) : QString();
            line.remove(u'\r');
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(QStringLiteral("//")))
                continue;
            if (trimmed.isEmpty()) {
                if (!block.isEmpty())
                    Block(block, blockLine);
                block.clear();
                continue;
            }
            if (block.isEmpty()) {
                blockLine = i + 1;
                if (trimmed.startsWith(QStringLiteral("$CATEGORY:"))) {
                    fCategory = CategoryName(trimmed.mid(10));
                    continue;
                }
                block = line;
            } else {
                block += u'\n' + line;
            }
        }
        return fResult;
    }

private:
    [[noreturn]] void Fail(int line, const QString& reason) const
    {
        // Failing stops the whole bank, while Refuse only drops one question; the message reads
        // "file:line: reason".
        throw EImportFormatError(QStringLiteral("%1:%2: %3").arg(fFile).arg(line).arg(reason));
    }

    int LineAt(const QString& block, int firstLine, qsizetype at) const
    {
        return firstLine + int(QStringView(block).left(at).count(u'\n'));
    }

    // The text of the bank as a person reads it: unescaped, in the chosen language, HTML shown.
    TImportText Shown(const QString& escaped, bool html) const
    {
        const QString text = KeepImportLanguage(Unescape(escaped), fLanguage.Code());
        if (html)
            return HtmlToImportText(text);
        return {TidyImportText(text), {}};
    }

    void Block(const QString& block, int firstLine);
    QList<TAnswerText> Answers(const QString& answers, int line) const;
    QString Matching(TImportedQuestion& question, const QList<TAnswerText>& answers, bool html);
    QString Choice(TImportedQuestion& question, const QList<TAnswerText>& answers, bool html);

    QString fFile;
    TImportLanguage fLanguage;
    TImportFiles fFiles;
    TImportResult fResult;
    QString fCategory;
};

void TGiftReader::Block(const QString& block, int firstLine)
{
    // A leading "::name::" is cut off first, then any [format] mark; only [html] turns on HTML
    // reading. Text with no brace is refused as a description. An unclosed brace fails, and a
    // second brace after the first list is refused as cloze.
    QString rest = block.trimmed();
    QString title;
    if (rest.startsWith(QStringLiteral("::"))) {
        const qsizetype end = FindUnescaped(rest, QStringLiteral("::"), 2);
        if (end < 0)
            Fail(firstLine, QStringLiteral("the question's name opened with :: is not closed"));
        title = Unescape(rest.mid(2, end - 2)).trimmed();
        rest = rest.mid(end + 2).trimmed();
    }
    static const QRegularExpression formatMark(
        QStringLiteral(R"(^\[(html|moodle|plain|markdown)\])"),
        QRegularExpression::CaseInsensitiveOption);
    const auto format = formatMark.match(rest);
    const bool html = format.hasMatch() && format.captured(1).toLower() == u"html";
    if (format.hasMatch())
        rest = rest.mid(format.capturedLength());

    const qsizetype open = FindUnescaped(rest, QStringLiteral("{"));
    const QString where = QStringLiteral("%1:%2").arg(fFile).arg(firstLine);
    // Without a title, refusals made before the question text exists name it by the first 40
    // characters of the remaining text.
    const QString shownName = title.isEmpty() ? Shown(rest.left(40), html).Text : title;
    if (open < 0) {
        fResult.Refuse(where, shownName,
                       QStringLiteral("a description without answers is no "
                                      "question"));
        return;
    }
    const qsizetype close = FindUnescaped(rest, QStringLiteral("}"), open + 1);
    if (close < 0)
        Fail(LineAt(block, firstLine, open),
             QStringLiteral("the answers opened with { are not closed with }"));
    const QString after = rest.mid(close + 1).trimmed();
    if (FindUnescaped(after, QStringLiteral("{")) >= 0) {
        fResult.Refuse(where, shownName,
                       QStringLiteral("several answer lists in one question (cloze) cannot be "
                                      "held"));
        return;
    }

    TImportedQuestion question;
    question.Where = where;
    question.Category = fCategory;
    // Text after the answers makes a missing-word question: the answers stand for a gap.
    QString escapedText = rest.left(open).trimmed();
    if (!after.isEmpty())
        escapedText += QStringLiteral(" _____ ") + after;
    const TImportText text = Shown(escapedText, html);
    question.Text = text.Text;
    question.Name = title.isEmpty() ? text.Text.left(40).simplified() : title;
    if (const QString why = AddImportedImages(question, text.ImageSources, fFiles);
        !why.isEmpty()) {
        fResult.Refuse(where, question.Name, why);
        return;
    }

    QString answers = rest.mid(open + 1, close - open - 1);
    // Everything from "####", the general feedback, is dropped before the answers are classified.
    const qsizetype generalFeedback = FindUnescaped(answers, QStringLiteral("####"));
    if (generalFeedback >= 0)
        answers.truncate(generalFeedback);
    const QString trimmed = answers.trimmed();
    static const QRegularExpression trueFalse(QStringLiteral(R"(^(T|TRUE|F|FALSE)\s*(#.*)?$)"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    QString refusal;
    // The checks run in order: an empty list is an essay and a leading '#' is numeric, both
    // refused. T, TRUE, F or FALSE, with optional feedback, makes a true/false question with key
    // {{0}} or {{1}}. For example, "{FALSE#no}" gives {{1}}. Otherwise, any '=' answer holding
    // "->" means matching, no '~' answer means a refused short answer, and anything else is a
    // choice.
    if (trimmed.isEmpty()) {
        refusal = QStringLiteral("an essay has no key to mark");
    } else if (trimmed.startsWith(u'#')) {
        refusal = QStringLiteral("a numeric answer cannot be held");
    } else if (const auto match = trueFalse.match(trimmed); match.hasMatch()) {
        question.Kind = TImportedQuestion::ikTrueFalse;
        question.Variants = {fLanguage.TrueWord(), fLanguage.FalseWord()};
        question.Key = {{match.captured(1).startsWith(u'T', Qt::CaseInsensitive) ? 0 : 1}};
    } else {
        const QList<TAnswerText> list = Answers(answers, LineAt(block, firstLine, open));
        const bool matching = std::any_of(list.begin(), list.end(), [](const TAnswerText& a) {
            return a.Marker == u'=' && a.Text.contains(QStringLiteral("->"));
        });
        const bool anyWrong = std::any_of(list.begin(), list.end(),
                                          [](const TAnswerText& a) { return a.Marker == u'~'; });
        if (matching)
            refusal = Matching(question, list, html);
        else if (!anyWrong)
            refusal = QStringLiteral("a short answer cannot be held");
        else
            refusal = Choice(question, list, html);
    }
    if (!refusal.isEmpty()) {
        fResult.Refuse(where, question.Name, refusal);
        return;
    }
    fResult.Questions << question;
}

QList<TAnswerText> TGiftReader::Answers(const QString& answers, int line) const
{
    // Answers start at each unescaped '=' or '~', and any text before the first marker must be
    // blank. Each answer runs to the next marker. A leading %w% weight must lie between -100 and
    // 100, and text from an unescaped '#' on is feedback and is dropped. For example, "~%50%A#ok
    // =B" gives '~' weighted 50 with text "A", then '=' with text "B".
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        if (answers.at(i) == u'\\') {
            ++i;
            continue;
        }
        if (answers.at(i) == u'=' || answers.at(i) == u'~')
            starts << i;
    }
    if (starts.isEmpty() || !answers.left(starts.first()).trimmed().isEmpty())
        Fail(line, QStringLiteral("the answers must begin with = or ~"));
    static const QRegularExpression weight(QStringLiteral(R"(^\s*%(-?[0-9]+(?:\.[0-9]+)?)%)"));
    QList<TAnswerText> list;
    for (int n = 0; n < starts.size(); ++n) {
        const qsizetype from = starts.at(n) + 1;
        const qsizetype to = n + 1 < starts.size() ? starts.at(n + 1) : answers.size();
        TAnswerText answer;
        answer.Marker = answers.at(starts.at(n));
        answer.Text = answers.mid(from, to - from);
        // "->" in a matching pair holds no marker: the '-' is not '~' and '>' not '='.
        const auto match = weight.match(answer.Text);
        if (match.hasMatch()) {
            answer.HasWeight = true;
            answer.Weight = match.captured(1).toDouble();
            if (answer.Weight < -100 || answer.Weight > 100)
                Fail(line, QStringLiteral("the weight %1% is not between -100% and 100%")
                               .arg(match.captured(1)));
            answer.Text = answer.Text.mid(match.capturedLength());
        }
        const qsizetype feedback = FindUnescaped(answer.Text, QStringLiteral("#"));
        if (feedback >= 0)
            answer.Text.truncate(feedback);
        answer.Text = answer.Text.trimmed();
        list << answer;
    }
    return list;
}

QString TGiftReader::Choice(TImportedQuestion& question, const QList<TAnswerText>& answers,
                            bool html)
{
    // The fraction is the explicit weight, or else 100 for '=' and 0 for '~'. single becomes true
    // once any '=' appears. For example, "=A ~B ~C" gives 100, 0, 0 with single true, while
    // "~%50%A ~%50%B ~C" gives single false. A picture in any variant refuses the whole question.
    QList<TWeightedAnswer> weighted;
    bool single = false;
    for (const TAnswerText& answer : answers) {
        const TImportText text = Shown(answer.Text, html);
        if (!text.ImageSources.isEmpty())
            return QStringLiteral("a variant shows a picture, which an answer cannot hold");
        single |= answer.Marker == u'=';
        const double fraction =
            answer.HasWeight ? answer.Weight : (answer.Marker == u'=' ? 100.0 : 0.0);
        weighted << TWeightedAnswer{text.Text, fraction};
    }
    return FillChoice(question, weighted, single, fResult);
}

QString TGiftReader::Matching(TImportedQuestion& question, const QList<TAnswerText>& answers,
                              bool html)
{
    // Every answer must be '=' and contain "->", split at its first "->". For example, "=cat ->
    // animal" gives the row "cat" and the column "animal". A single '~' answer refuses the
    // question.
    QList<TMatchPair> pairs;
    for (const TAnswerText& answer : answers) {
        const qsizetype arrow = answer.Text.indexOf(QStringLiteral("->"));
        if (answer.Marker != u'=' || arrow < 0)
            return QStringLiteral("every pair of a matching question is \"=row -> column\"");
        pairs << TMatchPair{Shown(answer.Text.left(arrow), html).Text,
                            Shown(answer.Text.mid(arrow + 2), html).Text};
    }
    return FillMatching(question, pairs);
}

} // namespace

TImportResult ReadGiftBank(const QString& fileName, const QByteArray& bytes,
                           const TImportLanguage& language, const TImportFiles& files)
{
    // The decoder is stateless and checked after one pass, so any invalid byte rejects the whole
    // bank before parsing. A leading byte order mark is dropped so it does not reach the first
    // line. Each call builds a new reader, so the category and the result start empty.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        throw EImportFormatError(QStringLiteral("%1: the bank is not UTF-8 text").arg(fileName));
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return TGiftReader(fileName, language, files).Read(text);
}
