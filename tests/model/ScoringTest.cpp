/*
 * Checks how documents accept answers, score them and compact them, and how containers add scores
 * up, shuffle questions and rebuild a station's order. MakeQuestion sets question type, answer
 * type, sizes and key in that order, because setters reset the key on change. Parameterized tables
 * drive answer validation and per-question scoring. The later cases use AddChoiceSubject and
 * MakeRichTree trees, MakeAnswerable, TExamRandom seeding, and the compact-answer round trip
 * between a station and an organizer.
 */
#include "CompactAnswers.h"
#include "ExamRandom.h"
#include "ExamTree.h"
#include "TreeFixtures.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <set>

namespace {

TExamDocument& Doc(TExamContainer& container, int index)
{
    // The caller must know the node at index is a document; the cast is not checked.
    return static_cast<TExamDocument&>(container.Node(index));
}

std::unique_ptr<TExamDocument> MakeQuestion(TQuestionType type, TAnswerType answerType,
                                            int variants, int blocks, const QString& key)
{
    auto doc = std::make_unique<TExamDocument>();
    doc->SetQuestionType(type);
    doc->SetAnswerType(answerType);
    doc->SetNumberOfVariants(quint8(variants));
    doc->SetNumberOfBloks(quint8(blocks));
    // The key is set last because each earlier setter can reset it; SetReady makes the question
    // count in scoring.
    doc->SetKey(key);
    doc->SetReady(true);
    return doc;
}

// One row per case: a question shape, the text to write, and whether both the key and the answer
// setters must take it.
struct AnswerCase
{
    const char* name;
    TQuestionType type;
    TAnswerType answerType;
    int variants, blocks;
    const char* written;
    bool accepted;
};

class AnswerValidation : public testing::TestWithParam<AnswerCase>
{
};

// The key and the examinee's answer pass the same checks.
TEST_P(AnswerValidation, AcceptsOnlyWellFormedAnswers)
{
    // The true answer is preset to blanks through AssignRecord, so a rejected text must leave
    // those blanks in place.
    const AnswerCase& c = GetParam();
    TExamDocument doc;
    doc.SetQuestionType(c.type);
    doc.SetAnswerType(c.answerType);
    doc.SetNumberOfVariants(quint8(c.variants));
    doc.SetNumberOfBloks(quint8(c.blocks));
    doc.AssignRecord([&] {
        TDocumentRecord r = doc.Record();
        // Blanks of variants times blocks, e.g. five for a one-block, five-variant choice.
        r.TrueAnswer = QString(c.variants * c.blocks, u' ');
        return r;
    }());
    const QString written = QString::fromUtf8(c.written);
    const QString before = doc.ExamineeAnswer();
    doc.SetExamineeAnswer(written);
    // A rejected text is dropped silently; the setter keeps the previous value and does not throw.
    EXPECT_EQ(doc.ExamineeAnswer(), c.accepted ? written : before);
    EXPECT_EQ(doc.Key(), before) << "the examinee's answer never writes the key";
    doc.SetKey(written);
    EXPECT_EQ(doc.Key(), c.accepted ? written : before);
}

// For a choice, the text must match the key length and hold exactly one capital letter within the
// range. A matching question may mark several, and questions without a question or answer type are
// not checked.
const AnswerCase answerCases[] = {
    {"choice_one_mark", qtChoice, atAlphabet, 5, 1, "  B  ", true},
    {"choice_shorter", qtChoice, atAlphabet, 5, 1, "A   ", false},
    {"choice_longer", qtChoice, atAlphabet, 5, 1, "A     ", false},
    {"choice_bad_letter", qtChoice, atAlphabet, 5, 1, "  X  ", false},
    {"choice_lowercase", qtChoice, atAlphabet, 5, 1, "  b  ", false},
    {"choice_two_marks", qtChoice, atAlphabet, 5, 1, "AB   ", false},
    {"choice_digits", qtChoice, atDigit, 4, 2, "1    .  ", true},
    {"choice_letter_for_digit", qtChoice, atDigit, 4, 1, "A   ", false},
    {"matching_many_marks", qtMatching, atAlphabet, 3, 2, "AB  C ", true},
    {"matching_full", qtMatching, atDigit, 3, 1, "012", true},
    {"matching_bad", qtMatching, atDigit, 3, 1, "01x", false},
    {"no_type_unchecked", qtNone, atAlphabet, 3, 1, "x?z", true},
    {"no_answer_type_unchecked", qtChoice, atNone, 3, 1, "x?z", true},
};

INSTANTIATE_TEST_SUITE_P(Table, AnswerValidation, testing::ValuesIn(answerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Answer, SettingTheKeyBlanksTheExamineeAnswer)
{
    auto doc = MakeQuestion(qtChoice, atAlphabet, 5, 1, "  C  ");
    doc->SetExamineeAnswer(" B   ");
    doc->SetKey("A    ");
    EXPECT_EQ(doc->Key(), "A    ");
    // A new key blanks the stored examinee answer to the key's length.
    EXPECT_EQ(doc->ExaminerAnswer(), "     ");
}

TEST(Answer, ReadingTheExamineeAnswerFillsBlanksOnce)
{
    auto doc = MakeQuestion(qtChoice, atAlphabet, 5, 1, "  C  ");
    // An empty stored answer stands for a question never shown.
    doc->SetExaminerAnswerStored(QString());
    // Reading the examinee answer fills an empty stored answer with blanks of the key length and
    // keeps those blanks, as the next check shows.
    EXPECT_EQ(doc->ExamineeAnswer(), "     ");
    EXPECT_EQ(doc->ExaminerAnswer(), "     ");
    EXPECT_EQ(doc->Key(), "  C  ");
    // A blank answer is neither right nor wrong: its mark is a space.
    EXPECT_EQ(doc->QResult(), u' ');
}

struct ScoreCase
{
    const char* name;
    const char* examinee;
    bool ready;
    bool lead;
    QChar result;
    double score;
};

class Scoring : public testing::TestWithParam<ScoreCase>
{
};

TEST_P(Scoring, MarksAndPoints)
{
    const ScoreCase& c = GetParam();
    auto doc = MakeQuestion(qtChoice, atAlphabet, 5, 1, "  C  ");
    doc->SetReady(c.ready);
    doc->SetWrongRightLead(c.lead);
    doc->SetExaminerAnswerStored(QString::fromUtf8(c.examinee));
    // The mark is '+', '-' or ' ', and Score follows it. A not-ready question gives ' ' and 0 even
    // when answered correctly.
    EXPECT_EQ(doc->QResult(), c.result);
    EXPECT_DOUBLE_EQ(doc->Score(), c.score);
}

// With five variants and the penalty on, a wrong answer costs 0.25. Comparison is exact, so a
// lowercase letter or a shifted blank counts as wrong.
const ScoreCase scoreCases[] = {
    {"correct", "  C  ", true, false, u'+', 1.0},
    {"wrong", "  B  ", true, false, u'-', 0.0},
    {"wrong_with_penalty", "  B  ", true, true, u'-', -0.25},
    {"blank", "     ", true, true, u' ', 0.0},
    {"empty", "", true, true, u' ', 0.0},
    {"not_ready", "  C  ", false, true, u' ', 0.0},
    {"case_matters", "  c  ", true, false, u'-', 0.0},
    {"blanks_matter", " C   ", true, false, u'-', 0.0},
};

INSTANTIATE_TEST_SUITE_P(Table, Scoring, testing::ValuesIn(scoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Scoring, FactorsAndPenaltyCoefficient)
{
    auto doc = MakeQuestion(qtChoice, atAlphabet, 5, 1, "  C  ");
    doc->SetNumerator(3);
    doc->SetDenominator(2);
    doc->SetWrongRightLead(true);
    doc->SetWrongRightLeadCoef(3);
    doc->SetExaminerAnswerStored("  C  ");
    // A correct answer scores numerator over denominator: 3 / 2 = 1.5.
    EXPECT_DOUBLE_EQ(doc->Score(), 1.5);
    doc->SetExaminerAnswerStored("A    ");
    // A wrong answer with the penalty on costs that score divided by the coefficient: 1.5 / 3 =
    // 0.5.
    EXPECT_DOUBLE_EQ(doc->Score(), -0.5);
}

TEST(Compact, Forms)
{
    auto matching = MakeQuestion(qtMatching, atAlphabet, 3, 2, "AB  C ");
    // Matching keys are cut into blocks of the variant count and numbered. "AB  C " with three
    // variants gives "1-AB, 2-C", with blanks dropped.
    EXPECT_EQ(matching->CompactTrueAnswer(), "1-AB, 2-C");
    matching->SetExaminerAnswerStored("      ");
    EXPECT_EQ(matching->CompactExaminerAnswer(), "1-, 2-");
    auto choice = MakeQuestion(qtChoice, atAlphabet, 5, 1, "  C  ");
    EXPECT_EQ(choice->CompactTrueAnswer(), "C");
    // MakeQuestion's SetKey blanked the examinee answer, so a choice with no mark compacts to an
    // empty string.
    EXPECT_EQ(choice->CompactExaminerAnswer(), "");
}

TEST(Containers, CountsAndClampedScores)
{
    TExamTreeBase tree;
    auto& first = AddChoiceSubject(tree, "penalised", 2);
    auto& second = AddChoiceSubject(tree, "good", 4);
    // MakeAnswerable comes first so its preparation does not overwrite the answers stored below.
    tree.MakeAnswerable();
    Doc(first, 0).SetWrongRightLead(true);
    Doc(first, 0).SetExaminerAnswerStored("B    ");
    for (int i = 0; i < 3; ++i)
        Doc(second, i).SetExaminerAnswerStored("  C  ");
    Doc(second, 3).SetReady(false);
    Doc(second, 3).SetExaminerAnswerStored("  C  ");

    // The only answer in the first subject is wrong with a penalty, -0.25, and the subject's score
    // is clamped to 0.
    EXPECT_DOUBLE_EQ(first.Score(), 0.0);
    EXPECT_DOUBLE_EQ(second.Score(), 3.0);
    EXPECT_DOUBLE_EQ(tree.Score(), 3.0);
    // One mark per question in tree order: wrong and unanswered in the first subject, three right
    // and the not-ready one blank in the second.
    EXPECT_EQ(tree.QResultStr(), "- +++ ");
    EXPECT_EQ(tree.CorrectCount(), 3);
    EXPECT_EQ(tree.InCorrectCount(), 1);
    // Unanswered counts both the untouched question and the not-ready one, though the latter still
    // counts as answered.
    EXPECT_EQ(tree.UnansweredCount(), 2);
    EXPECT_EQ(tree.AnsweredCount(), 5); // the not-ready answer counts as answered
    // Six questions at one point each.
    EXPECT_DOUBLE_EQ(tree.MaxScore(), 6.0);
    EXPECT_EQ(tree.DocumentCount(), 6);
    EXPECT_EQ(tree.PredmetCount(), 2);
}

QStringList NamesOf(const TExamContainer& container)
{
    QStringList names;
    for (const auto& node : container.Nodes())
        names << node->Name();
    return names;
}

TEST(Mixing, MovesOnlyMovableQuestionsAndKeepsEveryNode)
{
    std::set<QStringList> orders;
    // Forty seeds each shuffle a subject holding a pinned question and a nested container.
    for (quint32 seed = 0; seed < 40; ++seed) {
        TExamTreeBase tree;
        auto& subject = tree.AddNew<TExamContainer>();
        subject.SetDoMix(true);
        for (const char* name : {"Q1", "Q2", "Q3", "Q4", "Q5"})
            subject.AddNew<TExamDocument>().SetName(name);
        Doc(subject, 1).SetMoveable(false);
        subject.AddNew<TExamContainer>().SetName("N");
        const TGUID pinned = subject.Node(1).GUID();
        TExamRandom::SetSeed(seed);
        subject.MakeMixer();
        const QStringList names = NamesOf(subject);
        // The unmovable Q2 stays at index 1 and the nested container N stays last; only documents
        // that may move trade places.
        EXPECT_EQ(names[1], "Q2");
        EXPECT_EQ(names[5], "N");
        EXPECT_EQ(subject.Node(1).GUID(), pinned);
        QStringList sorted = names;
        sorted.sort();
        EXPECT_EQ(sorted, QStringList({"N", "Q1", "Q2", "Q3", "Q4", "Q5"}));
        for (const auto& node : subject.Nodes())
            EXPECT_EQ(node->Parent(), &subject);
        orders.insert(names);
    }
    EXPECT_GT(orders.size(), 5u); // the clock reseeds every shuffle: orders vary

    TExamContainer still;
    for (const char* name : {"A", "B", "C"})
        still.AddNew<TExamDocument>().SetName(name);
    // Without SetDoMix, MakeMixer leaves the order as it was.
    still.MakeMixer();
    EXPECT_EQ(NamesOf(still), QStringList({"A", "B", "C"}));
}

TEST(Mixing, RootNumbersInBothModes)
{
    TExamTreeBase tree;
    AddChoiceSubject(tree, "S1", 3).SetDoMix(true);
    auto& second = AddChoiceSubject(tree, "S2", 2);
    second.AddNew<TExamContainer>().AddNew<TExamDocument>();
    // MakeMixer on the root renumbers questions as names, while subjects keep their own names.
    tree.MakeMixer();
    EXPECT_EQ(NamesOf(static_cast<TExamContainer&>(tree.Node(0))), QStringList({"1", "2", "3"}));
    EXPECT_EQ(NamesOf(second).mid(0, 2), QStringList({"1", "2"}));
    // With internal numbering, each subject starts at 1, and so does the document inside a nested
    // container.
    EXPECT_EQ(static_cast<TExamContainer&>(second.Node(2)).Node(0).Name(), "1");
    EXPECT_EQ(tree.Node(0).Name(), "S1");

    tree.SetSubjectInternalNumbering(false);
    // With internal numbering off, numbers run on across subjects, with no new MakeMixer call: the
    // second subject follows the first's three with 4 and 5, and its nested document gets 6.
    EXPECT_EQ(NamesOf(second).mid(0, 2), QStringList({"4", "5"}));
    EXPECT_EQ(static_cast<TExamContainer&>(second.Node(2)).Node(0).Name(), "6");
}

TEST(Mixing, ArrangedAsAnsweredFollowsTheShuffledStation)
{
    // The organizer's copy of a project is arranged as one station shuffled it: the same
    // order, so the same numbers, whatever the shuffle drew.
    for (quint32 seed = 0; seed < 10; ++seed) {
        // The station builds two shuffleable subjects with a pinned third question and a nested
        // container, and saves the unshuffled tree as the published bytes.
        TExamTreeBase station;
        for (const char* subject : {"S1", "S2"}) {
            auto& s = station.AddNew<TExamContainer>();
            s.SetName(subject);
            s.SetDoMix(true);
            for (int i = 0; i < 5; ++i)
                s.AddNew<TExamDocument>().SetName(QStringLiteral("%1-q%2").arg(subject).arg(i));
            Doc(s, 2).SetMoveable(false);
            s.AddNew<TExamContainer>().AddNew<TExamDocument>().SetName("nested");
        }
        const QByteArray published = TreeBytes(station);
        TExamRandom::SetSeed(seed);
        for (const auto& node : station.Nodes())
            static_cast<TExamContainer&>(*node).MakeMixer();
        TExamCompactAnswers record;
        // A record with an unknown GUID comes first, so arranging must skip entries that match no
        // question.
        record.Answers.append({TGUID::NewGUID(), "#"});
        station.MakeCompactAnswers(record);

        TExamTreeBase organizer;
        QBuffer buffer;
        buffer.setData(published);
        buffer.open(QIODevice::ReadOnly);
        organizer.ReadFromStream(buffer);
        // Arranging the published tree by the station's records must give the station's exact
        // bytes, names included, for every seed.
        organizer.ArrangeAsAnswered(record);
        EXPECT_EQ(TreeBytes(organizer), TreeBytes(station)) << "seed " << seed;
    }

    // A question without a record keeps its place; the others take the record's order.
    TExamTreeBase tree;
    auto& subject = tree.AddNew<TExamContainer>();
    for (const char* name : {"A", "B", "C", "D"})
        subject.AddNew<TExamDocument>().SetName(name);
    TExamCompactAnswers partial;
    // Records for D, A and C in that order; B has none.
    for (const int i : {3, 0, 2})
        partial.Answers.append({subject.Node(i).GUID(), " "});
    subject.ArrangeAsAnswered(partial);
    // B keeps index 1, and D, A, C fill the free slots 0, 2 and 3 in record order.
    EXPECT_EQ(NamesOf(subject), QStringList({"D", "B", "A", "C"}));
}

TEST(Answering, AnswerableAndCompactAnswersRoundTrip)
{
    auto tree = MakeRichTree();
    tree->MakeAnswerable();
    auto& subject = static_cast<TExamContainer&>(tree->Node(0));
    EXPECT_TRUE(Doc(subject, 0).Ready());
    // MakeAnswerable readies the shaped question with a page, but not the nested document.
    EXPECT_FALSE(
        static_cast<TExamDocument&>(static_cast<TExamContainer&>(subject.Node(2)).Node(0)).Ready());

    Doc(subject, 0).SetExamineeAnswer("  C  ");
    TExamCompactAnswers answers;
    tree->MakeCompactAnswers(answers);
    ASSERT_EQ(answers.Answers.size(), tree->DocumentCount());
    EXPECT_EQ(answers.Answers[0].Answer, "  C  ");
    // The second question has six variants, so its untouched answer compacts to six blanks.
    EXPECT_EQ(answers.Answers[1].Answer, "      "); // never answered: blanks

    auto other = MakeRichTree();
    TExamCompactAnswers shifted;
    // A foreign first record and a later duplicate for question 0 check that install matches by
    // GUID and that the first record for a GUID wins.
    shifted.Answers = {{TGUID::NewGUID(), "#"}};
    for (const auto& answer : answers.Answers)
        shifted.Answers.append(answer);
    shifted.Answers.append({answers.Answers[0].GUID, "B    "}); // a later duplicate is ignored
    tree->InstallCompactAnswers(shifted);
    EXPECT_EQ(Doc(subject, 0).ExaminerAnswer(), "  C  ");
    other->InstallCompactAnswers(shifted); // other GUIDs: nothing changes
    // MakeRichTree gives the second tree new GUIDs, so none of the records apply to it.
    EXPECT_EQ(Doc(static_cast<TExamContainer&>(other->Node(0)), 0).ExaminerAnswer(), "     ");
}

// A station's tree comes from a packed project, as downloaded or resumed: its compact answers
// are the examinee's, whatever the key says, and answering leaves the key alone.
TEST(Answering, CompactAnswersOfALoadedProjectNeverCarryTheKey)
{
    TExamTreeBase published;
    auto& keyed = AddChoiceSubject(published, "S", 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Doc(keyed, i).Key(), "  C  ");
    TExamTreeBase station;
    // The station loads the published tree from its zipped stream, as it would after a download.
    station.LoadFromStreamZip(published.SaveToStreamZip());
    station.MakeAnswerable();
    auto& subject = static_cast<TExamContainer&>(station.Node(0));
    Doc(subject, 1).SetExamineeAnswer("A    ");

    TExamCompactAnswers answers;
    station.MakeCompactAnswers(answers);
    ASSERT_EQ(answers.Answers.size(), 3);
    EXPECT_EQ(answers.Answers[0].Answer, "     ");
    EXPECT_EQ(answers.Answers[1].Answer, "A    ");
    // Unanswered questions send blanks, not the key's "C", even though the loaded tree holds the
    // key.
    EXPECT_EQ(answers.Answers[2].Answer, "     ");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Doc(subject, i).Key(), "  C  ");
    // Only the one answered question counts; the blank ones do not.
    EXPECT_EQ(station.AnsweredCount(), 1);
}

} // namespace
