/*
 * Builds a self-contained HTML report of a scored exam tree as a list of text lines, then turns
 * the lines into bytes and writes them. ResultHTMLLines walks the tree once: first the exam-wide
 * info grid, then each container child as a subject section with its stats and, when it holds
 * documents, a question table; every line gets a fixed space indent through the add lambda.
 * ResultCSS supplies the style block, whose class names must match those emitted by ResultRowClass
 * and the span helpers. ResultHTMLBytes adds the byte-order mark and CR LF endings, and
 * WriteResultHTML stamps the current time and hands the bytes to WriteOutputFile.
 */
#include "ResultHtml.h"

#include "DateTimeText.h"
#include "ExamTree.h"
#include "OutputFiles.h"
#include "ReportTexts.h"
#include "ResultTranslate.h"

namespace {

// Left-pads text with indent spaces; every HTML and CSS line gets its nesting depth this way, e.g.
// Indented(8, "}") gives eight spaces then "}".
QString Indented(int indent, const QString& text)
{
    return QString(indent, u' ') + text;
}

// One CSS rule: a selector and its declarations without trailing semicolons, which BlockRule and
// OneLineRule add. OneLine chooses the single-line form in ResultCSS.
struct TCssRule
{
    const char* Selector;
    QStringList Declarations;
    bool OneLine = false;
};

// Writes a rule across lines: the selector at indent 8, each declaration at 12 with a semicolon,
// the closing brace at 8, joined by CR LF. For {"th", {"color: white"}} that gives "th {", "color:
// white;" and "}" on three lines.
QString BlockRule(const TCssRule& rule)
{
    QStringList lines{Indented(8, QLatin1String(rule.Selector) + QStringLiteral(" {"))};
    for (const QString& declaration : rule.Declarations)
        lines << Indented(12, declaration + u';');
    lines << Indented(8, QStringLiteral("}"));
    return lines.join(QStringLiteral("\r\n"));
}

// Writes a rule on one line at the given indent, e.g. ".correct { color: #28a745; font-weight:
// bold; }"; the indent is a parameter so the rules inside the print media block can sit at 12.
QString OneLineRule(int indent, const TCssRule& rule)
{
    QStringList declarations;
    for (const QString& declaration : rule.Declarations)
        declarations << declaration + u';';
    return Indented(indent, QLatin1String(rule.Selector) + QStringLiteral(" { ") +
                                declarations.join(u' ') + QStringLiteral(" }"));
}

// Fixed two decimals for every score shown, so 7.5 becomes "7.50" and 10 becomes "10.00".
QString ScoreText(double score)
{
    return QString::asprintf("%.2f", score);
}

} // namespace

