// The HTML report byte for byte, its encoding, row classes and signs, and its languages.
#include "ResultHtml.h"
#include "OutputTestSupport.h"
#include "ResultExam.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The stylesheet as a single string with its own CRLF line ends. It is compared with ResultCSS and
// also placed as one element of the expected lines, so CrLfFile adds a line end only after its
// last line.
const QString ExpectedCss =
    QStringLiteral("        body {\r\n"
                   "            font-family: Arial, sans-serif;\r\n"
                   "            margin: 0;\r\n"
                   "            padding: 20px;\r\n"
                   "            background-color: #f5f5f5;\r\n"
                   "            color: #333;\r\n"
                   "        }\r\n"
                   "        .container {\r\n"
                   "            max-width: 1200px;\r\n"
                   "            margin: 0 auto;\r\n"
                   "            background-color: white;\r\n"
                   "            padding: 30px;\r\n"
                   "            border-radius: 8px;\r\n"
                   "            box-shadow: 0 2px 10px rgba(0,0,0,0.1);\r\n"
                   "        }\r\n"
                   "        .header {\r\n"
                   "            text-align: center;\r\n"
                   "            margin-bottom: 30px;\r\n"
                   "            border-bottom: 2px solid #007bff;\r\n"
                   "            padding-bottom: 20px;\r\n"
                   "        }\r\n"
                   "        .header h1 {\r\n"
                   "            color: #007bff;\r\n"
                   "            margin: 0;\r\n"
                   "        }\r\n"
                   "        .general-info {\r\n"
                   "            margin-bottom: 30px;\r\n"
                   "        }\r\n"
                   "        .general-info h2 {\r\n"
                   "            color: #333;\r\n"
                   "            border-bottom: 1px solid #ddd;\r\n"
                   "            padding-bottom: 10px;\r\n"
                   "        }\r\n"
                   "        .info-grid {\r\n"
                   "            display: grid;\r\n"
                   "            grid-template-columns: repeat(auto-fit, minmax(300px, 1fr));\r\n"
                   "            gap: 15px;\r\n"
                   "        }\r\n"
                   "        .info-item {\r\n"
                   "            display: flex;\r\n"
                   "            justify-content: space-between;\r\n"
                   "            padding: 10px;\r\n"
                   "            background-color: #f8f9fa;\r\n"
                   "            border-radius: 4px;\r\n"
                   "        }\r\n"
                   "        .info-item label {\r\n"
                   "            font-weight: bold;\r\n"
                   "        }\r\n"
                   "        .score-item {\r\n"
                   "            background-color: #e3f2fd;\r\n"
                   "            border: 1px solid #2196f3;\r\n"
                   "        }\r\n"
                   "        .subject {\r\n"
                   "            margin-bottom: 40px;\r\n"
                   "            border: 1px solid #ddd;\r\n"
                   "            border-radius: 8px;\r\n"
                   "            padding: 20px;\r\n"
                   "        }\r\n"
                   "        .subject h3 {\r\n"
                   "            color: #495057;\r\n"
                   "            margin-top: 0;\r\n"
                   "        }\r\n"
                   "        .subject-stats {\r\n"
                   "            display: flex;\r\n"
                   "            flex-wrap: wrap;\r\n"
                   "            gap: 15px;\r\n"
                   "            margin-bottom: 20px;\r\n"
                   "            padding: 15px;\r\n"
                   "            background-color: #f8f9fa;\r\n"
                   "            border-radius: 4px;\r\n"
                   "        }\r\n"
                   "        .stat-item {\r\n"
                   "            display: flex;\r\n"
                   "            align-items: center;\r\n"
                   "            gap: 8px;\r\n"
                   "        }\r\n"
                   "        .stat-label {\r\n"
                   "            font-weight: bold;\r\n"
                   "        }\r\n"
                   "        .questions-table {\r\n"
                   "            overflow-x: auto;\r\n"
                   "        }\r\n"
                   "        table {\r\n"
                   "            width: 100%;\r\n"
                   "            border-collapse: collapse;\r\n"
                   "            margin-top: 10px;\r\n"
                   "        }\r\n"
                   "        th, td {\r\n"
                   "            padding: 12px;\r\n"
                   "            text-align: left;\r\n"
                   "            border-bottom: 1px solid #ddd;\r\n"
                   "        }\r\n"
                   "        th {\r\n"
                   "            background-color: #007bff;\r\n"
                   "            color: white;\r\n"
                   "            font-weight: bold;\r\n"
                   "        }\r\n"
                   "        .correct { color: #28a745; font-weight: bold; }\r\n"
                   "        .incorrect { color: #dc3545; font-weight: bold; }\r\n"
                   "        .unanswered { color: #6c757d; font-weight: bold; }\r\n"
                   "        .score { color: #007bff; font-weight: bold; font-size: 1.1em; }\r\n"
                   "        .correct-row { background-color: #d4edda; }\r\n"
                   "        .incorrect-row { background-color: #f8d7da; }\r\n"
                   "        .unanswered-row { background-color: #e2e3e5; }\r\n"
                   "        .result-cell {\r\n"
                   "            text-align: center;\r\n"
                   "        }\r\n"
                   "        .result-icon {\r\n"
                   "            font-size: 18px;\r\n"
                   "            font-weight: bold;\r\n"
                   "        }\r\n"
                   "        .footer {\r\n"
                   "            margin-top: 40px;\r\n"
                   "            text-align: center;\r\n"
                   "            color: #6c757d;\r\n"
                   "            border-top: 1px solid #ddd;\r\n"
                   "            padding-top: 20px;\r\n"
                   "        }\r\n"
                   "        @media print {\r\n"
                   "            body { background-color: white; }\r\n"
                   "            .container { box-shadow: none; }\r\n"
                   "        }");

