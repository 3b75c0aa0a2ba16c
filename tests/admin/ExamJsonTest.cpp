/*
 * Tests the JSON form of exam projects and answer records. A project dumped from record bytes and
 * built back must give the same bytes, and doubles or singles that JSON numbers cannot carry must
 * survive as named texts or raw hex bits. A short hand-written project must take its defaults,
 * stored values must be kept as given, and bad input must throw EJsonFormatError with the dotted
 * path of the fault. ReadTree, ThroughText and Parse are shared helpers that feed the tests trees
 * and JSON objects.
 */
#include "ExamJson.h"
#include "AdminFixtures.h"
#include "CompactAnswers.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <bit>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Reads record bytes into a fresh tree through a read-only in-memory buffer, the same stream path
// a file load takes.
std::unique_ptr<TExamTreeBase> ReadTree(const QByteArray& bytes)
{
    auto tree = std::make_unique<TExamTreeBase>(false);
    QBuffer buffer;
    buffer.setData(bytes);
    // The buffer must be open before ReadFromStream reads from it; it only lives for this call,
    // while the returned tree keeps what was read.
    buffer.open(QIODevice::ReadOnly);
    tree->ReadFromStream(buffer);
    return tree;
}

// Through the printed text, as the dump and build commands pass it on.
QJsonObject ThroughText(const QJsonObject& json)
{
    return QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
}

// Parses a JSON literal into an object. A bad literal is reported with its text, but the test goes
// on with the empty object that a failed parse leaves.
QJsonObject Parse(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// Record bytes go to a tree, then to JSON, then to text, and are built back. The hex with spaces
// puts any differing byte in plain view when the bytes are compared.
TEST(ExamJson, DumpAndBuildGiveTheSameRecordBytes)
{
    const QByteArray original = TreeBytes(*MakeOddExam());
    const auto read = ReadTree(original);
    const QJsonObject dumped = ThroughText(TExamJson::ProjectToJson(*read));
    const auto built = TExamJson::ProjectFromJson(dumped);
    EXPECT_EQ(TreeBytes(*built).toHex(' '), original.toHex(' '));
    // A second pass changes nothing either.
    EXPECT_EQ(ThroughText(TExamJson::ProjectToJson(*built)), dumped);
}

// One double and the JSON value that DoubleToJson must give for it.
struct TNumberCase
{
    double Value;
    QJsonValue Json;
};

TEST(ExamJson, DoublesWithoutAJsonNumberAreTexts)
{
    // Four values come out as named texts, one double given by raw bits comes out as "0x" and 16
    // hex digits, and the last three stay JSON numbers. That includes 5e-324, which must not round
    // to zero.
    const TNumberCase cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("NaN")},
        {std::numeric_limits<double>::infinity(), QStringLiteral("Infinity")},
        {-std::numeric_limits<double>::infinity(), QStringLiteral("-Infinity")},
        {-0.0, QStringLiteral("-0")},
        {std::bit_cast<double>(0xfff8000000000001ULL), QStringLiteral("0xfff8000000000001")},
        {0.0, 0.0},
        {0.1, 0.1},
        {5e-324, 5e-324},
    };
    for (const TNumberCase& c : cases) {
        const QJsonValue json = TExamJson::DoubleToJson(c.Value);
        EXPECT_EQ(json, c.Json) << c.Value;
        // Built back through a question's Numerator, bit for bit.
        const auto tree = TExamJson::ProjectFromJson(QJsonObject{
            {"Nodes",
             QJsonArray{QJsonObject{{"Nodes", QJsonArray{QJsonObject{{"Numerator", json}}}}}}}});
        const auto& subject = static_cast<const TExamContainer&>(tree->Node(0));
        const auto& doc = static_cast<const TExamDocument&>(subject.Node(0));
        // Compared as bits, because NaN never equals itself and -0.0 == 0.0 under ==.
        EXPECT_EQ(std::bit_cast<quint64>(doc.Numerator()), std::bit_cast<quint64>(c.Value));
    }
}

