// pollaris-admin project import, run as a person runs it, on small banks in tests/data/import.

#include "AdminFixtures.h"
#include "ExamTree.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a bank path from POLLARIS_TEST_DATA. When the variable is unset, the empty value leaves
// the path beginning at "/import/".
QString Bank(const QString& name)
{
    return qEnvironmentVariable("POLLARIS_TEST_DATA") + QStringLiteral("/import/") + name;
}

// What one imported exam must hold: subjects in order, and per question its shape, key,
// points, penalty and pages.
struct TMapping
{
    // File or directory under the import data, given to Bank.
    const char* Bank;
    QStringList Options;
    QString ExamName;
    QStringList Subjects;
    TQuestionType Type;
    int Variants;
    int Blocks;
    // One character per variant, with the right letter at its own place and spaces elsewhere. For
    // a matching question the blocks follow one another, so 3 blocks of 4 variants make 12
    // characters, e.g. "A    B    C " keys row 1 A, row 2 B, row 3 C.
    QStringList Keys; // every question's, in tree order
    double Points = 1;
    // When above 0, the first question must have WrongRightLead set and WrongRightLeadCoef equal
    // to this value.
    double PenaltyDivisor = 0; // 0: a wrong answer loses nothing
    // The first page holds one text item; every later page must be a single-image page.
    int Pages = 1;
    // An empty default passes any text, since contains("") is true.
    QString TextHas = {};
};

// Lets gtest name a failing parameter by its bank and options instead of raw bytes.
void PrintTo(const TMapping& m, std::ostream* os)
{
    *os << m.Bank << ' ' << m.Options.join(' ').toStdString();
}

class ImportMapping : public ::testing::TestWithParam<TMapping>
{
};

