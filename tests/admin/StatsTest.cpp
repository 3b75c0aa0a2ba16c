// The item analysis and its pictures on exams made in code, where every figure can be worked
// out by hand.

#include "AdminFixtures.h"
#include "CompactAnswers.h"
#include "ItemAnalysis.h"
#include "PollarisError.h"
#include "ScoreHistogram.h"
#include "StatsReport.h"
#include "TestApplication.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// An exam of `count` choice questions with two variants, keyed A, each worth `points`.
std::unique_ptr<TExamTreeBase> TwoVariantExam(int count, double points = 1)
{
    auto exam = std::make_unique<TExamTreeBase>(false);
    auto& subject = exam->AddNew<TExamContainer>(true);
    subject.SetName("Subject");
    for (int i = 0; i < count; ++i) {
        auto& doc = subject.AddNew<TExamDocument>(false);
        doc.SetGUID(TestGUID(i + 1));
        doc.SetName(QString::number(i + 1));
        doc.SetQuestionType(qtChoice);
        doc.SetAnswerType(atAlphabet);
        doc.SetNumberOfVariants(2);
        doc.SetNumerator(points);
        doc.SetKey("A ");
    }
    return exam;
}

// Scores one answer record per string of answers, as `stats` does: 'A' right, 'B' wrong, ' '
// unanswered per question.
TExamStats Analyse(TExamTreeBase& exam, const QStringList& examinees)
{
    TResultScorer scorer(exam.SaveToStreamZip());
    TItemAnalysis analysis;
    for (const QString& answers : examinees) {
        TExamCompactAnswers record;
        record.Answers.append({TestGUID(1000), QStringLiteral("#")});
        int i = 0;
        exam.ForEachDocument([&](TExamDocument& doc) {
            const QChar mark = answers.at(i++);
            record.Answers.append({doc.GUID(), mark == u'A'   ? QStringLiteral("A ")
                                               : mark == u'B' ? QStringLiteral(" B")
                                                              : QStringLiteral("  ")});
        });
        scorer.Install(record.SaveToStreamZip());
        analysis.Add(scorer);
    }
    return analysis.Result();
}

TEST(ItemAnalysis, FiguresOfASmallExamAsWorkedOutByHand)
{
    auto exam = TwoVariantExam(3);
    // Scores 2, 2, 1, 0, 1. Question 3 is right only for a weak examinee: its key looks wrong.
    const TExamStats stats = Analyse(*exam, {"AAB", "AAB", "ABB", "BBB", "BBA"});
    EXPECT_EQ(stats.Examinees, 5);
    EXPECT_DOUBLE_EQ(stats.Mean, 1.2);
    EXPECT_DOUBLE_EQ(stats.Median, 1);
    EXPECT_NEAR(stats.StandardDeviation, std::sqrt(0.7), 1e-12);
    ASSERT_EQ(stats.Items.size(), 3);
    EXPECT_DOUBLE_EQ(stats.Items[0].Facility, 0.6);
    EXPECT_DOUBLE_EQ(stats.Items[2].Facility, 0.2);
    EXPECT_GT(stats.Items[0].Discrimination, 0);
    EXPECT_LT(stats.Items[2].Discrimination, 0);
    ASSERT_EQ(stats.Items[2].Flags.size(), 1);
    EXPECT_TRUE(stats.Items[2].Flags[0].contains("negative discrimination"));
    EXPECT_TRUE(stats.Items[0].Flags.isEmpty());
    EXPECT_TRUE(stats.Items[1].Flags.isEmpty());
    EXPECT_EQ(stats.Items[1].Chosen, (QList<QList<int>>{{2, 3}}));
    // The best and the weakest 27 % of five are one each: the best has question 1 right, the
    // weakest not.
    EXPECT_DOUBLE_EQ(stats.Items[0].UpperLower, 1.0);
}

TEST(ItemAnalysis, WhatCannotBeComputedIsNaNNotZero)
{
    auto exam = TwoVariantExam(2);
    const TExamStats one = Analyse(*exam, {"AB"});
    EXPECT_TRUE(std::isnan(one.StandardDeviation));
    EXPECT_TRUE(std::isnan(one.Alpha));
    EXPECT_TRUE(std::isnan(one.Items[0].Discrimination));
    EXPECT_EQ(StatsNumber(one.Alpha), "-");
    // Everybody right and nobody right: flagged as too easy and as a key to check.
    const TExamStats all = Analyse(*exam, {"AB", "A ", "AB", "AB"});
    EXPECT_TRUE(all.Items[0].Flags.join(' ').contains("nearly everybody right"));
    EXPECT_TRUE(all.Items[1].Flags.join(' ').contains("nearly nobody right"));
    EXPECT_DOUBLE_EQ(all.Items[1].UnansweredShare, 0.25);
}

