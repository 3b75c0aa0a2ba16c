// pollaris-admin exam check: what the station would show wrong of a project, run on projects
// built from JSON with one fault each.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Holds the result of one run with the output decoded as UTF-8.
struct TCheck
{
    int Status = -1;
    QString Out;
    QString Err;
};

class ExamCheck : public ::testing::Test
{
protected:
    // Unlike RunProgram, it returns exitCode even after a crash and keeps standard error
    // unfiltered.
    TCheck Run(const QStringList& args)
    {
        QProcess process;
        process.start(QStringLiteral(POLLARIS_ADMIN), args);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Builds the project of a JSON text and checks it.
    TCheck Check(const QJsonObject& project)
    {
        // Each call overwrites the same exam.json and exam.qz, so checks made in a loop reuse the
        // two files; a failed build is reported and the check still runs on whatever package is
        // there.
        const QString json = fDir.filePath(QStringLiteral("exam.json"));
        QFile file(json);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(project).toJson());
        file.close();
        const QString packed = fDir.filePath(QStringLiteral("exam.qz"));
        const TCheck build = Run({"project", "build", json, packed});
        EXPECT_EQ(build.Status, 0) << build.Err.toStdString();
        return Run({"exam", "check", packed});
    }

    // The temporary directory is removed together with the fixture, after each test.
    QTemporaryDir fDir;
};

// A page holding a single text item.
QJsonObject TextPage(const QString& text)
{
    return {{"Items", QJsonArray{QJsonObject{{"ItemType", "itText"}, {"Text", text}}}}};
}

// One subject with one choice question (A to E, key C) on one text page: nothing to find.
QJsonObject CleanExam()
{
    // Variants A to E in one block take a key of 5 characters; "  C  " marks C in place 3, the
    // place of variant C.
    const QJsonObject question{{"QuestionType", "qtChoice"},
                               {"AnswerType", "atAlphabet"},
                               {"DescriptionForm", "dfHorizontal"},
                               {"NumberOfVariants", 5},
                               {"NumberOfBloks", 1},
                               {"TrueAnswer", "  C  "},
                               {"Body", QJsonObject{{"Pages", QJsonArray{TextPage("2 + 2?")}}}}};
    const QJsonObject subject{{"Name", "Tarix"}, {"Nodes", QJsonArray{question}}};
    return {{"Name", "Exam"}, {"Nodes", QJsonArray{subject}}};
}

// Edits the first question of the clean exam.
QJsonObject WithQuestion(const std::function<void(QJsonObject&)>& edit)
{
    // toObject returns copies, so the edited question has to be written back into its subject and
    // the subject into the exam.
    QJsonObject exam = CleanExam();
    QJsonObject subject = exam["Nodes"][0].toObject();
    QJsonObject question = subject["Nodes"][0].toObject();
    edit(question);
    subject["Nodes"] = QJsonArray{question};
    exam["Nodes"] = QJsonArray{subject};
    return exam;
}

QJsonObject WithPages(const QJsonArray& pages)
{
    // An empty array gives a question with no page.
    return WithQuestion([&pages](QJsonObject& q) { q["Body"] = QJsonObject{{"Pages", pages}}; });
}

QJsonObject WithKey(const QString& key, const QString& type = "qtChoice")
{
    // The lambda runs before WithQuestion returns, so capturing key and type by reference is
    // enough.
    return WithQuestion([&](QJsonObject& q) {
        q["TrueAnswer"] = key;
        q["QuestionType"] = type;
    });
}

} // namespace

// The clean exam must produce the zero summary and nothing else.
TEST_F(ExamCheck, ACleanProjectPasses)
{
    const TCheck clean = Check(CleanExam());
    EXPECT_EQ(clean.Status, 0) << clean.Out.toStdString();
    EXPECT_EQ(clean.Out, "0 errors, 0 warnings\n");
}