// Four lines per information item. A null class gives a bare span, and score adds the score-item
// class, which in ExpectedHtml only Total Score uses.
QStringList InfoItem(const QString& label, const QString& value, const char* cls = nullptr,
                     bool score = false)
{
    const QString span = cls ? QStringLiteral("<span class=\"%1\">").arg(QLatin1String(cls))
                             : QStringLiteral("<span>");
    return {score ? QStringLiteral("                <div class=\"info-item score-item\">")
                  : QStringLiteral("                <div class=\"info-item\">"),
            QStringLiteral("                    <label>") + label + QStringLiteral("</label>"),
            QStringLiteral("                    ") + span + value + QStringLiteral("</span>"),
            QStringLiteral("                </div>")};
}

// Same four-line shape as InfoItem, but the label sits in a stat-label span instead of a label
// tag.
QStringList Stat(const QString& label, const QString& value, const char* cls = nullptr)
{
    const QString span = cls ? QStringLiteral("<span class=\"%1\">").arg(QLatin1String(cls))
                             : QStringLiteral("<span>");
    return {QStringLiteral("                <div class=\"stat-item\">"),
            QStringLiteral("                    <span class=\"stat-label\">") + label +
                QStringLiteral("</span>"),
            QStringLiteral("                    ") + span + value + QStringLiteral("</span>"),
            QStringLiteral("                </div>")};
}

// The wrapper div around five stats. Only the question count has no class; the others take
// correct, incorrect, unanswered and score.
QStringList SubjectStats(const char* questions, const char* correct, const char* incorrect,
                         const char* unanswered, const char* score)
{
    return QStringList{QStringLiteral("            <div class=\"subject-stats\">")} +
           Stat(QStringLiteral("Questions:"), QLatin1String(questions)) +
           Stat(QStringLiteral("Correct:"), QLatin1String(correct), "correct") +
           Stat(QStringLiteral("Incorrect:"), QLatin1String(incorrect), "incorrect") +
           Stat(QStringLiteral("Unanswered:"), QLatin1String(unanswered), "unanswered") +
           Stat(QStringLiteral("Score:"), QLatin1String(score), "score") +
           QStringList{QStringLiteral("            </div>")};
}

const QStringList TableHead{
    "            <div class=\"questions-table\">",
    "                <table>",
    "                    <thead>",
    "                        <tr>",
    "                            <th>№</th>",
    "                            <th>Question</th>",
    "                            <th>Correct Answer</th>",
    "                            <th>Examinee Answer</th>",
    "                            <th>Result</th>",
    "                        </tr>",
    "                    </thead>",
    "                    <tbody>",
};
const QStringList TableFoot{
    "                    </tbody>",
    "                </table>",
    "            </div>",
};