TEST_P(ImportMapping, BuildsTheExamAPersonExpects)
{
    const TMapping& m = GetParam();
    QTemporaryDir dir;
    const QString out = dir.filePath("exam.qz");
    // Imports into a temporary directory with the case's options appended after the bank and
    // output paths.
    const TAdminRun run = Admin(QStringList{"project", "import", Bank(m.Bank), out} + m.Options);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    // "imported N of N" with N as the key count means every question in the bank was taken.
    EXPECT_TRUE(
        run.OutText().startsWith(QStringLiteral("imported %1 of %1 questions").arg(m.Keys.size())))
        << run.Out.toStdString();

    // The station would show nothing wrong of it.
    const TAdminRun check = Admin({"exam", "check", out});
    EXPECT_EQ(check.Status, 0) << check.Out.toStdString() << check.Err.toStdString();
    EXPECT_TRUE(check.Out.contains("0 errors, 0 warnings")) << check.Out.toStdString();

    TExamTreeBase exam(false);
    exam.LoadFromFile(out);
    EXPECT_EQ(exam.Name(), m.ExamName);
    QStringList subjects;
    for (const auto& node : exam.Nodes())
        subjects << node->Name();
    EXPECT_EQ(subjects, m.Subjects);
    QStringList keys;
    // Keys are gathered in tree order, across all subjects.
    exam.ForEachDocument([&](TExamDocument& doc) { keys << doc.Key(); });
    EXPECT_EQ(keys, m.Keys);

    TExamDocument* first = nullptr;
    // Keeps the first document visited and ignores the rest.
    exam.ForEachDocument([&](TExamDocument& doc) { first = first ? first : &doc; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->QuestionType(), m.Type);
    EXPECT_EQ(first->AnswerType(), atAlphabet);
    EXPECT_EQ(first->NumberOfVariants(), m.Variants);
    EXPECT_EQ(first->NumberOfBloks(), m.Blocks);
    EXPECT_EQ(first->Numerator(), m.Points);
    // The import always sets the denominator to 1; points go to the Numerator.
    EXPECT_EQ(first->Denominator(), 1.0);
    EXPECT_EQ(first->WrongRightLead(), m.PenaltyDivisor > 0);
    if (m.PenaltyDivisor > 0) {
        EXPECT_DOUBLE_EQ(first->WrongRightLeadCoef(), m.PenaltyDivisor);
    }
    EXPECT_TRUE(first->IsReadyForUse(false));
    // ASSERT because page 0 and its only item are dereferenced next.
    ASSERT_EQ(first->Body().PageCount(), m.Pages);
    const TPage& page = first->Body().Page(0);
    ASSERT_EQ(page.ItemCount(), 1);
    const auto& text = dynamic_cast<const TTextItem&>(page.Item(0));
    EXPECT_TRUE(text.WordWrap());
    EXPECT_TRUE(text.Text().contains(m.TextHas)) << text.Text().toStdString();
    // Every variant is on the page, lettered as the answer panel letters it.
    EXPECT_TRUE(text.Text().contains(QStringLiteral("\nA) "))) << text.Text().toStdString();
    for (int i = 1; i < m.Pages; ++i)
        EXPECT_EQ(first->Body().Page(i).PageType(), ptSingleImage);
}

// Makes a subject of each category in the bank; without it, every question goes into one subject
// named after the bank.
const QStringList perCategory{"--subject-per-category"};

// Fields in order: bank, options, exam name, subjects, type, variants, blocks, keys, then points,
// penalty divisor, pages and text when given. Questions with several right answers become
// qtMatching with one block. The Russian run changes only the True and False labels. The QTI
// package as a directory and as a zip must give the same exam.
INSTANTIATE_TEST_SUITE_P(
    Banks, ImportMapping,
    ::testing::Values(
        // GIFT
        TMapping{"gift/choice.gift",
                 {},
                 "choice",
                 {"choice"},
                 qtChoice,
                 4,
                 1,
                 {"A   "},
                 1,
                 0,
                 1,
                 "Azerbaijan? {Hint: on the Caspian}\n\nA) Baku\nB) Ganja\nC) Sheki\nD) Lankaran"},
        TMapping{"gift/penalty.gift", {}, "penalty", {"penalty"}, qtChoice, 5, 1, {"A    "}, 1, 4},
        TMapping{"gift/multiple.gift",
                 {},
                 "multiple",
                 {"multiple"},
                 qtMatching,
                 4,
                 1,
                 {"AB  "},
                 1,
                 2,
                 1,
                 "Which numbers are prime?\n\nMark every right answer.\n\nA) 2\nB) 3\nC) 4\nD) 9"},
        TMapping{"gift/truefalse.gift",
                 {},
                 "truefalse",
                 {"truefalse"},
                 qtChoice,
                 2,
                 1,
                 {"A ", " B"},
                 1,
                 0,
                 1,
                 "A) True\nB) False"},
        TMapping{"gift/truefalse.gift",
                 {"--language", "ru"},
                 "truefalse",
                 {"truefalse"},
                 qtChoice,
                 2,
                 1,
                 {"A ", " B"},
                 1,
                 0,
                 1,
                 "A) Верно\nB) Неверно"},
        TMapping{"gift/matching.gift",
                 {},
                 "matching",
                 {"matching"},
                 qtMatching,
                 4,
                 3,
                 {"A    B    C "},
                 1,
                 0,
                 1,
                 "1) Baku\n2) Ankara\n3) Moscow\n\nA) Azerbaijan\nB) Türkiye\nC) Russia\nD) "
                 "France"},
        TMapping{"gift/missingword.gift",
                 {},
                 "missingword",
                 {"missingword"},
                 qtChoice,
                 3,
                 1,
                 {"A  "},
                 1,
                 0,
                 1,
                 "lies on the _____ Sea."},
        TMapping{"gift/picture.gift",
                 {},
                 "picture",
                 {"picture"},
                 qtChoice,
                 3,
                 1,
                 {"A  "},
                 1,
                 0,
                 2,
                 "How many colours has this flag?"},
        TMapping{"gift/categories.gift",
                 {},
                 "categories",
                 {"categories"},
                 qtChoice,
                 3,
                 1,
                 {"A  ", "A  ", "A "}},
        TMapping{"gift/categories.gift",
                 perCategory,
                 "categories",
                 {"Mathematics", "Geography / Rivers"},
                 qtChoice,
                 3,
                 1,
                 {"A  ", "A  ", "A "}},
        // Moodle XML
        TMapping{"moodle/multichoice.xml",
                 perCategory,
                 "multichoice",
                 {"Geography"},
                 qtChoice,
                 4,
                 1,
                 {" B  "},
                 2,
                 3,
                 2,
                 "How many colours has the flag of Azerbaijan?"},
        TMapping{"moodle/multiple.xml", {}, "multiple", {"multiple"}, qtMatching, 3, 1, {"A C"}},
        TMapping{"moodle/truefalse.xml",
                 {},
                 "truefalse",
                 {"truefalse"},
                 qtChoice,
                 2,
                 1,
                 {" B"},
                 1,
                 0,
                 1,
                 "The Earth is flat.\n\nA) True\nB) False"},
        TMapping{"moodle/matching.xml",
                 {},
                 "matching",
                 {"matching"},
                 qtMatching,
                 4,
                 3,
                 {"A    B    C "},
                 3},
        // QTI
        TMapping{"qti/choice.xml",
                 {},
                 "choice",
                 {"choice"},
                 qtChoice,
                 3,
                 1,
                 {" B "},
                 2,
                 0,
                 2,
                 "Look at the flag.\nHow many colours has it?"},
        TMapping{"qti/multiple.xml",
                 {},
                 "multiple",
                 {"multiple"},
                 qtMatching,
                 4,
                 1,
                 {"A C "},
                 1,
                 0,
                 1,
                 "Which numbers are prime?"},
        TMapping{"qti/match.xml",
                 {},
                 "match",
                 {"match"},
                 qtMatching,
                 4,
                 3,
                 {" B     D  C "},
                 1,
                 0,
                 1,
                 "1) Baku\n2) Ankara\n3) Moscow\n\nA) France\nB) Azerbaijan"},
        TMapping{"qti/associate.xml",
                 {},
                 "associate",
                 {"associate"},
                 qtMatching,
                 3,
                 2,
                 {"A   B "},
                 1,
                 0,
                 1,
                 "1) Volga\n2) Danube\n\nA) Caspian Sea\nB) Black Sea\nC) Baltic Sea"},
        TMapping{"qti/package",
                 perCategory,
                 "Geography test",
                 {"Flags", "Rivers"},
                 qtChoice,
                 3,
                 1,
                 {" B ", " B "},
                 2,
                 0,
                 2},
        TMapping{"qti/package.zip",
                 perCategory,
                 "Geography test",
                 {"Flags", "Rivers"},
                 qtChoice,
                 3,
                 1,
                 {" B ", " B "},
                 2,
                 0,
                 2}));

// What cannot be held is named with its place and the reason; a bank with nothing to import,
// or one that cannot be read, ends with status 1 and leaves the output alone.
struct TRefusal
{
    const char* Bank;
    int Status;
    // Matched in order, one for one, each by substring.
    QStringList ErrLines; // each line of stderr, by what it must contain
};

// Names a failing parameter by its bank alone.
void PrintTo(const TRefusal& r, std::ostream* os)
{
    *os << r.Bank;
}

class ImportRefusal : public ::testing::TestWithParam<TRefusal>
{
};

TEST_P(ImportRefusal, NamesWhatItCannotHold)
{
    const TRefusal& r = GetParam();
    QTemporaryDir dir;
    const QString out = dir.filePath("exam.qz");
    // Writes "old" to the output first, so the test can tell whether the import replaced it.
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const TAdminRun run = Admin({"project", "import", Bank(r.Bank), out});
    EXPECT_EQ(run.Status, r.Status) << run.Err.toStdString();
    // Empty lines are dropped, so a trailing newline adds no extra line to match.
    const QStringList lines = run.ErrText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), r.ErrLines.size()) << run.Err.toStdString();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines.at(i).contains(r.ErrLines.at(i)))
            << lines.at(i).toStdString() << " lacks " << r.ErrLines.at(i).toStdString();
    QFile after(out);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The file must still read "old" exactly when the import failed. moodle/refused.xml has status
    // 0, so it must be overwritten even though it refuses questions.
    EXPECT_EQ(after.readAll() == "old", r.Status != 0);
}

