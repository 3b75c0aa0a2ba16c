// The answer journal after every answer click of a 500-question exam, in wall time (its cost is
// waiting for the disk, not the processor), each with 5 repetitions and their spread:
// - JournalHandOver: what the window's thread spends per answer: encoding the journal and handing
//   it to the writer's thread (TJournalWriter::Post). Target: at most 2 ms.
// - JournalDurableWrite: what the writer's thread spends per write: TAnswerJournal::WriteEncoded
//   (write a temporary file, force it to the disk, rename it over the journal, force the folder).
//   Baseline MinimalDurableReplace: the same steps with bare POSIX calls on the same bytes, the
//   least a replace that survives a power cut costs. Target: at most 1.2 x the baseline.
// - UnforcedReplace: the same replace without forcing anything to the disk (what the journal did
//   on the window's thread before), to show what forcing costs.
// The load average of the machine prints before and after the runs.
#include "AnswerJournal.h"
#include "ExamTree.h"
#include "JournalWriter.h"
#include "WallClockReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int QuestionCount = 500;

std::unique_ptr<TExamTreeBase> AnsweredExam()
{
    ExaminerMode = true;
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
            doc.SetAnswer(answer);
        }
    }
    return exam;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

void JournalHandOver(benchmark::State& state)
{
    const auto exam = AnsweredExam();
    TJournalWriter writer(Folder().filePath("1.poljournal"));
    for (auto _ : state)
        writer.Post(TAnswerJournal::Encode(*exam));
    // After the timed loop: the writer's thread catches up.
    if (!writer.Flush())
        state.SkipWithError("cannot write the journal");
    state.counters["bytes"] = double(TAnswerJournal::Encode(*exam).size());
}

void JournalDurableWrite(benchmark::State& state)
{
    const QByteArray bytes = TAnswerJournal::Encode(*AnsweredExam());
    TAnswerJournal journal(Folder().filePath("2.poljournal"));
    for (auto _ : state) {
        if (!journal.WriteEncoded(bytes))
            state.SkipWithError("cannot write the journal");
    }
}

// write(2), fsync(2), rename(2) and fsync(2) of the folder: nothing else.
bool PosixReplace(const QByteArray& bytes, const char* temporary, const char* target,
                  const char* folder, bool force)
{
    const int file = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    bool ok = ::write(file, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
              (!force || ::fsync(file) == 0);
    ok = ::close(file) == 0 && ok;
    if (!ok || ::rename(temporary, target) != 0)
        return false;
    if (!force)
        return true;
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return ok;
}

void Replace(benchmark::State& state, const char* name, bool force)
{
    const QByteArray bytes = TAnswerJournal::Encode(*AnsweredExam());
    const QByteArray target = QFile::encodeName(Folder().filePath(name));
    const QByteArray temporary = target + ".new";
    const QByteArray folder = QFile::encodeName(Folder().path());
    for (auto _ : state) {
        if (!PosixReplace(bytes, temporary.constData(), target.constData(), folder.constData(),
                          force))
            state.SkipWithError("cannot write");
    }
}

void MinimalDurableReplace(benchmark::State& state)
{
    Replace(state, "3.bin", true);
}

void UnforcedReplace(benchmark::State& state)
{
    Replace(state, "4.bin", false);
}

BENCHMARK(JournalHandOver)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(JournalDurableWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(MinimalDurableReplace)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(UnforcedReplace)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

void PrintLoad(const char* when)
{
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

} // namespace

int main(int argc, char** argv)
{
    PrintLoad("before");
    benchmark::Initialize(&argc, argv);
    TWallClockReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("JournalDurableWrite", "MinimalDurableReplace", 1.2,
                        "the journal's durable replace costs little over the bare system calls");
    reporter.PrintRatio("JournalHandOver", "JournalDurableWrite", 1.0,
                        "the window's thread waits for none of the disk");
    PrintLoad("after");
    benchmark::Shutdown();
    return 0;
}
