// From the organizer's acceptance to the first question on the screen, for a 20 MB exam on the
// FTP server scripts/services.sh starts: the download with its progress dialog, loading,
// shuffling, preparing, filling the exam card and showing the first question (the exam run's
// own work; the countdown is a fixed wait, during which the resume file is written, measured
// on its own as BM_StepSaveResumeFile; the start's few database statements are left out; the
// published fingerprint is read and checked as in the station). Baseline: what the station must do
// with the same bytes in any case: the download, the unsealing and a one-shot inflate
// (libdeflate). Target: at most 1.3 x the baseline.
#include "ApplicationSecret.h"
#include "BenchServers.h"
#include "BackendWorker.h"
#include "CardWaitExam.h"
#include "DataModuleMain.h"
#include "DatabaseInstaller.h"
#include "ExamCards.h"
#include "ExamRun.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "ExamSeal.h"
#include "ProjectHash.h"
#include "RenderViewState.h"
#include "ResultView.h"
#include "SqlStationBackend.h"
#include "StationSession.h"
#include "TarvionCloud.h"
#include "WallClockReport.h"
#include "ZlibCodec.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

TCloudSettings gSettings;
TDatabaseSettings gDatabase;
qint64 gExam = 0;
qint64 gClient = 0;
// An admitted application of the exam, with its secret.
qint64 gExaminer = 0;
QString gSecret;
// The key of the sealed project, as the start hands it out.
QByteArray gProjectKey;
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
    gSettings.CaFile = qEnvironmentVariable("POLLARIS_CA_FILE");
    const QString base = "bench" + QString::number(QRandomGenerator::global()->generate(), 36);
    gSettings.Path = base;
    const QString folder = qEnvironmentVariable("POLLARIS_FTP_ROOT") + "/" + base + "/QZ_EXAMS";
    QDir().mkpath(folder);
    QFile file(folder + "/1_1");
    file.open(QIODevice::WriteOnly);
    const QByteArray project = MakeProject();
    // Published as the console does: sealed, its keys stored with the exam.
    const TSealedExam sealed = SealExam(project);
    file.write(sealed.File);
    std::printf("project: %.1f MB packed\n", double(project.size()) / (1024 * 1024));

    // A deployment of its own holding the exam and its published fingerprint, which the
    // station checks before loading.
    gDatabase = AdminSettings();
    TDeploymentAccounts accounts;
    accounts.StationUser = base + "_s";
    accounts.StationPassword = base + "Pw1!";
    accounts.OrganizerUser = base + "_o";
    accounts.OrganizerPassword = base + "Pw2!";
    InstallDatabase(gDatabase, base, accounts);
    gDatabase.Database = base;
    TDataModuleMain data([] { return gDatabase; }, base);
    data.Connect();
    QSqlQuery query(data.Connection());
    query.exec("insert into QZ_Clients (Login, Name) values ('bench', 'Bench')");
    const qint64 client = query.lastInsertId().toLongLong();
    query.prepare("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active, ProjectHash) "
                  "values (?, 'Large exam', 3600, 'Bench123', 'Y', ?)");
    query.addBindValue(client);
    query.addBindValue(ProjectHashText(project));
    query.exec();
    gExam = query.lastInsertId().toLongLong();
    gProjectKey = sealed.ProjectKey;
    query.prepare("insert into QZ_ExamSeals (ExamID, SealKey, AdvertKey) values (?, ?, ?)");
    query.addBindValue(gExam);
    query.addBindValue(ExamSeal::KeyText(sealed.ProjectKey));
    query.addBindValue(ExamSeal::KeyText(sealed.AdvertKey));
    query.exec();
    query.exec("insert into QZ_Students (GID, Identity) values (0, 'BENCH001')");
    const qint64 student = query.lastInsertId().toLongLong();
    gSecret = ApplicationSecret::New();
    query.prepare("insert into QZ_Examiners (SID, CID, EID, State, Accepted, SecretHash) "
                  "values (?, ?, ?, 'w', 1, sha2(?, 256))");
    query.addBindValue(student);
    query.addBindValue(client);
    query.addBindValue(gExam);
    query.addBindValue(gSecret);
    query.exec();
    gExaminer = query.lastInsertId().toLongLong();
    file.close();
    QFile::rename(folder + "/1_1", folder + QStringLiteral("/%1_%2").arg(client).arg(gExam));
    gClient = client;
}