TEST(ExamJson, SinglesUseTheirShortestText)
{
    // The float 0.1f comes out as the JSON number 0.1, its shortest decimal text, not as the
    // longer decimal of its widened double.
    EXPECT_EQ(TExamJson::SingleToJson(0.1f), QJsonValue(0.1));
    EXPECT_EQ(TExamJson::SingleToJson(std::numeric_limits<float>::quiet_NaN()),
              QJsonValue(QStringLiteral("NaN")));
    EXPECT_EQ(TExamJson::SingleToJson(std::bit_cast<float>(0x7fa00001U)),
              QJsonValue(QStringLiteral("0x7fa00001")));
    EXPECT_EQ(TExamJson::SingleToJson(-0.0f), QJsonValue(QStringLiteral("-0")));
    const float denormal = std::numeric_limits<float>::denorm_min();
    // Compared after narrowing back to float, since a denormal's shortest text need not read back
    // as the same double.
    EXPECT_EQ(float(TExamJson::SingleToJson(denormal).toDouble()), denormal);
}

TEST(ExamJson, AShortHandWrittenProjectTakesTheDefaults)
{
    // The second question gives QuestionType and AnswerType as numbers instead of names; both
    // forms are read.
    const auto tree = TExamJson::ProjectFromJson(Parse(R"({
        "Name": "Quiz",
        "ExamProperties": [{"Name": "Group", "Strings": ["A", "B"]}],
        "Nodes": [{"Name": "Maths", "Nodes": [
            {"QuestionType": "qtChoice", "AnswerType": "atAlphabet", "TrueAnswer": "  C  ",
             "Body": {"Pages": [{"Items": [{"ItemType": "itText", "Text": "2 + 2 = ?"}]}]}},
            {"QuestionType": 1, "AnswerType": 1, "TrueAnswer": "A    "}
        ]}]
    })"));
    // ASSERTs stop the test before a wrong shape would be dereferenced further down.
    ASSERT_EQ(tree->NodeCount(), 1);
    const auto* subject = dynamic_cast<const TExamContainer*>(&tree->Node(0));
    ASSERT_NE(subject, nullptr);
    ASSERT_EQ(subject->NodeCount(), 2);
    const auto* doc = dynamic_cast<const TExamDocument*>(&subject->Node(0));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->QuestionType(), qtChoice);
    // NumberOfVariants, Numerator, Moveable, the header and footer types and the text font are all
    // absent from the input, so these are the defaults.
    EXPECT_EQ(doc->NumberOfVariants(), 5);
    EXPECT_EQ(doc->Numerator(), 1.0);
    EXPECT_TRUE(doc->Moveable());
    EXPECT_EQ(doc->Header().ColonType(), ctHeader);
    EXPECT_EQ(doc->Footer().ColonType(), ctFooter);
    const auto& text = dynamic_cast<const TTextItem&>(doc->Body().Page(0).Item(0));
    EXPECT_EQ(text.Text(), QStringLiteral("2 + 2 = ?"));
    EXPECT_EQ(text.Font().Family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(text.Font().Size(), 24.0f);
    EXPECT_TRUE(tree->SubjectInternalNumbering());
    EXPECT_EQ(tree->ExamProperties().Values.at(0)->Strings(), QStringList({"A", "B"}));
    // Nodes without a GUID get distinct new ones that an answer record can carry.
    const TGUID first = subject->Node(0).GUID();
    const TGUID second = subject->Node(1).GUID();
    EXPECT_NE(first, second);
    // Each GUID's first stored byte, the low byte of D1, is nonzero, because an answer record
    // reader takes a 00 there as the end of the list (see the answer errors below).
    for (const TGUID& guid : {tree->GUID(), subject->GUID(), first, second}) {
        EXPECT_FALSE(guid.IsEmpty());
        EXPECT_NE(guid.D1 & 0xFF, 0u);
    }
}