// The exams the scorer is tried on: two shuffled subjects of six questions, as plain as
// stations see them, or with thirds and sevenths of points and penalties for wrong answers (whose
// totals depend on the order they are added in, and go below 0), or with a question beside a
// subject of its own inside a subject.
enum class TLayout
{
    Plain,
    Fractions,
    Mixed
};

std::unique_ptr<TExamTreeBase> ScorerExam(TLayout layout)
{
    auto exam = std::make_unique<TExamTreeBase>(false);
    int n = 0;
    for (int s = 0; s < 2; ++s) {
        auto& subject = exam->AddNew<TExamContainer>(true);
        subject.SetName(QStringLiteral("Subject %1").arg(s + 1));
        subject.SetDoMix(true);
        TExamContainer* inner = nullptr;
        if (layout == TLayout::Mixed && s == 1) {
            inner = &subject.AddNew<TExamContainer>(true);
            inner->SetName(QStringLiteral("Part"));
        }
        for (int q = 0; q < 6; ++q) {
            auto& doc = (inner && q >= 3 ? *inner : subject).AddNew<TExamDocument>(false);
            doc.SetGUID(TestGUID(++n));
            doc.SetName(QStringLiteral("Q%1").arg(n));
            doc.SetQuestionType(qtChoice);
            doc.SetAnswerType(atAlphabet);
            doc.SetNumberOfVariants(3);
            doc.SetKey(q % 2 ? "B  " : "  C");
            if (layout == TLayout::Fractions) {
                doc.SetDenominator(q % 2 ? 3 : 7);
                doc.SetWrongRightLead(s == 1);
                doc.SetWrongRightLeadCoef(0.3);
            }
        }
    }
    return exam;
}

// Every record scored one after another reads as it would alone, installed in a fresh tree with
// blank answers: the order each examinee saw, the numbers, the answers and the totals (to the
// last bit), with nothing of the record before (shared answer texts, a damaged record, a
// question left blank, a question without an entry, which keeps its place in the project).
TEST(ResultScorer, EveryRecordScoresAsItWouldAlone)
{
    for (const TLayout layout : {TLayout::Plain, TLayout::Fractions, TLayout::Mixed}) {
        SCOPED_TRACE(int(layout));
        const auto exam = ScorerExam(layout);
        const QByteArray project = exam->SaveToStreamZip();
        TResultScorer scorer(project);

        const QString marks[] = {"B  ", "  C", " B ", "   ", "B  "};
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE(r);
            QByteArray packed;
            if (r == 5) {
                packed = QByteArray("not a record");
            } else {
                // Subjects in their own order each time, questions reversed on odd records; the
                // tenth record has no entry for one question, but one of another exam instead.
                TExamCompactAnswers record;
                record.Answers.append({TestGUID(1000), QStringLiteral("0")});
                for (int s = 0; s < 2; ++s) {
                    for (int q = 0; q < 6; ++q) {
                        const int at = (r % 2) ? 5 - q : (q + r) % 6;
                        const int guid = r == 9 && s == 0 && at == 2 ? 2000 : s * 6 + at + 1;
                        record.Answers.append({TestGUID(guid), marks[(r + at + s) % 5]});
                    }
                }
                packed = record.SaveToStreamZip();
            }
            if (r == 5) {
                EXPECT_THROW(scorer.Install(packed), EPollarisError);
                scorer.Tree().ForEachDocument(
                    [](const TExamDocument& doc) { EXPECT_TRUE(doc.ExaminerAnswer().isEmpty()); });
                EXPECT_EQ(scorer.Score(), 0);
                EXPECT_EQ(scorer.CorrectCount(), 0);
                continue;
            }
            scorer.Install(packed);

            TExamTreeBase alone(false);
            alone.LoadFromStreamZip(project);
            alone.MakeAnswerable();
            alone.ForEachDocument([](TExamDocument& doc) { doc.SetExaminerAnswerStored({}); });
            const TAnswerRecord read = ReadAnswerRecord(packed, &alone);
            alone.InstallCompactAnswers(read.Answers);
            alone.ArrangeAsAnswered(read.Answers);
            alone.MakeNumbering(alone.SubjectInternalNumbering());

            // The totals come before the tree is asked for, which arranges it.
            EXPECT_EQ(scorer.Score(), alone.Score());
            EXPECT_EQ(scorer.CorrectCount(), alone.CorrectCount());
            QStringList outcomes, expectedOutcomes;
            for (size_t q = 0; q < scorer.ProjectQuestions().size(); ++q) {
                const auto& outcome = scorer.Outcome(q);
                outcomes << QString(outcome.Result) + QString::number(outcome.Score, 'g', 17) +
                                u'|' + *outcome.Answer;
            }
            exam->ForEachDocument([&](const TExamDocument& original) {
                alone.ForEachDocument([&](const TExamDocument& doc) {
                    if (doc.GUID() == original.GUID())
                        expectedOutcomes << QString(doc.QResult()) +
                                                QString::number(doc.Score(), 'g', 17) + u'|' +
                                                doc.ExaminerAnswer();
                });
            });
            EXPECT_EQ(outcomes, expectedOutcomes);

            QStringList got, expected;
            scorer.Tree().ForEachDocument([&](const TExamDocument& doc) {
                got << doc.GUID().ToString() + doc.Name() + u'|' + doc.ExaminerAnswer();
            });
            alone.ForEachDocument([&](const TExamDocument& doc) {
                expected << doc.GUID().ToString() + doc.Name() + u'|' + doc.ExaminerAnswer();
            });
            EXPECT_EQ(got, expected);
            EXPECT_EQ(scorer.Tree().Score(), alone.Score());
            EXPECT_EQ(scorer.Tree().CorrectCount(), alone.CorrectCount());
        }
    }
}