void BM_DownloadAndInflate(benchmark::State& state)
{
    TTarvionCloud cloud([] { return gSettings; });
    for (auto _ : state) {
        auto stream =
            cloud.DownloadStream("QZ_EXAMS", QStringLiteral("%1_%2").arg(gClient).arg(gExam));
        QByteArray plain;
        if (!ZInflateWhole(ExamSeal::Open(stream->buffer(), ExamSeal::spProject, gProjectKey),
                           plain))
            state.SkipWithError("the project did not inflate");
        benchmark::DoNotOptimize(plain.size());
    }
}

// The steps of the run that weigh most, for telling where the time goes.
QByteArray& Packed()
{
    static QByteArray packed = ExamSeal::Open(
        TTarvionCloud([] { return gSettings; })
            .DownloadStream("QZ_EXAMS", QStringLiteral("%1_%2").arg(gClient).arg(gExam))
            ->buffer(),
        ExamSeal::spProject, gProjectKey);
    return packed;
}

void BM_StepLoad(benchmark::State& state)
{
    for (auto _ : state) {
        TExamTreeBase tree(false);
        tree.LoadFromStreamZip(Packed());
    }
}

void BM_StepProjectHash(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectHashText(Packed()));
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
    window.show();
    exam.show();
    for (auto _ : state) {
        // Every round is a station of its own, accepted and not yet downloaded or started.
        state.PauseTiming();
        {
            TDataModuleMain data([] { return gDatabase; }, gDatabase.Database + "_reset");
            data.Connect();
            QSqlQuery reset(data.Connection());
            reset.prepare("update QZ_Examiners set State = 'w', StartDateTime = null, "
                          "ServerStartDateTime = null where ID = ?");
            reset.addBindValue(gExaminer);
            if (!reset.exec())
                state.SkipWithError("the application could not be reset");
        }
        TTaskManager tasks;
        TExamSession session;
        session.CID = gClient;
        session.EID = gExam;
        session.SEID = gExaminer;
        session.Secret = gSecret;
        session.Duration = 60; // minutes, as the exam's row has it
        TBackendWorker worker(std::make_unique<TSqlStationBackend>(
            [] { return gDatabase; }, gDatabase.Database, [] { return gSettings; }));
        TStationSession road(worker, tasks, session, gData->path());
        state.ResumeTiming();
        TExamTreeBase tree(false);
        tree.SetName(QStringLiteral("Large exam"));
        TResultView result({tree, page, header, footer, finish, view, [](int) {}, &window});
        TExamRun run(TExamRunContext{tree, tasks, session, road, page, header, footer, waitExam,
                                     advert, exam, result, [](int) {}, [] {}, &window});
        run.BindTaskHooks();
        // The download runs on the road's worker; the loaded exam shows its adverts. The start
        // brings the project's key: the project is opened and its first question shown.
        // An exam without advert pages passes the adverts within one turn of the loop, so the
        // wait is for the end of the download, not for a step that may already be gone.
        tasks.SetTaskKind(tkDownloadExam);
        tasks.TimerTick();
        while (road.Step() == TStationSession::TStep::Idle ||
               road.Step() == TStationSession::TStep::Downloading)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        road.StartNow(); // the countdown is the examinee's, not the station's work
        while (road.Step() == TStationSession::TStep::Starting)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (road.Step() != TStationSession::TStep::Running)
            state.SkipWithError("the exam did not start");
        page.grab(); // the first question drawn
        if (!exam.FocusedNode() || tree.DocumentCount() != 20)
            state.SkipWithError("no question shown");
        // The next round's tree is another one: nothing may still show this one.
        state.PauseTiming();
        exam.ClearTree();
        for (TFMXForm* form : {&page, &header, &footer}) {
            form->SetPaintObject(static_cast<TPageItem*>(nullptr));
            form->ViewState().CurrentDocument = nullptr;
        }
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DownloadAndInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_StepLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepProjectHash)->Unit(benchmark::kMillisecond)->UseRealTime();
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
    PrintLoadAverage("before");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintLoadAverage("after");
    reporter.PrintRatio("BM_AcceptanceToFirstQuestion", "BM_DownloadAndInflate", 1.3,
                        "the exam run's own work on top of download, unsealing and inflate");
    benchmark::Shutdown();
    {
        TDataModuleMain data([] { return gDatabase; }, gDatabase.Database);
        data.Connect();
        QSqlQuery drop(data.Connection());
        drop.exec(QStringLiteral("drop database `%1`").arg(gDatabase.Database));
        for (const char* suffix : {"_s", "_o"})
            drop.exec(QStringLiteral("drop user if exists '%1%2'@'%'")
                          .arg(gDatabase.Database, QLatin1StringView(suffix)));
        data.Close();
    }
    QDir(qEnvironmentVariable("POLLARIS_FTP_ROOT") + "/" + gSettings.Path).removeRecursively();
    return 0;
}
