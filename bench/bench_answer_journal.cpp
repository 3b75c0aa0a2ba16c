// The answer journal is written after every answer click, on the UI thread: it must not stall
// the window. Measured: encoding and atomically replacing the journal of a 500-question exam.
// Baselines: writing a file of the same size in place (the least any save costs), and a
// QSaveFile replace of it, which also forces the bytes to the disk (what the journal does not
// do: it would stall every click for milliseconds). The absolute times print as well; the
// journal should stay under 2 ms.
#include "AnswerJournal.h"
#include "BenchReport.h"
#include "ExamTree.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

constexpr int QuestionCount = 500;

std::unique_ptr<TExamTreeBase> AnsweredExam()
{
    auto exam = std::make_unique<TExamTreeBase>(true);
    for (int s = 0; s < 5; ++s) {
        auto& subject = exam->AddNew<TExamContainer>();
        for (int q = 0; q < QuestionCount / 5; ++q) {
            auto& doc = subject.AddNew<TExamDocument>();
            doc.SetQuestionType(qtChoice);
            doc.SetAnswerType(atAlphabet);
            doc.SetDescriptionForm(dfHorizontal);
            doc.SetNumberOfBloks(2);
            doc.Body().AddPage(std::make_unique<TPage>());
            QString answer(10, u' ');
            answer[(s + q) % 10] = QChar(u'A' + (s + q) % 10 % 5);
            doc.SetExamineeAnswer(answer);
        }
    }
    return exam;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

void JournalWrite(benchmark::State& state)
{
    const auto exam = AnsweredExam();
    TAnswerJournal journal(Folder().filePath("1.poljournal"));
    for (auto _ : state) {
        if (!journal.Write(*exam))
            state.SkipWithError("cannot write the journal");
    }
    state.counters["bytes"] = double(TAnswerJournal::Encode(*exam).size());
}

void AtomicFileReplace(benchmark::State& state)
{
    const QByteArray bytes(TAnswerJournal::Encode(*AnsweredExam()).size(), 'x');
    const QString name = Folder().filePath("plain.bin");
    for (auto _ : state) {
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.flush() || !file.commit())
            state.SkipWithError("cannot write");
    }
}

void PlainFileWrite(benchmark::State& state)
{
    const QByteArray bytes(TAnswerJournal::Encode(*AnsweredExam()).size(), 'x');
    const QString name = Folder().filePath("plain-in-place.bin");
    for (auto _ : state) {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size() || !file.flush())
            state.SkipWithError("cannot write");
    }
}

void JournalEncode(benchmark::State& state)
{
    const auto exam = AnsweredExam();
    for (auto _ : state)
        benchmark::DoNotOptimize(TAnswerJournal::Encode(*exam));
}

BENCHMARK(JournalWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(AtomicFileReplace)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainFileWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(JournalEncode)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatios(
        argc, argv,
        {{"JournalWrite", "PlainFileWrite", 2.0}, {"JournalWrite", "AtomicFileReplace", 0}});
}
