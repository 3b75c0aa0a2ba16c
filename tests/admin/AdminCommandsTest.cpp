/*
 * Runs the administration tool through Admin() and checks its exit status, stdout and stderr for
 * each command: project dump, build and sample, answers build and dump, score and export. Each
 * test writes its inputs into the fixture's own temporary folder and reads the outputs back,
 * inflating packed files with ZInflate or parsing JSON with Json(). Round trips must give
 * byte-identical records. Damaged, cut, swapped and oversized inputs must end through
 * ExpectFailure with status 1 and the reader's message. Score results are checked against
 * hand-worked totals, and one test reads files made by a separate writer.
 */
#include "AdminFixtures.h"
#include "CompactAnswers.h"
#include "ExamJson.h"
#include "ZlibCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A failure as the tools promise it: status 1, one line on stderr holding the reader's own
// message, nothing on stdout.
void ExpectFailure(const TAdminRun& run, const QString& message, const QString& what)
{
    EXPECT_EQ(run.Status, 1) << what.toStdString();
    EXPECT_TRUE(run.Out.isEmpty()) << what.toStdString();
    // Exactly one newline means one terminated line, so a message followed by further notes fails
    // the check.
    EXPECT_EQ(run.Err.count('\n'), 1) << what.toStdString() << ": " << run.Err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.Err).contains(message))
        << what.toStdString() << ": " << run.Err.toStdString();
}

// Each test gets a fresh temporary folder, removed with the fixture, so file names can repeat
// across tests.
class AdminCommands : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return fDir.filePath(name); }

    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes as the function returns, so the bytes are on disk before the caller
        // passes the path on.
        file.write(bytes);
        return file.fileName();
    }

    QByteArray ReadFile(const QString& name) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // When the file cannot be opened, the test records the failure and the caller gets an
        // empty array.
        return file.readAll();
    }

    static QJsonObject Json(const QByteArray& text)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
        // Text that does not parse, or that parses to an array, gives an empty object.
        return document.object();
    }

    QTemporaryDir fDir;
};

TEST_F(AdminCommands, DumpThenBuildGivesTheSameRecordBytes)
{
    // The odd exam is packed with ZDeflate, dumped to JSON and built back; the inflated rebuild
    // must equal the original byte for byte.
    const QByteArray original = TreeBytes(*MakeOddExam());
    const QString packed = WriteFile("odd.qz", ZDeflate(original));
    const TAdminRun dump = Admin({"project", "dump", packed});
    ASSERT_EQ(dump.Status, 0) << dump.Err.toStdString();
    EXPECT_TRUE(dump.Err.isEmpty());
    const QString json = WriteFile("odd.json", dump.Out);
    const TAdminRun build = Admin({"project", "build", json, Path("rebuilt.qz")});
    ASSERT_EQ(build.Status, 0) << build.Err.toStdString();
    // Hex with spaces makes a mismatch show the differing bytes in the failure message.
    EXPECT_EQ(ZInflate(ReadFile("rebuilt.qz")).toHex(' '), original.toHex(' '));
}

TEST_F(AdminCommands, TheSampleBuildsDumpsAndBuildsBackTheSame)
{
    ASSERT_EQ(Admin({"project", "sample", Path("sample.json")}).Status, 0);
    ASSERT_EQ(Admin({"project", "build", Path("sample.json"), Path("sample.qz")}).Status, 0);
    const TAdminRun dump = Admin({"project", "dump", Path("sample.qz")});
    ASSERT_EQ(dump.Status, 0);
    WriteFile("dumped.json", dump.Out);
    ASSERT_EQ(Admin({"project", "build", Path("dumped.json"), Path("again.qz")}).Status, 0);
    // The two builds are compared inflated: the sample as first built, and as rebuilt from its own
    // dump.
    EXPECT_EQ(ZInflate(ReadFile("again.qz")), ZInflate(ReadFile("sample.qz")));

    // The dumped sample has two nodes, two exam properties and an advert with at least one page.
    const QJsonObject exam = Json(dump.Out);
    EXPECT_EQ(exam["Nodes"].toArray().size(), 2);
    EXPECT_EQ(exam["ExamProperties"].toArray().size(), 2);
    EXPECT_FALSE(exam["ExamAdvert"]["Pages"].toArray().isEmpty());
}

