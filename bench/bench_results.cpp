// pollaris-admin results: scoring 10,000 and 50,000 answer records of a 100-question exam one
// after another (read knowing the exam, installed in the order each examinee saw, totals
// counted) against the least any reader must do with them: a one-shot inflate of the same
// records into one reused buffer (libdeflate, as the scorer inflates; zlib's beside it).
// Aim: at most twice the inflate.
// The item analysis (pollaris-admin stats) scores the same records and collects every
// question's figures; the same aim.
#include "BenchReport.h"
#include "ItemAnalysis.h"
#include "ResultScorer.h"

#include <QRandomGenerator>
#include <algorithm>
#include <libdeflate.h>
#include <vector>
#include <zlib.h>

namespace {

// The records of the largest run; smaller runs take the first of them.
constexpr int Records = 50'000;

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
        QRandomGenerator random(5);
        for (int r = 0; r < Records; ++r) {
            TExamCompactAnswers answers;
            answers.Answers.append({TGUID::NewGUID(), QStringLiteral("0,1")});
            int q = 0;
            exam.ForEachDocument([&](const TExamDocument& doc) {
                answers.Answers.append({doc.GUID(), marks[(r + q++) % 4]});
            });
            // Every station shuffles its subjects' questions: each record has its own order.
            for (qsizetype s = 0; s < 4; ++s) {
                const auto first = answers.Answers.begin() + 1 + 25 * s;
                std::shuffle(first, first + 25, random);
            }
            f.Answers.push_back(answers.SaveToStreamZip());
        }
        return f;
    }();
    return fixture;
}

// The least any reader must do: inflate every record once, into one reused buffer.
void BM_InflateLibdeflate(benchmark::State& state)
{
    const TFixture& f = Fixture();
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<char> out(64 * 1024);
    for (auto _ : state) {
        size_t bytes = 0;
        for (qsizetype r = 0; r < state.range(0); ++r) {
            const QByteArray& record = f.Answers[size_t(r)];
            size_t size = 0;
            libdeflate_zlib_decompress(d, record.constData(), size_t(record.size()), out.data(),
                                       out.size(), &size);
            bytes += size;
        }
        benchmark::DoNotOptimize(bytes);
    }
    libdeflate_free_decompressor(d);
}

void BM_InflateZlib(benchmark::State& state)
{
    const TFixture& f = Fixture();
    std::vector<char> out(64 * 1024);
    for (auto _ : state) {
        size_t bytes = 0;
        for (qsizetype r = 0; r < state.range(0); ++r) {
            const QByteArray& record = f.Answers[size_t(r)];
            uLongf size = uLongf(out.size());
            uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(record.constData()), uLong(record.size()));
            bytes += size;
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_ScoreRecords(benchmark::State& state)
{
    const TFixture& f = Fixture();
    TResultScorer scorer(f.Project);
    for (auto _ : state) {
        double total = 0;
        for (qsizetype r = 0; r < state.range(0); ++r) {
            scorer.Install(f.Answers[size_t(r)]);
            // What a row of the report shows.
            total +=
                scorer.Score() + scorer.MaxScore() + scorer.CorrectCount() + scorer.QuestionCount();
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
        for (qsizetype r = 0; r < state.range(0); ++r) {
            scorer.Install(f.Answers[size_t(r)]);
            analysis.Add(scorer);
        }
        const TExamStats stats = analysis.Result();
        benchmark::DoNotOptimize(stats.Alpha);
    }
}

} // namespace

BENCHMARK(BM_InflateLibdeflate)->Arg(10'000)->Arg(Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateZlib)->Arg(10'000)->Arg(Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreRecords)->Arg(10'000)->Arg(Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemAnalysis)->Arg(10'000)->Arg(Records)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWithRatios(argc, argv,
                         {{"BM_ScoreRecords/10000", "BM_InflateLibdeflate/10000", 2.0},
                          {"BM_ItemAnalysis/10000", "BM_InflateLibdeflate/10000", 2.0},
                          {"BM_ScoreRecords/10000", "BM_InflateZlib/10000", 0},
                          {"BM_InflateZlib/10000", "BM_InflateLibdeflate/10000", 0},
                          {"BM_ScoreRecords/50000", "BM_InflateLibdeflate/50000", 2.0},
                          {"BM_ItemAnalysis/50000", "BM_InflateLibdeflate/50000", 2.0}});
}
