// From the organizer's acceptance to the first question on the screen, for a 20 MB exam on the
// FTP server scripts/services.sh starts: the download with its progress dialog, loading,
// shuffling, preparing, filling the exam card and showing the first question (the exam run's
// own work; the countdown is a fixed wait, during which the resume file is written, measured
// on its own as BM_StepSaveResumeFile; the start's few database statements are left out). Baseline:
// the bare download of the same file plus its inflate. Target: at most 1.3 x the baseline.
#include "CardWaitExam.h"
#include "ExamCards.h"
#include "ExamRun.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "RenderViewState.h"
#include "TarvionCloud.h"
#include "WallClockReport.h"
#include "ZlibCodec.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

TCloudSettings gSettings;
QTemporaryDir* gData = nullptr;

// Questions with one noisy picture each (PNG does not shrink noise): about 20 MB packed.
QByteArray MakeProject()
{
    auto tree = std::make_unique<TExamTreeBase>(true);
    tree->SetName(QStringLiteral("Large exam"));
    QRandomGenerator random(11);
    for (int s = 0; s < 2; ++s) {
        auto& subject = tree->AddNew<TExamContainer>();
        subject.SetName(QStringLiteral("Subject %1").arg(s + 1));
        for (int q = 0; q < 10; ++q) {
            auto& doc = subject.AddNew<TExamDocument>();
            doc.SetQuestionType(qtChoice);
            doc.SetAnswerType(atAlphabet);
            doc.SetDescriptionForm(dfHorizontal);
            QImage image(600, 580, QImage::Format_RGB32);
            random.fillRange(reinterpret_cast<quint32*>(image.bits()), image.sizeInBytes() / 4);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            auto& page = doc.Body().AddPage(std::make_unique<TPage>());
            auto item = std::make_unique<TImageItem>();
            item->SetContent(png);
            page.AddItem(std::move(item));
        }
    }
    return tree->SaveToStreamZip();
}

void PutProject()
{
    gSettings.Host = qEnvironmentVariable("POLLARIS_FTP_HOST");
    gSettings.Port = quint16(qEnvironmentVariable("POLLARIS_FTP_PORT").toUInt());
    gSettings.UserName = qEnvironmentVariable("POLLARIS_FTP_USER");
    gSettings.Password = qEnvironmentVariable("POLLARIS_FTP_PASSWORD");
    const QString base = "bench" + QString::number(QRandomGenerator::global()->generate(), 36);
    gSettings.Path = base;
    const QString folder = qEnvironmentVariable("POLLARIS_FTP_ROOT") + "/" + base + "/QZ_EXAMS";
    QDir().mkpath(folder);
    QFile file(folder + "/1_1");
    file.open(QIODevice::WriteOnly);
    const QByteArray project = MakeProject();
    file.write(project);
    std::printf("project: %.1f MB packed\n", double(project.size()) / (1024 * 1024));
}

void BM_DownloadAndInflate(benchmark::State& state)
{
    TTarvionCloud cloud([] { return gSettings; });
    for (auto _ : state) {
        auto stream = cloud.DownloadStream("QZ_EXAMS", "1_1");
        benchmark::DoNotOptimize(ZInflate(stream->buffer()));
    }
}

// The steps of the run that weigh most, for telling where the time goes.
QByteArray& Packed()
{
    static QByteArray packed =
        TTarvionCloud([] { return gSettings; }).DownloadStream("QZ_EXAMS", "1_1")->buffer();
    return packed;
}

void BM_StepLoad(benchmark::State& state)
{
    for (auto _ : state) {
        TExamTreeBase tree(false);
        tree.LoadFromStreamZip(Packed());
    }
}

void BM_StepSaveResumeFile(benchmark::State& state)
{
    TExamTreeBase tree(false);
    tree.LoadFromStreamZip(Packed());
    const QString file = gData->filePath("step.polsave");
    for (auto _ : state)
        tree.SaveToFile(file);
}

void BM_AcceptanceToFirstQuestion(benchmark::State& state)
{
    QWidget window;
    window.resize(1280, 800);
    auto* cards = new QWidget(&window);
    TCardWaitExam waitExam(cards);
    TCardAdvert advert(cards);
    TCardExamProcess exam(&window);
    exam.resize(1280, 800);
    TCardFinish finish(cards);
    TCardViewQuestion view(cards);
    TFMXForm page, header, footer;
    TTaskManager tasks;
    TExamSession session;
    session.CID = 1;
    session.EID = 1;
    session.SEID = 1;
    window.show();
    exam.show();
    for (auto _ : state) {
        TExamTreeBase tree(false);
        tree.SetName(QStringLiteral("Large exam"));
        TExamRun run(
            TExamRunContext{tree, tasks, session,
                            []() -> TDataModuleMain& { throw std::runtime_error("no database"); },
                            [] { return gSettings; }, page, header, footer, waitExam, advert, exam,
                            finish, view, [](int) {}, [] {}, gData->path(), &window});
        run.BindTaskHooks();
        run.DownloadExam();
        exam.FillTree(tree);
        run.NextQuestion();
        page.grab(); // the first question drawn
        if (!exam.FocusedNode() || tree.DocumentCount() != 20)
            state.SkipWithError("no question shown");
        // The next round's tree is another one: nothing may still show this one.
        state.PauseTiming();
        exam.ClearTree();
        for (TFMXForm* form : {&page, &header, &footer})
            form->SetPaintObject(static_cast<TPageItem*>(nullptr));
        RenderViewState().CurrentDocument = nullptr;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DownloadAndInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_StepLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepSaveResumeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AcceptanceToFirstQuestion)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("POLLARIS_FTP_HOST").isEmpty()) {
        std::printf("POLLARIS_FTP_* not set: start the servers with scripts/services.sh\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir data;
    gData = &data;
    PutProject();
    benchmark::Initialize(&argc, argv);
    TWallClockReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_AcceptanceToFirstQuestion", "BM_DownloadAndInflate", 1.3,
                        "the exam run's own work on top of download and inflate");
    benchmark::Shutdown();
    return 0;
}