// Nine lines per question row. The name is a QString because it may hold escaped entities or
// non-ASCII text, and an empty answer yields an empty cell.
QStringList Row(const char* cls, const char* number, const QString& name, const char* key,
                const char* answer, const QString& sign)
{
    return {QStringLiteral("                        <tr class=\"%1\">").arg(QLatin1String(cls)),
            QStringLiteral("                            <td>%1</td>").arg(QLatin1String(number)),
            QStringLiteral("                            <td>") + name + QStringLiteral("</td>"),
            QStringLiteral("                            <td>%1</td>").arg(QLatin1String(key)),
            QStringLiteral("                            <td>%1</td>").arg(QLatin1String(answer)),
            QStringLiteral("                            <td class=\"result-cell\">"),
            QStringLiteral("                                <span class=\"result-icon\">") + sign +
                QStringLiteral("</span>"),
            QStringLiteral("                            </td>"),
            QStringLiteral("                        </tr>")};
}

// The report expected for MakeResultExam at language 0. The totals add up across the subjects: 3 +
// 0 + 1 = 4 questions, 1 + 0 + 1 = 2 correct, and a score of 7.25 + 0 + 4.75 = 12.00.
QStringList ExpectedHtml()
{
    // The exam name carries quotes, an ampersand and angle brackets, so the title and the first
    // info item both check escaping.
    const QString name = QStringLiteral("Final &quot;A&quot; / B &amp; &lt;C&gt;");
    QStringList lines{
        "<!DOCTYPE html>",
        "<html lang=\"en\">",
        "<head>",
        "    <meta charset=\"UTF-8\">",
        "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">",
        QStringLiteral("    <title>Exam Results - ") + name + QStringLiteral("</title>"),
        "    <style>",
        ExpectedCss,
        "    </style>",
        "</head>",
        "<body>",
        "    <div class=\"container\">",
        "        <div class=\"header\">",
        "            <h1>Exam Results</h1>",
        "        </div>",
        "        <div class=\"general-info\">",
        "            <h2>General Information</h2>",
        "            <div class=\"info-grid\">",
    };
    lines += InfoItem(QStringLiteral("Name:"), name);
    // A single quote is escaped as &#39;, the form HTMLEncode uses.
    lines += InfoItem(QStringLiteral("Organizer:"), QStringLiteral("O&#39;Brien &quot;Org&quot;"));
    lines += InfoItem(QStringLiteral("Examiner:"), QStringLiteral("Əli Məmmədov"));
    lines += InfoItem(QStringLiteral("Start Time:"), QStringLiteral("2026-05-04 09:30:15"));
    lines += InfoItem(QStringLiteral("End Time:"), QStringLiteral("2026-05-05"));
    lines += InfoItem(QStringLiteral("Total Subjects:"), QStringLiteral("3"));
    lines += InfoItem(QStringLiteral("Total Questions:"), QStringLiteral("4"));
    lines += InfoItem(QStringLiteral("Correct Answers:"), QStringLiteral("2"), "correct");
    lines += InfoItem(QStringLiteral("Incorrect Answers:"), QStringLiteral("1"), "incorrect");
    lines += InfoItem(QStringLiteral("No Answer:"), QStringLiteral("1"), "unanswered");
    lines += InfoItem(QStringLiteral("Total Score:"), QStringLiteral("12.00"), "score", true);
    lines << "            </div>"
          << "        </div>";

    lines << "        <div class=\"subject\">"
          << "            <h3>Subject 1: Riyaziyyat &amp; &lt;Cəbr&gt;</h3>";
    lines += SubjectStats("3", "1", "1", "1", "7.25");
    lines += TableHead;
    lines += Row("correct-row", "1", QStringLiteral("1"), "C", "C", QStringLiteral("✓"));
    lines += Row("incorrect-row", "2", QStringLiteral("2/b"), "C", "A", QStringLiteral("✗"));
    lines +=
        Row("unanswered-row", "3", QStringLiteral("3 &quot;x&quot;"), "C", "", QStringLiteral("—"));
    lines += TableFoot;
    lines << "        </div>";

    lines << "        <div class=\"subject\">"
          << "            <h3>Subject 2: Пустой</h3>";
    // A subject with no questions still gets its stats block, but no table head or foot.
    lines += SubjectStats("0", "0", "0", "0", "0.00");
    lines << "        </div>";

    lines << "        <div class=\"subject\">"
          << "            <h3>Subject 3: Türkçe</h3>";
    lines += SubjectStats("1", "1", "0", "0", "4.75");
    lines += TableHead;
    lines += Row("correct-row", "1", QStringLiteral("1"), "C", "C", QStringLiteral("✓"));
    lines += TableFoot;
    lines << "        </div>";

    // The footer time comes from the fourth argument of ResultHTMLLines, so the test fixes it
    // instead of reading the clock.
    lines << "        <div class=\"footer\">"
          << "            <p>Report generated: 2026-06-01 14:05:09</p>"
          << "        </div>"
          << "    </div>"
          << "</body>"
          << "</html>";
    return lines;
}

} // namespace