struct THistogramCase
{
    int Questions;
    double Points;
    QStringList Examinees;
    QList<double> From;
    QList<int> Counts;
};

class Histogram : public ::testing::TestWithParam<THistogramCase>
{
};

TEST_P(Histogram, BinsCoverEveryScoreOnce)
{
    const THistogramCase& c = GetParam();
    auto exam = TwoVariantExam(c.Questions, c.Points);
    const TExamStats stats = Analyse(*exam, c.Examinees);
    QList<double> from;
    QList<int> counts;
    for (const TScoreBin& bin : stats.Histogram) {
        from << bin.From;
        counts << bin.Count;
    }
    EXPECT_EQ(from, c.From);
    EXPECT_EQ(counts, c.Counts);
}

INSTANTIATE_TEST_SUITE_P(
    Exams, Histogram,
    ::testing::Values(
        // Whole points: a bin per score, the full marks included.
        THistogramCase{3, 1, {"AAA", "AAB", "BBB", "AAA"}, {0, 1, 2, 3}, {1, 0, 1, 2}},
        // 5 questions of 10 points: bins of 5 up to 50, the full marks in the last one.
        THistogramCase{5,
                       10,
                       {"AAAAA", "BBBBB", "ABBBB", "AABBB"},
                       {0, 5, 10, 15, 20, 25, 30, 35, 40, 45},
                       {1, 0, 1, 0, 1, 0, 0, 0, 0, 1}}));

TEST(ScoreHistogram, PaintsABarForEveryExamineeCountAndNoneForAnEmptyBin)
{
    EnsureTestApplication();
    TExamStats stats;
    stats.MaxScore = 2;
    stats.Histogram = {{0, 0, 3}, {1, 1, 0}, {2, 2, 1}};
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintScoreHistogram(painter, QRectF(0, 0, 300, 200), stats);
    painter.end();
    // Each bin is a third of the width; a bar's middle is near the bottom of the plot.
    const auto barAt = [&](int bin, int y) {
        return image.pixel(50 + 100 * bin, y) == HistogramBarColour;
    };
    EXPECT_TRUE(barAt(0, 140));
    EXPECT_TRUE(barAt(0, 60)); // the tallest bar reaches high
    EXPECT_FALSE(barAt(1, 140));
    EXPECT_TRUE(barAt(2, 140));
    EXPECT_FALSE(barAt(2, 60)); // a third of the tallest
}

TEST(StatsReport, ThePageEscapesNamesAndHoldsBothPictures)
{
    auto exam = TwoVariantExam(2);
    int i = 0;
    exam->ForEachDocument(
        [&](TExamDocument& doc) { doc.SetName(i++ == 0 ? "<b>bold</b> & co" : "2"); });
    const TExamStats stats = Analyse(*exam, {"AB", "AA", "BB"});
    TStatsSource source;
    source.Title = "Exam <script>";
    const QString html = QString::fromUtf8(StatsToHtml(stats, source));
    EXPECT_FALSE(html.contains("<script"));
    EXPECT_FALSE(html.contains("<b>bold"));
    EXPECT_TRUE(html.contains("&lt;b&gt;bold&lt;/b&gt; &amp; co"));
    EXPECT_EQ(html.count("<svg"), 2);
    EXPECT_EQ(html.count("<circle"), 2);
}

} // namespace
