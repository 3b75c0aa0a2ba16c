// The JSON result file byte for byte, its escaping and number texts, the indenter, and the XML
// form parsed back.
#include "ResultJson.h"
#include "OutputTestSupport.h"
#include "PollarisError.h"
#include "ResultExam.h"
#include "ResultXml.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The file of the small scored exam, as an examinee gets it: every line as it must appear.
const QStringList ExpectedJsonLines{
    R"({)",
    R"(  "Records":[)",
    R"(    {)",
    R"(      "RecordNumber":1,)",
    R"(      "Organizer":"O'Brien \"Org\"",)",
    R"(      "Examiner":"Əli Məmmədov",)",
    R"(      "StartDateTime":"2026-05-04 09:30:15",)",
    R"(      "FinishDateTime":"2026-05-05",)",
    R"(      "Name":"Final \"A\" \/ B & <C>",)",
    R"(      "PredmetCount":3,)",
    R"(      "DocumentCount":4,)",
    R"(      "CorrectCount":2,)",
    R"(      "InCorrectCount":1,)",
    R"(      "UnansweredCount":1,)",
    R"(      "Score":12.0,)",
    R"(      "Predmets":[)",
    R"(        {)",
    R"(          "Name":"Riyaziyyat & <Cəbr>",)",
    R"(          "DocumentCount":3,)",
    R"(          "CorrectCount":1,)",
    R"(          "InCorrectCount":1,)",
    R"(          "UnansweredCount":1,)",
    R"(          "Score":7.25,)",
    R"(          "Documents":[)",
    R"(            {)",
    R"(              "Name":"1",)",
    R"(              "CompactTrueAnswer":"C",)",
    R"(              "CompactExaminerAnswer":"C",)",
    R"(              "QResult":"+")",
    R"(            },)",
    R"(            {)",
    R"(              "Name":"2\/b",)",
    R"(              "CompactTrueAnswer":"C",)",
    R"(              "CompactExaminerAnswer":"A",)",
    R"(              "QResult":"-")",
    R"(            },)",
    R"(            {)",
    R"(              "Name":"3 \"x\"",)",
    R"(              "CompactTrueAnswer":"C",)",
    R"(              "CompactExaminerAnswer":"",)",
    R"(              "QResult":" ")",
    R"(            })",
    R"(          ])",
    R"(        },)",
    R"(        {)",
    R"(          "Name":"Пустой",)",
    R"(          "DocumentCount":0,)",
    R"(          "CorrectCount":0,)",
    R"(          "InCorrectCount":0,)",
    R"(          "UnansweredCount":0,)",
    R"(          "Score":0.0,)",
    R"(          "Documents":[)",
    R"(            )",
    R"(          ])",
    R"(        },)",
    R"(        {)",
    R"(          "Name":"Türkçe",)",
    R"(          "DocumentCount":1,)",
    R"(          "CorrectCount":1,)",
    R"(          "InCorrectCount":0,)",
    R"(          "UnansweredCount":0,)",
    R"(          "Score":4.75,)",
    R"(          "Documents":[)",
    R"(            {)",
    R"(              "Name":"1",)",
    R"(              "CompactTrueAnswer":"C",)",
    R"(              "CompactExaminerAnswer":"C",)",
    R"(              "QResult":"+")",
    R"(            })",
    R"(          ])",
    R"(        })",
    R"(      ])",
    R"(    })",
    R"(  ])",
    R"(})",
};

class ResultJsonTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureOutputApplication(); }
    QTemporaryDir fDir;
};

// A file that cannot be opened is reported with its name as a test failure; the function still
// returns whatever readAll gives.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

} // namespace

// The file must match ExpectedJsonLines exactly: quotes and slashes escaped, &, < and > and
// non-ASCII letters left raw, whole scores with a point such as 12.0, and an empty Documents array
// still split around a blank indented line.
TEST_F(ResultJsonTest, FileOfASmallScoredExamByteForByte)
{
    const auto tree = MakeResultExam();
    const QString fileName = fDir.filePath(QStringLiteral("result.json"));
    WriteResultJSON(fileName, *tree);
    // Comparing decoded text first gives a readable difference on failure; the byte comparison
    // after it also catches differences that decoding hides.
    EXPECT_EQ(QString::fromUtf8(ReadAll(fileName)).toStdString(),
              QString::fromUtf8(CrLfFile(ExpectedJsonLines)).toStdString());
    EXPECT_EQ(ReadAll(fileName), CrLfFile(ExpectedJsonLines));
}