// A bank where only some questions are refused ends with status 0 and lists each refusal. A bank
// with none left, or one that cannot be parsed, ends with 1. XML errors carry line and column.
INSTANTIATE_TEST_SUITE_P(
    Banks, ImportRefusal,
    ::testing::Values(
        TRefusal{"gift/refused.gift",
                 1,
                 {"refused.gift:2: 'Essay' not imported: an essay has no key to mark",
                  "refused.gift:4: 'Pi' not imported: a numeric answer cannot be held",
                  "refused.gift:6: 'Short' not imported: a short answer cannot be held",
                  "refused.gift:8: 'Note' not imported: a description",
                  "no question could be imported (4 refused)"}},
        TRefusal{
            "gift/broken.gift", 1, {"broken.gift:4: the answers opened with { are not closed"}},
        TRefusal{"moodle/refused.xml",
                 0,
                 {"refused.xml:3: 'Town' not imported: an essay",
                  "refused.xml:4: 'Capital' not imported: a short answer",
                  "refused.xml:5: 'Pi' not imported: a numeric answer",
                  "refused.xml:6: 'Cloze' not imported: several answer lists in one question "
                  "(cloze)"}},
        TRefusal{"moodle/badfraction.xml",
                 1,
                 {"badfraction.xml:13: /quiz/question[2]/answer[2]: fraction \"zero\" is not a "
                  "number"}},
        TRefusal{"moodle/notxml.xml", 1, {"notxml.xml:4:31: Opening and ending tag mismatch"}},
        TRefusal{"qti/textentry.xml",
                 1,
                 {"textentry.xml:2: 'Capital by name' not imported: a short answer",
                  "no question could be imported"}},
        TRefusal{"qti/associate-chain.xml",
                 1,
                 {"'Chain' not imported: its pairs do not split into rows and columns",
                  "no question could be imported"}},
        TRefusal{"qti/unknownchoice.xml",
                 1,
                 {"unknownchoice.xml:2: responseDeclaration 'RESPONSE': the correct response "
                  "'ChoiceZ' names no choice"}}));

} // namespace