TEST_F(AdminCommands, AnswerRecordsBuildAndDump)
{
    const QByteArray json = R"({"Answers": [
        {"GUID": "11223344-0000-4000-8000-000000000001", "Answer": "#"},
        {"GUID": "11223345-0000-4000-8000-000000000002", "Answer": "  C  "}]})";
    ASSERT_EQ(Admin({"answers", "build", WriteFile("a.json", json), Path("a.qz")}).Status, 0);
    TExamCompactAnswers read;
    read.LoadFromStreamZip(ReadFile("a.qz"));
    ASSERT_EQ(read.Answers.size(), 2);
    // The second answer keeps its surrounding spaces through build and read.
    EXPECT_EQ(read.Answers[1].Answer, QStringLiteral("  C  "));
    const TAdminRun dump = Admin({"answers", "dump", Path("a.qz")});
    ASSERT_EQ(dump.Status, 0);
    // Comparing parsed objects ignores key order and layout, so the dump must hold the same values
    // as the input.
    EXPECT_EQ(Json(dump.Out), Json(json));
}

TEST_F(AdminCommands, ScoreReportsParametersQuestionsAndTotals)
{
    const auto exam = MakeScoreExam();
    WriteFile("exam.qz", exam->SaveToStreamZip());
    // The GUID of question number question in subject number subject, in the exam's node order.
    auto doc = [&](int subject, int question) {
        return static_cast<TExamContainer&>(exam->Node(subject)).Node(question).GUID();
    };
    TExamCompactAnswers answers;
    // The first entry, TestGUID(0x900), carries the exam-parameters answer; the four questions
    // follow it.
    answers.Answers = {{TestGUID(0x900), QStringLiteral("1")},
                       {doc(0, 0), QStringLiteral("  C  ")},  // right
                       {doc(0, 1), QStringLiteral(" B   ")},  // wrong, with penalty
                       {doc(1, 0), QStringLiteral("     ")},  // unanswered
                       {doc(1, 1), QStringLiteral("  C  ")}}; // right, 3 points
    WriteFile("answers.qz", answers.SaveToStreamZip());

    // Expected totals: subject 0 gives 1 - 0.25 = 0.75 and subject 1 gives 0 + 3 = 3. The score is
    // therefore 3.75 of 6, with three answered and two right.
    const TAdminRun run = Admin({"score", Path("exam.qz"), Path("answers.qz")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QJsonObject result = Json(run.Out);
    const QJsonObject parameters = result["ExamParameters"].toObject();
    EXPECT_EQ(parameters["Answer"], QJsonValue("1"));
    EXPECT_EQ(parameters["Parameters"][0]["Name"], QJsonValue("Group"));
    EXPECT_EQ(parameters["Parameters"][0]["Value"], QJsonValue("B"));

    const QJsonArray subjects = result["Subjects"].toArray();
    ASSERT_EQ(subjects.size(), 2);
    const QJsonObject wrong = subjects[0]["Questions"][1].toObject();
    EXPECT_EQ(wrong["QResult"], QJsonValue("-"));
    EXPECT_EQ(wrong["Score"], QJsonValue(-0.25));
    EXPECT_EQ(wrong["CompactTrueAnswer"], QJsonValue("C"));
    // The compact answers are reported without padding: " B   " comes back as "B".
    EXPECT_EQ(wrong["CompactExaminerAnswer"], QJsonValue("B"));
    EXPECT_EQ(subjects[0]["Score"], QJsonValue(0.75));
    EXPECT_EQ(subjects[1]["Questions"][0]["QResult"], QJsonValue(" "));
    EXPECT_EQ(subjects[1]["Score"], QJsonValue(3));

    EXPECT_EQ(result["AnsweredCount"], QJsonValue(3));
    EXPECT_EQ(result["CorrectCount"], QJsonValue(2));
    EXPECT_EQ(result["InCorrectCount"], QJsonValue(1));
    EXPECT_EQ(result["UnansweredCount"], QJsonValue(1));
    EXPECT_EQ(result["Score"], QJsonValue(3.75));
    EXPECT_EQ(result["MaxScore"], QJsonValue(6));
}

TEST_F(AdminCommands, ARecordThatEndedEarlyIsNotScored)
{
    const auto exam = MakeScoreExam();
    WriteFile("exam.qz", exam->SaveToStreamZip());
    TExamCompactAnswers all;
    all.Answers.append({TestGUID(0x900), QStringLiteral("0")});
    AnswerWithTheKey(*exam);
    // all ends up with five entries, the parameters entry and one per question, as the short
    // record's message shows.
    exam->MakeCompactAnswers(all);

    // A whole record with too few entries for the exam.
    TExamCompactAnswers short_ = all;
    // Dropping the last entry leaves four entries, one fewer than the parameters entry plus four
    // questions need.
    short_.Answers.removeLast();
    WriteFile("short.qz", short_.SaveToStreamZip());
    // Behind a 00 byte, bytes that are no entries: the dump cannot tell, so it refuses.
    QByteArray plain;
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        all.WriteToStream(buffer);
    }
    // The last byte of the written record is dropped before the extra bytes are added.
    plain.chop(1);
    // The explicit length 10 keeps the embedded zero bytes: 00, 06, the seven letters and a final
    // 00.
    plain += QByteArray("\0\x06garbage\0", 10);
    WriteFile("garbage.qz", ZDeflate(plain));

    // Both readers refuse the trailing bytes with the same message.
    ExpectFailure(Admin({"score", Path("exam.qz"), Path("garbage.qz")}),
                  "The answer record ended early", "score, bytes behind the end");
    ExpectFailure(Admin({"answers", "dump", Path("garbage.qz")}), "The answer record ended early",
                  "answers dump, bytes behind the end");
    ExpectFailure(Admin({"score", Path("exam.qz"), Path("short.qz")}),
                  "The answer record holds 4 entries, but the exam has 4 questions",
                  "score, short record");
}

// Entries whose GUID begins with the byte 00 (questions at the start, in the middle and at the
// end of the list, or the exam-parameters entry, -1, which is no question): every reader reads
// on, since the rest parses exactly, scores as if nothing were special and says so.
class ZeroGuidRecords : public AdminCommands, public ::testing::WithParamInterface<std::vector<int>>
{
};

TEST_P(ZeroGuidRecords, AreReadWholeAndScoredRight)
{
    const auto exam = MakeScoreExam();
    std::vector<TExamDocument*> questions;
    exam->ForEachDocument([&](TExamDocument& doc) { questions.push_back(&doc); });
    TGUID parameters = TestGUID(0x900);
    // An index of -1 gives the parameters entry a GUID starting with 00; any other index gives
    // that question such a GUID.
    for (const int index : GetParam()) {
        if (index < 0)
            parameters = TestGUID(0x900, 0x00);
        else
            questions[size_t(index)]->SetGUID(TestGUID(0x700 + index, 0x00));
    }
    WriteFile("exam.qz", exam->SaveToStreamZip());
    TExamCompactAnswers answers;
    answers.Answers.append({parameters, QStringLiteral("1")});
    // These are the same answers as the scoring test, so the totals must be the same: 2 right, 1
    // wrong, 3.75.
    const QString given[] = {QStringLiteral("  C  "), QStringLiteral(" B   "),
                             QStringLiteral("     "), QStringLiteral("  C  ")};
    for (size_t i = 0; i < questions.size(); ++i)
        answers.Answers.append({questions[i]->GUID(), given[i]});
    WriteFile("answers.qz", answers.SaveToStreamZip());

    const TAdminRun score = Admin({"score", Path("exam.qz"), Path("answers.qz")});
    ASSERT_EQ(score.Status, 0) << score.Err.toStdString();
    const QJsonObject result = Json(score.Out);
    EXPECT_EQ(result["CorrectCount"], QJsonValue(2));
    EXPECT_EQ(result["InCorrectCount"], QJsonValue(1));
    EXPECT_EQ(result["Score"], QJsonValue(3.75));
    // A GUID starting with 00 is read on rather than taken for the end, and stderr says so.
    EXPECT_TRUE(score.Err.contains("read on past")) << score.Err.toStdString();
    const TAdminRun exported =
        Admin({"export", Path("exam.qz"), Path("answers.qz"), "--json", Path("r.json")});
    EXPECT_EQ(exported.Status, 0) << exported.Err.toStdString();

    const TAdminRun dump = Admin({"answers", "dump", Path("answers.qz")});
    ASSERT_EQ(dump.Status, 0) << dump.Err.toStdString();
    // Five entries: the parameters entry and the four questions.
    EXPECT_EQ(Json(dump.Out)["Answers"].toArray().size(), 5);
    EXPECT_TRUE(dump.Err.contains("read on past")) << dump.Err.toStdString();
}

// Six placements: the first question, two in the middle, the last, the first and last, the
// parameters entry alone, and the parameters entry with a middle question.
INSTANTIATE_TEST_SUITE_P(Positions, ZeroGuidRecords,
                         ::testing::Values(std::vector<int>{0}, std::vector<int>{1, 2},
                                           std::vector<int>{3}, std::vector<int>{0, 3},
                                           std::vector<int>{-1}, std::vector<int>{-1, 2}));

TEST_F(AdminCommands, ExportWritesTheStationsResultFiles)
{
    const auto exam = MakeScoreExam();
    WriteFile("exam.qz", exam->SaveToStreamZip());
    TExamCompactAnswers answers;
    answers.Answers.append({TestGUID(0x900), QStringLiteral("0")});
    AnswerWithTheKey(*exam);
    // With every answer right, the JSON below must show the full 6.0.
    exam->MakeCompactAnswers(answers); // every question right
    WriteFile("answers.qz", answers.SaveToStreamZip());

    const TAdminRun run = Admin({"export",
                                 Path("exam.qz"),
                                 Path("answers.qz"),
                                 "--json",
                                 Path("r.json"),
                                 "--xml",
                                 Path("r.xml"),
                                 "--html",
                                 Path("r.html"),
                                 "--png",
                                 Path("r.png"),
                                 "--jpg",
                                 Path("r"),
                                 "--width",
                                 "700",
                                 "--pdf",
                                 Path("r.pdf"),
                                 "--language",
                                 "2",
                                 "--organizer",
                                 "Org \"1\"",
                                 "--examinee",
                                 "Əli",
                                 "--start",
                                 "2026-05-04 09:00:00",
                                 "--finish",
                                 "2026-05-04 10:00:00"});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QByteArray json = ReadFile("r.json");
    // The JSON starts with a UTF-8 byte-order mark and uses CRLF line ends and two-space indents.
    EXPECT_TRUE(json.startsWith("\xEF\xBB\xBF{\r\n  \"Records\":[\r\n    {\r\n"));
    // The quotes in the organizer name are escaped with backslashes.
    EXPECT_TRUE(json.contains("      \"Organizer\":\"Org \\\"1\\\"\",\r\n"));
    EXPECT_TRUE(json.contains("      \"StartDateTime\":\"2026-05-04 09:00:00\",\r\n"));
    EXPECT_TRUE(json.contains("      \"Score\":6.0,\r\n"));
    EXPECT_TRUE(ReadFile("r.xml").contains("<Examiner>Əli</Examiner>"));
    // --language 2 gives an HTML page marked as Russian.
    EXPECT_TRUE(ReadFile("r.html").contains("<html lang=\"ru\">"));
    // The image keeps the name given, with or without its extension typed.
    EXPECT_EQ(QImage(Path("r.png")).width(), 700);
    EXPECT_EQ(QImage(Path("r.jpg")).width(), 700);
    // A PDF begins with the "%PDF" signature.
    EXPECT_TRUE(ReadFile("r.pdf").startsWith("%PDF"));

    // A graphical command may have the platform's own notes on stderr besides the message.
    const std::pair<QStringList, const char*> refused[] = {
        {{"--png", Path("x.png"), "--width", "100"},
         "--width takes a whole number from 512 to 4096"},
        {{"--json", Path("x.json"), "--start", "yesterday"}, "--start takes a time"},
        {{"--html", fDir.path()}, "Cannot create file"},
    };
    // Stdout must stay empty, but stderr is only searched for the message, not counted in lines.
    for (const auto& [options, message] : refused) {
        const TAdminRun failed =
            Admin(QStringList{"export", Path("exam.qz"), Path("answers.qz")} + options);
        EXPECT_EQ(failed.Status, 1) << message;
        EXPECT_TRUE(failed.Out.isEmpty()) << message;
        EXPECT_TRUE(failed.Err.contains(message)) << failed.Err.toStdString();
    }
    // A refused width writes no image.
    EXPECT_FALSE(QFile::exists(Path("x.png")));
}

TEST_F(AdminCommands, AZlibBombIsRefusedBeforeItTakesTheMemory)
{
    const auto exam = MakeScoreExam();
    WriteFile("exam.qz", exam->SaveToStreamZip());
    // Eighty MiB (83,886,080 bytes) of one repeated byte packs into a small file, so only the
    // inflated size can give it away.
    WriteFile("bomb.qz", ZDeflate(QByteArray(80 * 1024 * 1024, '\x01')));
    ExpectFailure(Admin({"score", Path("exam.qz"), Path("bomb.qz")}), "inflate to more than",
                  "score, zlib bomb");
}

// Replaces `count` bytes at the first place `marker` occurs, counted from the marker's start.
QByteArray Patched(QByteArray bytes, const QByteArray& marker, const QByteArray& replacement)
{
    const qsizetype at = bytes.indexOf(marker);
    EXPECT_GE(at, 0);
    // Replaces as many bytes as the replacement has, starting at the marker's first occurrence; a
    // missing marker is reported as a test failure.
    return bytes.replace(at, replacement.size(), replacement);
}

TEST_F(AdminCommands, BadInputEndsWithStatusOneAndTheReadersMessage)
{
    // A project with one image item whose three content bytes follow their length.
    TExamTreeBase tree(false);
    auto& doc = tree.AddNew<TExamContainer>().AddNew<TExamDocument>();
    auto image = std::make_unique<TImageItem>();
    image->SetContent("\xAB\xCD\xEF");
    doc.Body().AddPage(std::make_unique<TPage>()).AddItem(std::move(image));
    const QByteArray plain = TreeBytes(tree);
    // The item's length as an 8-byte little-endian 3, followed by its three content bytes, which
    // ties the marker to this item.
    const QByteArray length = QByteArray::fromHex("0300000000000000abcdef");
    QByteArray packed = ZDeflate(plain);
    auto lastByteFlipped = [](QByteArray bytes) {
        // zlib ends a stream with the Adler-32 checksum of the data, so changing the last byte
        // gives "incorrect data check".
        bytes[bytes.size() - 1] = char(bytes.back() ^ 0x55);
        return bytes;
    };
    QByteArray wrongTag = plain;
    wrongTag[6] = 0x07; // the root's Expanded flag: a Boolean is 08 or 09

    TExamCompactAnswers answers;
    answers.Answers = {{TestGUID(1), QStringLiteral("#")}, {TestGUID(2), QStringLiteral("A")}};
    // The answer record inflated, so that cases can damage it before packing it again.
    QByteArray answerPlain = ZInflate(answers.SaveToStreamZip());

    struct TCase
    {
        const char* Name;
        QByteArray Project;
        QByteArray Answers;
        const char* Message;
    };
    // An empty Message matches any message, since every string contains the empty one. The "not
    // zlib" answers begin like a ZIP file, which zlib rejects in its header check. In the patched
    // lengths, ffffffffffffffff is -1 as a signed 64-bit value, and 0000000000000040 read
    // little-endian is 2 to the 62nd. An Answers of {} is a null array and skips the answer
    // commands. "" is empty but not null, so the empty file is also tried as an answer record.
    const TCase cases[] = {
        {"not zlib", "this is not a packed file", "PK\x03\x04", "incorrect header check"},
        {"damaged checksum", lastByteFlipped(packed), lastByteFlipped(answers.SaveToStreamZip()),
         "incorrect data check"},
        {"packed stream cut short", packed.left(packed.size() / 2),
         answers.SaveToStreamZip().left(6), ""},
        {"record cut short", ZDeflate(plain.left(plain.size() - 5)), ZDeflate(answerPlain.left(10)),
         "Stream read error"},
        {"wrong tag", ZDeflate(wrongTag), ZDeflate(QByteArray("\x02") + answerPlain.mid(1)),
         "Invalid property value"},
        {"negative content length",
         ZDeflate(Patched(plain, length, QByteArray::fromHex("ffffffffffffffff"))),
         {},
         "Stream read error"},
        {"content length beyond the record",
         ZDeflate(Patched(plain, length, QByteArray::fromHex("0000000000000040"))),
         {},
         "Stream read error"},
        {"empty file", "", "", ""},
    };
    const QString goodAnswers = WriteFile("good-answers.qz", answers.SaveToStreamZip());
    const QString goodProject = WriteFile("good-project.qz", packed);
    for (const TCase& c : cases) {
        const QString what = QString::fromLatin1(c.Name);
        // WriteOnly truncates, so each case replaces the previous case's bad files.
        const QString project = WriteFile("bad.qz", c.Project);
        ExpectFailure(Admin({"project", "dump", project}), c.Message, "project dump, " + what);
        ExpectFailure(Admin({"score", project, goodAnswers}), c.Message, "score, " + what);
        if (c.Answers.isNull())
            continue;
        const QString record = WriteFile("bad-answers.qz", c.Answers);
        ExpectFailure(Admin({"answers", "dump", record}), c.Message, "answers dump, " + what);
        ExpectFailure(Admin({"score", goodProject, record}), c.Message,
                      "score with answers, " + what);
    }
    ExpectFailure(Admin({"project", "dump", Path("missing.qz")}), "Cannot open file",
                  "missing file");
}

TEST_F(AdminCommands, ADamagedOrSwappedFileIsNamedWithWhatItShouldBe)
{
    ASSERT_EQ(Admin({"project", "sample", Path("s.json")}).Status, 0);
    ASSERT_EQ(Admin({"project", "build", Path("s.json"), Path("s.qz")}).Status, 0);
    TExamCompactAnswers answers;
    answers.Answers = {{TestGUID(1), QStringLiteral("#")}};
    const QString record = WriteFile("a.qz", answers.SaveToStreamZip());
    const QString junk = WriteFile("junk.qz", "not a packed file");
    struct TCase
    {
        QStringList Args;
        QString Message;
    };
    // Swapping the files makes each reader meet the other format. An answer record read as a
    // project fails on its first property; for a project read as answers, the detail after the
    // colon is left open.
    const TCase cases[] = {
        {{"project", "dump", junk},
         "The exam project '" + junk + "' is damaged: incorrect header check"},
        {{"score", record, Path("s.qz")},
         "The exam project '" + record + "' is damaged: Invalid property value"},
        {{"answers", "dump", Path("s.qz")},
         "The answer record '" + Path("s.qz") + "' is damaged: "},
    };
    // The message names the file and what it should have been, followed by the reader's detail.
    for (const TCase& c : cases)
        ExpectFailure(Admin(c.Args), c.Message, c.Args.join(' '));
}

TEST_F(AdminCommands, HelpGoesToStdoutAndAnUnknownCommandIsNamed)
{
    struct TCase
    {
        QStringList Args;
        int Status;
        bool HelpOnStdout;
        const char* ErrorText;
    };
    // No arguments and --help succeed with the usage on stdout. An unknown command gives status 2,
    // the usage on stderr and the words that were not understood.
    const TCase cases[] = {
        {{}, 0, true, ""},
        {{"--help"}, 0, true, ""},
        {{"frobnicate", "x"}, 2, false, "unknown command 'frobnicate x'"},
        {{"project"}, 2, false, "unknown command 'project'"},
    };
    for (const TCase& c : cases) {
        const TAdminRun run = Admin(c.Args);
        const std::string what = c.Args.join(' ').toStdString();
        EXPECT_EQ(run.Status, c.Status) << what;
        EXPECT_EQ(run.Out.contains("usage: pollaris-admin"), c.HelpOnStdout) << what;
        EXPECT_EQ(run.Err.contains("usage: pollaris-admin"), !c.HelpOnStdout) << what;
        // An empty ErrorText is always contained, so those cases check only the status and the
        // streams.
        EXPECT_TRUE(run.Err.contains(c.ErrorText)) << what << ": " << run.Err.toStdString();
    }
}

TEST_F(AdminCommands, AFailedBuildLeavesTheOutputAlone)
{
    const QString out = WriteFile("out.qz", "previous");
    // Each build fails before writing. An unknown key is named by its JSON path, broken JSON by
    // its file name, and a top-level array is refused.
    ExpectFailure(
        Admin({"project", "build", WriteFile("bad.json", R"({"Nodes": [{"Nmae": 1}]})"), out}),
        "Nodes[0].Nmae: unknown key", "unknown key");
    ExpectFailure(Admin({"project", "build", WriteFile("broken.json", "{\"Nodes\": ["), out}),
                  "broken.json: ", "broken JSON");
    ExpectFailure(Admin({"answers", "build", WriteFile("list.json", "[]"), out}),
                  "list.json: expected a JSON object", "not an object");
    EXPECT_EQ(ReadFile("out.qz"), QByteArray("previous"));
    // Four files: out.qz and the three inputs; a fifth would be a leftover temporary output.
    EXPECT_EQ(QDir(fDir.path()).entryList(QDir::Files).size(), 4); // no temporary left behind
}

} // namespace

