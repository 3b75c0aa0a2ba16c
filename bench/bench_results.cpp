// pollaris-admin results: scoring 10,000 answer records of a 100-question exam one after another
// (read knowing the exam, installed, totals counted) against the bare inflate of the same
// records. Aim: at most twice the inflate. The item analysis (pollaris-admin stats) scores the
// same records and collects every question's figures; it is measured against the same inflate.
#include "BenchReport.h"
#include "ItemAnalysis.h"
#include "ResultScorer.h"
#include "ZlibCodec.h"

#include <vector>

namespace {

constexpr int Records = 10'000;

struct TFixture
{
    QByteArray Project;
    std::vector<QByteArray> Answers;
};

const TFixture& Fixture()
{
    static const TFixture fixture = [] {
        TFixture f;
        TExamTreeBase exam(true);
        for (int s = 0; s < 4; ++s) {
            auto& subject = exam.AddNew<TExamContainer>();
            subject.SetName(QStringLiteral("Subject %1").arg(s + 1));
            for (int q = 0; q < 25; ++q) {
                TDocumentRecord record;
                record.QuestionType = qtChoice;
                record.AnswerType = atAlphabet;
                record.DescriptionForm = dfHorizontal;
                record.TrueAnswer = QStringLiteral("  C  ");
                record.Ready = true;
                auto& doc = subject.AddNew<TExamDocument>();
                doc.SetName(QString::number(q + 1));
                doc.AssignRecord(record);
            }
        }
        f.Project = exam.SaveToStreamZip();
        const QString marks[4] = {QStringLiteral("  C  "), QStringLiteral("A    "),
                                  QStringLiteral("     "), QStringLiteral("    E")};
        for (int r = 0; r < Records; ++r) {
            TExamCompactAnswers answers;
            answers.Answers.append({TGUID::NewGUID(), QStringLiteral("0,1")});
            int q = 0;
            exam.ForEachDocument([&](const TExamDocument& doc) {
                answers.Answers.append({doc.GUID(), marks[(r + q++) % 4]});
            });
            f.Answers.push_back(answers.SaveToStreamZip());
        }
        return f;
    }();
    return fixture;
}

void BM_BareInflate(benchmark::State& state)
{
    const TFixture& f = Fixture();
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (const QByteArray& record : f.Answers)
            bytes += ZInflate(record).size();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_ScoreRecords(benchmark::State& state)
{
    const TFixture& f = Fixture();
    TResultScorer scorer(f.Project);
    for (auto _ : state) {
        double total = 0;
        for (const QByteArray& record : f.Answers) {
            scorer.Install(record);
            TExamTreeBase& tree = scorer.Tree();
            // What a row of the report shows.
            total +=
                tree.Score() + scorer.MaxScore() + tree.CorrectCount() + scorer.QuestionCount();
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_ItemAnalysis(benchmark::State& state)
{
    const TFixture& f = Fixture();
    TResultScorer scorer(f.Project);
    for (auto _ : state) {
        TItemAnalysis analysis;
        for (const QByteArray& record : f.Answers) {
            scorer.Install(record);
            analysis.Add(scorer);
        }
        const TExamStats stats = analysis.Result();
        benchmark::DoNotOptimize(stats.Alpha);
    }
}

} // namespace

BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemAnalysis)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWithRatios(
        argc, argv,
        {{"BM_ScoreRecords", "BM_BareInflate", 2.0}, {"BM_ItemAnalysis", "BM_BareInflate", 0}});
}