TEST_F(ResultJsonTest, StringsEscapeQuoteBackslashSlashAndTheFiveNamedControls)
{
    // Quote, backslash and slash take a backslash, and backspace, tab, newline, form feed and
    // carriage return become their named escapes; the result is wrapped in quotes.
    EXPECT_EQ(JsonString(QStringLiteral("a\"b\\c/d\be\tf\ng\fh\ri")),
              QStringLiteral(R"("a\"b\\c\/d\be\tf\ng\fh\ri")"));
    // Other control characters and every non-ASCII letter stay as they are.
    const QString raw = QStringLiteral("\x01\x1f ğüşıöç Ə Ж 𝄞");
    // The raw text includes the controls 0x01 and 0x1F and a character outside the basic plane,
    // stored as a surrogate pair; none of them is escaped.
    EXPECT_EQ(JsonString(raw), u'"' + raw + u'"');
}

TEST_F(ResultJsonTest, RealsKeepAPointOrExponent)
{
    // Whole values get ".0" (12 gives "12.0", -3 gives "-3.0"), fractions keep up to 15
    // significant digits (1/3 gives fifteen 3s), and very large or small values use an E exponent
    // with no plus sign or padding; 123456789012345 has 15 digits and stays in plain form.
    const std::pair<double, const char*> cases[] = {
        {12, "12.0"},   {7.25, "7.25"},     {0, "0.0"},
        {-3, "-3.0"},   {0.1, "0.1"},       {1.0 / 3, "0.333333333333333"},
        {1e20, "1E20"}, {1.5e-7, "1.5E-7"}, {123456789012345.0, "123456789012345.0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(JsonReal(value).toStdString(), text) << value;
}

TEST_F(ResultJsonTest, IndenterLeavesBracketsInsideStringsAlone)
{
    // The compact input is broken after each opening bracket and comma outside strings and before
    // each closing one, with two spaces per level and CRLF; the brackets, brace, comma and escaped
    // quotes inside the "a" string pass through unchanged, and the empty array gets a blank line
    // indented one level deeper.
    EXPECT_EQ(FormatJSON(QStringLiteral(R"({"a":"[x,{\"y\"}]","b":[]})")),
              QStringLiteral("{\r\n  \"a\":\"[x,{\\\"y\\\"}]\",\r\n  \"b\":[\r\n    \r\n  ]\r\n}"));
}

TEST_F(ResultJsonTest, ManyRecordsAreNumberedInOneDocument)
{
    const auto tree = MakeResultExam();
    // ResultRecordJson takes the record number to write; ResultJsonDocument joins the records with
    // commas under "Records" and, unlike the file, adds no indentation.
    const QString text =
        ResultJsonDocument({ResultRecordJson(*tree, 1), ResultRecordJson(*tree, 2)});
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"Records\":[{\"RecordNumber\":1,")));
    EXPECT_TRUE(text.contains(QStringLiteral("},{\"RecordNumber\":2,")));
}

TEST_F(ResultJsonTest, WriteIntoAMissingFolderFailsAndNamesTheFile)
{
    const auto tree = MakeResultExam();
    const QString fileName = fDir.filePath(QStringLiteral("no/such/folder/r.json"));
    try {
        WriteResultJSON(fileName, *tree);
        FAIL() << "no error";
    } catch (const EPollarisError& e) {
        EXPECT_TRUE(e.message().contains(fileName));
    }
}

TEST_F(ResultJsonTest, XmlParsesBackWithTheSameValues)
{
    const auto tree = MakeResultExam();
    const QByteArray bytes = ResultXmlBytes(*tree);
    // The XML is UTF-8 with a declaration, two-space indentation and the record number as an
    // attribute of Record.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(bytes.contains("\n  <Record Number=\"1\">\n    <Organizer>"));

    // Each text is recorded as its slash-joined element path, an equals sign and the text; paths
    // carry no index, so values of every subject and document share one list and are checked with
    // contains.
    QXmlStreamReader xml(bytes);
    QStringList path;
    QStringList values;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            if (xml.name() == u"Record") {
                EXPECT_EQ(xml.attributes().value(QStringLiteral("Number")).toString(),
                          QStringLiteral("1"));
            }
        } else if (xml.isEndElement()) {
            path.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            values << path.join(u'/') + u'=' + xml.text().toString();
        } else if (xml.isCharacters() && path.endsWith(QStringLiteral("QResult"))) {
            values << path.join(u'/') + u'=' + xml.text().toString();
        }
    }
    // Checked before the values, since a parse error stops the walk early and leaves the list
    // short.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QString record = QStringLiteral("ExamResults/Record/");
    const QString first = record + QStringLiteral("Predmets/Predmet/");
    // Scores in XML carry two decimals, 12.00 and 0.00, unlike the JSON texts 12.0 and 0.0.
    for (const QString& expected : {
             record + QStringLiteral("Organizer=O'Brien \"Org\""),
             record + QStringLiteral("Examiner=Əli Məmmədov"),
             record + QStringLiteral("StartDateTime=2026-05-04 09:30:15"),
             record + QStringLiteral("FinishDateTime=2026-05-05"),
             record + QStringLiteral("Name=Final \"A\" / B & <C>"),
             record + QStringLiteral("PredmetCount=3"),
             record + QStringLiteral("Score=12.00"),
             first + QStringLiteral("Name=Riyaziyyat & <Cəbr>"),
             first + QStringLiteral("Score=7.25"),
             first + QStringLiteral("Name=Пустой"),
             first + QStringLiteral("Score=0.00"),
             first + QStringLiteral("Documents/Document/Name=3 \"x\""),
             first + QStringLiteral("Documents/Document/QResult= "),
             first + QStringLiteral("Documents/Document/CompactExaminerAnswer=A"),
         })
        EXPECT_TRUE(values.contains(expected)) << expected.toStdString();
    // Two of the four documents are correct, the first of Riyaziyyat and the only one of Türkçe,
    // so "+" appears twice.
    EXPECT_EQ(
        values.count(record + QStringLiteral("Predmets/Predmet/Documents/Document/QResult=+")), 2);
}