TEST_F(ExamCheck, EachFaultIsNamedWithItsSubjectAndQuestion)
{
    // Every fault in the clean exam's only question is reported with this prefix, which names the
    // subject and the question number that project show takes.
    const QString where = "Subject \"Tarix\", question 1 (project show --question 1)";
    // Image content that the check is expected to reject as not being a readable image.
    const QJsonObject image{{"ItemType", "itImage"}, {"Content", "bm90IGFuIGltYWdl"}};
    const struct
    {
        const char* What;
        QJsonObject Project;
        QString Line;
    } cases[] = {
        {"several marks in a choice key", WithKey("A C E"),
         "error: " + where +
             ": the key marks A, C, E, but a choice question takes one mark per "
             "block, so no answer can be correct"},
        {"no key", WithKey("     "), "error: " + where + ": has no key"},
        {"a mark out of its place", WithKey("C    "),
         "error: " + where + ": the key holds \"C\" in the place of variant 1"},
        {"a key of the wrong length", WithKey("  C"),
         "error: " + where + ": has a key of 3 characters, but 5 variants in 1 blocks take 5"},
        {"a mark of no variant", WithKey("  X  "),
         "error: " + where + ": the key holds \"X\", which no variant"},
        {"no answer grid", WithQuestion([](QJsonObject& q) { q["DescriptionForm"] = "dfNone"; }),
         "error: " + where + ": has no question type, answer type or grid layout"},
        {"no page", WithPages({}), "error: " + where + ": has no page"},
        {"an empty page", WithPages({TextPage("one"), QJsonObject{}}),
         "error: " + where + ", page 2: is empty"},
        {"an empty text", WithPages({TextPage("  ")}), "error: " + where + ": shows an empty text"},
        {"a picture that is no image", WithPages({QJsonObject{{"Items", QJsonArray{image}}}}),
         "error: " + where + ": shows a picture that is not a readable image"},
        {"items after the first",
         WithPages({QJsonObject{
             {"Items",
              QJsonArray{QJsonObject{{"ItemType", "itText"}, {"Text", "shown"}}, image}}}}),
         "warning: " + where + ": has 2 items, but only its first (a text) is shown"},
    };
    // Each case only has to contain its line, so other reports in the same output do not fail it.
    for (const auto& c : cases) {
        const TCheck check = Check(c.Project);
        EXPECT_TRUE(check.Out.contains(c.Line)) << c.What << "\n" << check.Out.toStdString();
        // Any error gives status 1; a warning alone still gives 0.
        EXPECT_EQ(check.Status, c.Line.startsWith("error") ? 1 : 0) << c.What;
    }
    // A matching question takes several marks in a block.
    EXPECT_EQ(Check(WithKey("A C E", "qtMatching")).Status, 0);
}

// Checks faults that belong to the exam as a whole: the advert pages, subject names, GUIDs shared
// across subjects and the exam parameters.
TEST_F(ExamCheck, TheExamsOwnPartsAreChecked)
{
    // A second subject of a long name holds the same question, GUID and all; the advert page
    // is empty.
    QJsonObject exam = CleanExam();
    // The chained operator[] reads through QJsonValue, so this is a copy of the clean question.
    QJsonObject question = exam["Nodes"][0]["Nodes"][0].toObject();
    // Both subjects get this same question, so the GUID appears twice.
    question["GUID"] = "7a110001-0000-4000-8000-000000000001";
    const QString longName = "Ədəbiyyat və Azərbaycan dili: bədii mətnin təhlili";
    exam["Nodes"] = QJsonArray{QJsonObject{{"Name", "Tarix"}, {"Nodes", QJsonArray{question}}},
                               QJsonObject{{"Name", longName}, {"Nodes", QJsonArray{question}}}};
    exam["ExamAdvert"] = QJsonObject{{"Pages", QJsonArray{QJsonObject{}}}};
    exam["ExamProperties"] = QJsonArray{QJsonObject{{"Name", "Group"}, {"Strings", QJsonArray{}}}};
    const TCheck check = Check(exam);
    EXPECT_EQ(check.Status, 1);
    const QString subject = "Subject \"" + longName + "\"";
    // Within its subject the copy is question 1, but project show counts questions over the whole
    // exam, so it is question 2. The advert page and the shared GUID are the 2 errors; the long
    // name and the empty parameter are the 2 warnings.
    for (const QString& line :
         {QString("error: Advert page 1: is empty"),
          "warning: " + subject + ": has a name longer than the question list shows",
          "error: " + subject +
              ", question 1 (project show --question 2): has the GUID "
              "7a110001-0000-4000-8000-000000000001 of another question",
          QString("warning: Exam parameter 1 \"Group\": has no values"),
          QString("2 errors, 2 warnings")})
        EXPECT_TRUE(check.Out.contains(line)) << line.toStdString() << "\n"
                                              << check.Out.toStdString();
}