TEST(ExamJson, StoredValuesAreTakenAsTheyAre)
{
    // Values outside the named sets, such as NodeType 7 and QuestionType 200, are kept. So are a
    // negative Numerator, zero variants and a one-letter key; only the font size is changed.
    const auto tree = TExamJson::ProjectFromJson(Parse(R"({
        "NodeType": 7, "SubjectInternalNumbering": false,
        "Nodes": [{"Nodes": [
            {"Name": "Q", "QuestionType": 200, "Numerator": -3, "NumberOfVariants": 0,
             "TrueAnswer": "x", "Header": {"TextItem": {"ItemType": 9, "VertAlign": "Trailing",
             "Font": {"Size": 600, "Style": ["fsUnderline", 6], "Weight": "Bold"}}}}
        ]}]
    })"));
    EXPECT_EQ(tree->NodeType(), TExamNodeType(7));
    EXPECT_FALSE(tree->SubjectInternalNumbering());
    const auto& doc = static_cast<const TExamDocument&>(
        static_cast<const TExamContainer&>(tree->Node(0)).Node(0));
    EXPECT_EQ(doc.Name(), QStringLiteral("Q")); // no renumbering
    EXPECT_EQ(doc.QuestionType(), TQuestionType(200));
    EXPECT_EQ(doc.Numerator(), -3.0);
    EXPECT_EQ(doc.Key(), QStringLiteral("x"));
    const TTextItem& header = doc.Header().TextItem();
    EXPECT_EQ(header.ItemType(), TItemType(9));
    EXPECT_EQ(header.VertAlign(), TTextAlign::Trailing);
    // HorzAlign is absent from the header, so it takes its default.
    EXPECT_EQ(header.HorzAlign(), TTextAlign::Center);
    EXPECT_EQ(header.Font().Size(), 512.0f); // clamped, as reading the record clamps it
    // fsUnderline is bit 2 and the raw number 6 sets bit 6, so the style holds 4 + 64 = 68.
    EXPECT_EQ(header.Font().Style().SimpleStyle, (1 << 2) | (1 << 6));
    EXPECT_EQ(header.Font().Style().Weight, TFontWeight::Bold);

    // Values without a name are dumped as numbers, named ones as names.
    const QJsonObject dumped = TExamJson::ProjectToJson(*tree);
    const QJsonObject question = dumped["Nodes"][0]["Nodes"][0].toObject();
    EXPECT_EQ(dumped["NodeType"], QJsonValue(7));
    EXPECT_EQ(question["QuestionType"], QJsonValue(200));
    EXPECT_EQ(question["AnswerType"], QJsonValue(QStringLiteral("atNone")));
    EXPECT_EQ(question["Header"]["TextItem"]["Font"]["Style"],
              QJsonValue(QJsonArray{QStringLiteral("fsUnderline"), 6}));
}

// One input that must be refused, and the exact message it must raise.
struct TErrorCase
{
    const char* Json;
    const char* Message;
};