// Files written by another program (tests/data/model/make_project_fixture.py) straight from the
// format's description.
TEST_F(AdminCommands, AProjectFromAnotherWriterDumpsBuildsBackAndScores)
{
    // The folder comes from POLLARIS_TEST_DATA; if the data files are not there, the open
    // assertion stops the test.
    const QDir data(qEnvironmentVariable("POLLARIS_TEST_DATA") + QStringLiteral("/model"));
    QFile plainFile(data.filePath("independent-project.bin"));
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    const QByteArray plain = plainFile.readAll();
    const QString project = data.filePath("independent-project.qz");

    const TAdminRun dump = Admin({"project", "dump", project});
    ASSERT_EQ(dump.Status, 0) << dump.Err.toStdString();
    WriteFile("dumped.json", dump.Out);
    const TAdminRun build = Admin({"project", "build", Path("dumped.json"), Path("rebuilt.qz")});
    ASSERT_EQ(build.Status, 0) << build.Err.toStdString();
    // The rebuild must equal the other writer's plain record, not only this tool's own dump.
    EXPECT_EQ(ZInflate(ReadFile("rebuilt.qz")), plain);

    const TAdminRun score = Admin({"score", project, data.filePath("independent-answers.qz")});
    ASSERT_EQ(score.Status, 0) << score.Err.toStdString();
    const QJsonObject result = Json(score.Out);
    // The score is 2.75 of 5, with two right, one wrong and one unanswered; the wrong one is the
    // matching question, scored -0.25.
    EXPECT_EQ(result["Score"].toDouble(), 2.75);
    EXPECT_EQ(result["MaxScore"].toDouble(), 5.0);
    EXPECT_EQ(result["CorrectCount"].toInt(), 2);
    EXPECT_EQ(result["InCorrectCount"].toInt(), 1);
    EXPECT_EQ(result["UnansweredCount"].toInt(), 1);
    const QJsonArray subjects = result["Subjects"].toArray();
    ASSERT_EQ(subjects.size(), 2);
    const QJsonObject matching = subjects[0].toObject()["Questions"].toArray()[1].toObject();
    EXPECT_EQ(matching["QResult"].toString(), "-");
    EXPECT_EQ(matching["Score"].toDouble(), -0.25);
    // Matching answers are compared in compact pair form: "1-1" against "1-12" makes the question
    // wrong even though "2-3" matches.
    EXPECT_EQ(matching["CompactTrueAnswer"].toString(), "1-12, 2-3");
    EXPECT_EQ(matching["CompactExaminerAnswer"].toString(), "1-1, 2-3");
    EXPECT_EQ(result["ExamParameters"].toObject()["Answer"].toString(), "1,0");
}