TEST(ResultHtml, ReportOfASmallScoredExamByteForByte)
{
    const auto tree = MakeResultExam();
    // Language 0 produces the English labels and lang="en" expected above.
    const QStringList lines = ResultHTMLLines(*tree, tree->ResultHeader(), 0,
                                              QDateTime(QDate(2026, 6, 1), QTime(14, 5, 9)));
    EXPECT_EQ(ResultCSS().toStdString(), ExpectedCss.toStdString());
    const QStringList expected = ExpectedHtml();
    // Comparing line by line up to the shorter list makes ASSERT stop at the first differing line
    // with its number; the size check then catches missing or extra lines.
    for (qsizetype i = 0; i < qMin(lines.size(), expected.size()); ++i)
        ASSERT_EQ(lines[i].toStdString(), expected[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(lines.size(), expected.size());
    // The byte comparison adds the byte-order mark and CRLF endings that ResultHTMLBytes must
    // produce.
    EXPECT_EQ(ResultHTMLBytes(lines), CrLfFile(expected));
}

TEST(ResultHtml, EncodingMappingAndLanguages)
{
    // Ampersands are escaped even when they already start an entity, so "&lt;" becomes "&amp;lt;".
    // Single quotes become &#39; and double quotes &quot;.
    EXPECT_EQ(HTMLEncode(QStringLiteral("&lt; <a href='x'>\"</a>")),
              QStringLiteral("&amp;lt; &lt;a href=&#39;x&#39;&gt;&quot;&lt;/a&gt;"));
    const struct
    {
        QChar result;
        const char* rowClass;
        QString sign;
    } mapping[] = {{u'+', "correct-row", QStringLiteral("\u2713")},
                   {u'-', "incorrect-row", QStringLiteral("\u2717")},
                   {u' ', "unanswered-row", QStringLiteral("\u2014")},
                   {u'x', "unknown-row", QStringLiteral("?")}};
    // Beyond '+', '-' and a space, any other character, here 'x', falls to unknown-row with a
    // question mark.
    for (const auto& m : mapping) {
        EXPECT_EQ(ResultRowClass(m.result), QLatin1String(m.rowClass));
        EXPECT_EQ(ResultSign(m.result), m.sign);
    }

    const auto tree = MakeResultExam();
    const QDateTime now(QDate(2026, 6, 1), QTime(0, 0));
    const QStringList turkish = ResultHTMLLines(*tree, tree->ResultHeader(), 3, now);
    EXPECT_EQ(turkish[1], QStringLiteral("<html lang=\"tr\">"));
    EXPECT_TRUE(turkish.contains(QStringLiteral("                    <label>Ad:</label>")));
    EXPECT_TRUE(
        turkish.contains(QStringLiteral("                    <label>Sınav görevlisi:</label>")));
    // With the time at midnight the footer shows only the date. It sits five lines from the end
    // because four closing lines follow it: the footer div, the container div, body and html.
    EXPECT_EQ(turkish[turkish.size() - 5],
              QStringLiteral("            <p>Rapor oluşturuldu: 2026-06-01</p>"));
    // Any other language index reads the Russian column.
    EXPECT_EQ(ResultHTMLLines(*tree, tree->ResultHeader(), 7, now)[1],
              QStringLiteral("<html lang=\"ru\">"));
}

// The station's own report carries the examinee's receipt after the finish; the organizer's
// reports (no receipt in the header) stay as above, byte for byte.
TEST(ResultHtml, StationsReportCarriesTheReceipt)
{
    // Language 1 gives the Azerbaijani labels searched for below.
    const auto tree = MakeResultExam();
    TResultHeader header = tree->ResultHeader();
    header.Receipt = QStringLiteral("57-3F2A9C1D7B04E6F1-20261213T140509");
    header.ReceiptFinish = QStringLiteral("2026-12-13 14:05:09");
    const QStringList lines =
        ResultHTMLLines(*tree, header, 1, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
    const QString indent(20, u' ');
    const qsizetype stored =
        lines.indexOf(indent + QStringLiteral("<label>Cavabları server saxladı:</label>"));
    ASSERT_GE(stored, 0);
    // Each info item is four lines, so from the stored label: +1 is its span, +2 and +3 close it
    // and open the next item, +4 is the receipt label and +5 its span.
    EXPECT_EQ(lines[stored + 1], indent + QStringLiteral("<span>2026-12-13 14:05:09</span>"));
    EXPECT_EQ(lines[stored + 4], indent + QStringLiteral("<label>Qəbz:</label>"));
    EXPECT_EQ(lines[stored + 5],
              indent + QStringLiteral("<span>57-3F2A9C1D7B04E6F1-20261213T140509</span>"));
}

TEST(ResultHtml, WrittenFileStartsWithTheByteOrderMarkAndEndsWithCrLf)
{
    QTemporaryDir dir;
    const auto tree = MakeResultExam();
    const QString fileName = dir.filePath(QStringLiteral("r.html"));
    // Language 2 yields lang="ru", as the start of the file shows.
    WriteResultHTML(fileName, *tree, tree->ResultHeader(), 2);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The byte-order mark comes before the doctype, and every line, the last included, ends with
    // CRLF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n"));
    EXPECT_TRUE(bytes.endsWith("</body>\r\n</html>\r\n"));
}

// The report as a browser reads it: it loads without a console error and its document holds the
// structure written (a parser that stumbled would close the tables early or drop rows).
TEST(ResultHtml, ChromiumRendersTheReport)
{
    // The test is skipped rather than failed where the browser is missing. The flags run it
    // headless with a profile inside the temporary folder, print the DOM on stdout and send the
    // log to stderr.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    QTemporaryDir dir;
    const auto tree = MakeResultExam();
    const QString fileName = dir.filePath(QStringLiteral("report.html"));
    WriteResultHTML(fileName, *tree, tree->ResultHeader(), 1);
    QProcess browser;
    browser.start(chromium,
                  {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                   "--no-first-run", "--user-data-dir=" + dir.filePath(QStringLiteral("profile")),
                   "--enable-logging=stderr", "--dump-dom",
                   QUrl::fromLocalFile(fileName).toString()});
    // A two-minute limit, so a hung browser fails the test rather than blocking it.
    ASSERT_TRUE(browser.waitForFinished(120000));
    EXPECT_EQ(browser.exitCode(), 0);
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    const QString log = QString::fromUtf8(browser.readAllStandardError());
    // Console messages from the page show up in the stderr log, so their absence means the page
    // loaded without errors.
    EXPECT_FALSE(log.contains(QStringLiteral("CONSOLE"))) << log.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("<html lang=\"az\">"))) << dom.left(200).toStdString();
    // The serialised DOM turns &quot; back into a plain quote but keeps & and < escaped, so the
    // title is compared in that form.
    EXPECT_TRUE(dom.contains(
        QStringLiteral("<title>İmtahan Nəticələri - Final \"A\" / B &amp; &lt;C&gt;</title>")));
    // The header row of each table has no class, so only the 3 + 1 question rows match. The empty
    // subject adds no table, which leaves two.
    EXPECT_EQ(dom.count(QStringLiteral("<tr class=")), 4);
    EXPECT_EQ(dom.count(QStringLiteral("<table>")), 2);
    // The empty subject's heading must survive in Azerbaijani even though it has no table after
    // it.
    EXPECT_TRUE(dom.contains(QStringLiteral("<h3>Fənn 2: Пустой</h3>")));
}