TEST(ExamJson, BadProjectsNameThePathOfTheFault)
{
    // Each message is the dotted path with array indices, a colon and the reason. The first case
    // shows that the index counts the empty Nodes[0]. The keys a node or item accepts depend on
    // its type, so Nodes under entNone, Content on itText and HorzAlign on an item without a text
    // type are unknown keys.
    const TErrorCase cases[] = {
        {R"({"Nodes": [{}, {"Nodes": [{"NumberOfVariants": 256}]}]})",
         "Nodes[1].Nodes[0].NumberOfVariants: expected a number 0..255"},
        {R"({"Nodes": [{"Nodes": [{"NumberOfBloks": 1.5}]}]})",
         "Nodes[0].Nodes[0].NumberOfBloks: expected a number 0..255"},
        {R"({"Nmae": "x"})", "Nmae: unknown key"},
        {R"({"Nodes": [{"Nodes": [{"TrueAnswer": 5}]}]})",
         "Nodes[0].Nodes[0].TrueAnswer: expected a string"},
        {R"({"Nodes": {}})", "Nodes: expected an array"},
        {R"({"Nodes": [3]})", "Nodes[0]: expected an object"},
        {R"({"Nodes": [{"GUID": "0011"}]})",
         "Nodes[0].GUID: expected a GUID like 00112233-4455-6677-8899-aabbccddeeff"},
        {R"({"Nodes": [{"DoMix": 1}]})", "Nodes[0].DoMix: expected true or false"},
        {R"({"Nodes": [{"NodeType": "entFolder"}]})",
         "Nodes[0].NodeType: expected one of entNone, entContainer, entDocument or a number "
         "0..255"},
        {R"({"Nodes": [{"NodeType": "entNone", "Nodes": []}]})", "Nodes[0].Nodes: unknown key"},
        {R"({"ExamAdvert": {"Pages": [{"BackColor": "#FFF"}]}})",
         "ExamAdvert.Pages[0].BackColor: expected a colour \"#AARRGGBB\" or a number "
         "0..4294967295"},
        {R"({"ExamAdvert": {"Pages": [{"Items": [{"ItemType": "itImage", "Content": "@@"}]}]}})",
         "ExamAdvert.Pages[0].Items[0].Content: expected base64 text"},
        {R"({"ExamAdvert": {"Pages": [{"Items": [{"ItemType": "itText", "Content": ""}]}]}})",
         "ExamAdvert.Pages[0].Items[0].Content: unknown key"},
        {R"({"ExamAdvert": {"Pages": [{"Items": [{"Opacity": 1e39}]}]}})",
         "ExamAdvert.Pages[0].Items[0].Opacity: expected a single-precision number, \"NaN\", "
         "\"Infinity\", \"-Infinity\", \"-0\" or \"0x\" and 8 hex digits"},
        {R"({"ExamAdvert": {"Pages": [{"Items": [{"ItemType": 1, "Font": {"Style": ["fsBig"]}}]}]}})",
         "ExamAdvert.Pages[0].Items[0].Font.Style[0]: expected one of fsBold, fsItalic, "
         "fsUnderline, fsStrikeOut or a bit number 0..7"},
        {R"({"ExamAdvert": {"Pages": [{"Items": [{"HorzAlign": "Center"}]}]}})",
         "ExamAdvert.Pages[0].Items[0].HorzAlign: unknown key"},
        {R"({"DefaultDocumentParams": {"Numerator": "1"}})",
         "DefaultDocumentParams.Numerator: expected a number, \"NaN\", \"Infinity\", "
         "\"-Infinity\", \"-0\" or \"0x\" and 16 hex digits"},
        {R"({"ExamProperties": [{"Name": "G", "Strings": ["A", "B\r\nC"]}]})",
         "ExamProperties[0].Strings[1]: expected a string without line breaks"},
    };
    // Input that is accepted is a failure; any exception other than EJsonFormatError escapes and
    // fails the test too.
    for (const TErrorCase& c : cases) {
        try {
            TExamJson::ProjectFromJson(Parse(c.Json));
            ADD_FAILURE() << "accepted: " << c.Json;
        } catch (const EJsonFormatError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.Message)) << c.Json;
        }
    }
}

TEST(ExamJson, AnswerRecordsGoBothWays)
{
    TExamCompactAnswers answers;
    // Covers a lone "#", padding with a character outside the BMP (a surrogate pair in QString),
    // and a null string.
    answers.Answers = {{TestGUID(1), QStringLiteral("#")},
                       {TestGUID(2), QStringLiteral("  C 😀 ")},
                       {TestGUID(3), QString()}};
    const QJsonObject json = ThroughText(TExamJson::AnswersToJson(answers));
    // The GUID is written as its ToString text.
    EXPECT_EQ(json["Answers"][1]["GUID"], QJsonValue(TestGUID(2).ToString()));
    EXPECT_EQ(TExamJson::AnswersFromJson(json)->Answers, answers.Answers);
}

TEST(ExamJson, BadAnswerRecordsNameThePathOfTheFault)
{
    // The first GUID's D1 ends in 44 and passes; the second ends in 00, which is its first stored
    // byte. Key names are case-sensitive, so "answers" is unknown.
    const TErrorCase cases[] = {
        {R"({"Answers": [{"Answer": "A"}]})", "Answers[0].GUID: missing"},
        {R"({"Answers": [{"GUID": "11223344-0000-0000-0000-000000000000", "Answer": "A"},
                         {"GUID": "11223300-0000-0000-0000-000000000000", "Answer": "B"}]})",
         "Answers[1].GUID: begins with the byte 00, which a reader takes for the end of the "
         "answer list"},
        {R"({"Answers": [{"GUID": "11223344-0000-0000-0000-000000000000", "Answer": 1}]})",
         "Answers[0].Answer: expected a string"},
        {R"({"answers": []})", "answers: unknown key"},
    };
    for (const TErrorCase& c : cases) {
        try {
            TExamJson::AnswersFromJson(Parse(c.Json));
            ADD_FAILURE() << "accepted: " << c.Json;
        } catch (const EJsonFormatError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.Message)) << c.Json;
        }
    }
}

} // namespace