// The ampersand is replaced first: done later, it would re-escape the entities just produced and
// turn "<" into "&amp;lt;". Both quote characters are escaped as well, so the result can also go
// inside attribute values.
QString HTMLEncode(const QString& text)
{
    QString out = text;
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

// Maps a question's one-character result to its row class; the three known classes have background
// rules in ResultCSS, while "unknown-row" matches none of its rules, so such a row keeps the plain
// table look.
QString ResultRowClass(QChar result)
{
    switch (result.unicode()) {
    case u'+':
        return QStringLiteral("correct-row");
    case u'-':
        return QStringLiteral("incorrect-row");
    case u' ':
        return QStringLiteral("unanswered-row");
    default:
        return QStringLiteral("unknown-row");
    }
}

// Same four cases as ResultRowClass, so a row's colour and its icon always agree: a check mark for
// '+', a cross for '-', a dash for a blank.
QString ResultSign(QChar result)
{
    switch (result.unicode()) {
    case u'+':
        return QStringLiteral("\u2713");
    case u'-':
        return QStringLiteral("\u2717");
    case u' ':
        return QStringLiteral("\u2014");
    default:
        return QStringLiteral("?");
    }
}

// Rules are emitted in array order, which matters for the cascade: ".score-item" comes after
// ".info-item", so its background-color wins on the total-score item that carries both classes.
// Class names here must match those used by ResultHTMLLines and ResultRowClass.
QString ResultCSS()
{
    const TCssRule rules[] = {
        {"body",
         {"font-family: Arial, sans-serif", "margin: 0", "padding: 20px",
          "background-color: #f5f5f5", "color: #333"}},
        {".container",
         {"max-width: 1200px", "margin: 0 auto", "background-color: white", "padding: 30px",
          "border-radius: 8px", "box-shadow: 0 2px 10px rgba(0,0,0,0.1)"}},
        {".header",
         {"text-align: center", "margin-bottom: 30px", "border-bottom: 2px solid #007bff",
          "padding-bottom: 20px"}},
        {".header h1", {"color: #007bff", "margin: 0"}},
        {".general-info", {"margin-bottom: 30px"}},
        {".general-info h2",
         {"color: #333", "border-bottom: 1px solid #ddd", "padding-bottom: 10px"}},
        {".info-grid",
         {"display: grid", "grid-template-columns: repeat(auto-fit, minmax(300px, 1fr))",
          "gap: 15px"}},
        {".info-item",
         {"display: flex", "justify-content: space-between", "padding: 10px",
          "background-color: #f8f9fa", "border-radius: 4px"}},
        {".info-item label", {"font-weight: bold"}},
        {".score-item", {"background-color: #e3f2fd", "border: 1px solid #2196f3"}},
        {".subject",
         {"margin-bottom: 40px", "border: 1px solid #ddd", "border-radius: 8px", "padding: 20px"}},
        {".subject h3", {"color: #495057", "margin-top: 0"}},
        {".subject-stats",
         {"display: flex", "flex-wrap: wrap", "gap: 15px", "margin-bottom: 20px", "padding: 15px",
          "background-color: #f8f9fa", "border-radius: 4px"}},
        {".stat-item", {"display: flex", "align-items: center", "gap: 8px"}},
        {".stat-label", {"font-weight: bold"}},
        {".questions-table", {"overflow-x: auto"}},
        {"table", {"width: 100%", "border-collapse: collapse", "margin-top: 10px"}},
        {"th, td", {"padding: 12px", "text-align: left", "border-bottom: 1px solid #ddd"}},
        {"th", {"background-color: #007bff", "color: white", "font-weight: bold"}},
        {".correct", {"color: #28a745", "font-weight: bold"}, true},
        {".incorrect", {"color: #dc3545", "font-weight: bold"}, true},
        {".unanswered", {"color: #6c757d", "font-weight: bold"}, true},
        {".score", {"color: #007bff", "font-weight: bold", "font-size: 1.1em"}, true},
        {".correct-row", {"background-color: #d4edda"}, true},
        {".incorrect-row", {"background-color: #f8d7da"}, true},
        {".unanswered-row", {"background-color: #e2e3e5"}, true},
        {".result-cell", {"text-align: center"}},
        {".result-icon", {"font-size: 18px", "font-weight: bold"}},
        {".footer",
         {"margin-top: 40px", "text-align: center", "color: #6c757d", "border-top: 1px solid #ddd",
          "padding-top: 20px"}},
    };
    // Each element may itself hold several CR LF separated lines; the whole sheet becomes one
    // entry of the HTML line list.
    QStringList text;
    for (const TCssRule& rule : rules)
        text << (rule.OneLine ? OneLineRule(8, rule) : BlockRule(rule));
    // Print rules sit one level deeper, at indent 12, inside the media block whose braces are at
    // 8; on paper they drop the page's grey background and the container's shadow.
    text << Indented(8, QStringLiteral("@media print {"))
         << OneLineRule(12, {"body", {"background-color: white"}, true})
         << OneLineRule(12, {".container", {"box-shadow: none"}, true})
         << Indented(8, QStringLiteral("}"));
    return text.join(QStringLiteral("\r\n"));
}

// Takes the generation time as an argument instead of reading the clock, so the same tree, header,
// language and time always give the same lines. Indents are spaces: 0 for html, head and body, 4
// for their direct children, then four more per nesting level.
QStringList ResultHTMLLines(const TExamTreeBase& tree, const TResultHeader& header, qint32 language,
                            const QDateTime& generated)
{
    // L looks up a fixed report text in the requested language; those texts are inserted without
    // HTMLEncode, while names and answers from the tree and header go through it.
    const auto L = [language](qint32 entry) { return ReportText(entry, language); };
    QStringList lines;
    const auto add = [&lines](int indent, const QString& text) { lines << Indented(indent, text); };

    add(0, QStringLiteral("<!DOCTYPE html>"));
    add(0, QStringLiteral("<html lang=\"%1\">").arg(L(rpLanguageCode)));
    add(0, QStringLiteral("<head>"));
    add(4, QStringLiteral("<meta charset=\"UTF-8\">"));
    add(4, QStringLiteral(
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">"));
    add(4, QStringLiteral("<title>") + L(rpTitle) + QStringLiteral(" - ") +
               HTMLEncode(tree.Name()) + QStringLiteral("</title>"));
    add(4, QStringLiteral("<style>"));
    // ResultCSS already carries its own indentation, so it is appended as is rather than through
    // add.
    lines << ResultCSS();
    add(4, QStringLiteral("</style>"));
    add(0, QStringLiteral("</head>"));
    add(0, QStringLiteral("<body>"));
    add(4, QStringLiteral("<div class=\"container\">"));
    add(8, QStringLiteral("<div class=\"header\">"));
    add(12, QStringLiteral("<h1>") + L(rpTitle) + QStringLiteral("</h1>"));
    add(8, QStringLiteral("</div>"));
    add(8, QStringLiteral("<div class=\"general-info\">"));
    add(12, QStringLiteral("<h2>") + L(rpGeneralHeading) + QStringLiteral("</h2>"));
    add(12, QStringLiteral("<div class=\"info-grid\">"));

    // Wraps a value in a span, with a class attribute only when cssClass is non-empty; the classes
    // passed below ("correct", "incorrect", "unanswered", "score") pick colours defined in
    // ResultCSS.
    const auto span = [](const QString& cssClass, const QString& value) {
        return cssClass.isEmpty() ? QStringLiteral("<span>") + value + QStringLiteral("</span>")
                                  : QStringLiteral("<span class=\"%1\">").arg(cssClass) + value +
                                        QStringLiteral("</span>");
    };
    // Emits one label and value box of the info grid; score adds the score-item class so the total
    // stands out. label is inserted raw, so callers pass text already encoded where needed.
    const auto labelledItem = [&](const QString& label, const QString& valueLine, bool score) {
        add(16, score ? QStringLiteral("<div class=\"info-item score-item\">")
                      : QStringLiteral("<div class=\"info-item\">"));
        add(20, QStringLiteral("<label>") + label + QStringLiteral("</label>"));
        add(20, valueLine);
        add(16, QStringLiteral("</div>"));
    };
    // Shorthand for items whose label is a fixed report text; score defaults to false, and only
    // the total score passes true.
    const auto infoItem = [&](qint32 label, const QString& valueLine, bool score = false) {
        labelledItem(L(label), valueLine, score);
    };
    infoItem(rpNameLabel, span({}, HTMLEncode(tree.Name())));
    infoItem(rpOrganizerLabel, span({}, HTMLEncode(header.Organizer)));
    infoItem(rpExaminerLabel, span({}, HTMLEncode(header.Examiner)));
    infoItem(rpStartLabel, span({}, DateTimeText(header.StartDateTime)));
    infoItem(rpEndLabel, span({}, DateTimeText(header.FinishDateTime)));
    // The two receipt items appear only when a receipt exists; their labels come from the result
    // texts rather than the report texts, are encoded, and get a colon added here.
    if (!header.Receipt.isEmpty()) {
        labelledItem(HTMLEncode(ResultText(rtAnswersStored, language)) + u':',
                     span({}, HTMLEncode(header.ReceiptFinish)), false);
        labelledItem(HTMLEncode(ResultText(rtReceipt, language)) + u':',
                     span({}, HTMLEncode(header.Receipt)), false);
    }
    // Counts are plain integers; only the three result counts and the score get a colour class.
    infoItem(rpSubjectsLabel, span({}, QString::number(tree.PredmetCount())));
    infoItem(rpQuestionsLabel, span({}, QString::number(tree.DocumentCount())));
    infoItem(rpCorrectLabel, span(QStringLiteral("correct"), QString::number(tree.CorrectCount())));
    infoItem(rpIncorrectLabel,
             span(QStringLiteral("incorrect"), QString::number(tree.InCorrectCount())));
    infoItem(rpNoAnswerLabel,
             span(QStringLiteral("unanswered"), QString::number(tree.UnansweredCount())));
    infoItem(rpTotalScoreLabel, span(QStringLiteral("score"), ScoreText(tree.Score())), true);
    add(12, QStringLiteral("</div>"));
    add(8, QStringLiteral("</div>"));

    // Counts only container nodes, so numbering stays consecutive: for top-level nodes [container,
    // other, container] the headings read 1 and 2. Other node kinds are skipped without output.
    int subjectNumber = 0;
    for (const auto& node : tree.Nodes()) {
        const auto* subject = dynamic_cast<const TExamContainer*>(node.get());
        if (!subject)
            continue;
        ++subjectNumber;
        add(8, QStringLiteral("<div class=\"subject\">"));
        add(12, QStringLiteral("<h3>") + L(rpSubjectWord) + u' ' + QString::number(subjectNumber) +
                    QStringLiteral(": ") + HTMLEncode(subject->Name()) + QStringLiteral("</h3>"));
        add(12, QStringLiteral("<div class=\"subject-stats\">"));
        // Same shape as an info item, but with a span label, inside the subject's stats strip.
        const auto stat = [&](qint32 label, const QString& valueSpan) {
            add(16, QStringLiteral("<div class=\"stat-item\">"));
            add(20, QStringLiteral("<span class=\"stat-label\">") + L(label) +
                        QStringLiteral("</span>"));
            add(20, valueSpan);
            add(16, QStringLiteral("</div>"));
        };
        stat(rpSubjectQuestionsLabel, span({}, QString::number(subject->DocumentCount())));
        stat(rpSubjectCorrectLabel,
             span(QStringLiteral("correct"), QString::number(subject->CorrectCount())));
        stat(rpSubjectIncorrectLabel,
             span(QStringLiteral("incorrect"), QString::number(subject->InCorrectCount())));
        stat(rpSubjectUnansweredLabel,
             span(QStringLiteral("unanswered"), QString::number(subject->UnansweredCount())));
        stat(rpSubjectScoreLabel, span(QStringLiteral("score"), ScoreText(subject->Score())));
        add(12, QStringLiteral("</div>"));

        // Documents are gathered first so a subject with none gets no table at all rather than an
        // empty one; non-document children are skipped.
        QList<const TExamDocument*> questions;
        for (const auto& child : subject->Nodes()) {
            if (const auto* doc = dynamic_cast<const TExamDocument*>(child.get()))
                questions << doc;
        }
        if (!questions.isEmpty()) {
            add(12, QStringLiteral("<div class=\"questions-table\">"));
            add(16, QStringLiteral("<table>"));
            add(20, QStringLiteral("<thead>"));
            add(24, QStringLiteral("<tr>"));
            // The first header cell is the row-number column; the other four headers come from the
            // report texts in this fixed order, which matches the cell order in each row below.
            add(28, QStringLiteral("<th>\u2116</th>"));
            for (qint32 column :
                 {rpQuestionColumn, rpCorrectAnswerColumn, rpExamineeAnswerColumn, rpResultColumn})
                add(28, QStringLiteral("<th>") + L(column) + QStringLiteral("</th>"));
            add(24, QStringLiteral("</tr>"));
            add(20, QStringLiteral("</thead>"));
            add(20, QStringLiteral("<tbody>"));
            // Row numbers restart at 1 in each subject and count only documents.
            int number = 0;
            for (const TExamDocument* doc : questions) {
                // The single result character drives both the row class and the icon in the last
                // cell.
                const QChar result = doc->QResult();
                add(24, QStringLiteral("<tr class=\"%1\">").arg(ResultRowClass(result)));
                add(28, QStringLiteral("<td>%1</td>").arg(++number));
                // Question name, correct answer and the examinee's answer, each encoded before
                // insertion.
                for (const QString& text :
                     {doc->Name(), doc->CompactTrueAnswer(), doc->CompactExaminerAnswer()})
                    add(28, QStringLiteral("<td>") + HTMLEncode(text) + QStringLiteral("</td>"));
                add(28, QStringLiteral("<td class=\"result-cell\">"));
                add(32, QStringLiteral("<span class=\"result-icon\">") + ResultSign(result) +
                            QStringLiteral("</span>"));
                add(28, QStringLiteral("</td>"));
                add(24, QStringLiteral("</tr>"));
            }
            add(20, QStringLiteral("</tbody>"));
            add(16, QStringLiteral("</table>"));
            add(12, QStringLiteral("</div>"));
        }
        add(8, QStringLiteral("</div>"));
    }
    add(8, QStringLiteral("<div class=\"footer\">"));
    // The footer shows the passed-in generation time, not the exam's start or finish time.
    add(12, QStringLiteral("<p>") + L(rpReportLabel) + u' ' + DateTimeText(generated) +
                QStringLiteral("</p>"));
    add(8, QStringLiteral("</div>"));
    add(4, QStringLiteral("</div>"));
    add(0, QStringLiteral("</body>"));
    add(0, QStringLiteral("</html>"));
    return lines;
}

// Starts with the UTF-8 byte-order mark, then each line followed by CR LF; the style sheet entry,
// already CR LF separated inside, thus ends its lines the same way as every other line.
QByteArray ResultHTMLBytes(const QStringList& lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// Builds with the current local time and passes the complete byte array to WriteOutputFile in one
// call.
void WriteResultHTML(const QString& fileName, const TExamTreeBase& tree,
                     const TResultHeader& header, qint32 language)
{
    WriteOutputFile(fileName, ResultHTMLBytes(ResultHTMLLines(tree, header, language,
                                                              QDateTime::currentDateTime())));
}
