#include "LoadStation.h"
#include "ApplicationSecret.h"
#include "ConnectionPool.h"
#include "ExamSeal.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "QVCryptorEngine.h"
#include "SqlStationBackend.h"
#include "VaultSettings.h"

#include <QSqlRecord>
#include <memory>
#include <thread>

bool TLoadClock::Sleep(double simulatedSeconds) const
{
    using namespace std::chrono;
    const auto until = steady_clock::now() + duration_cast<steady_clock::duration>(
                                                 duration<double>(simulatedSeconds / fCompress));
    // Short naps, so that a stop ends a long wait soon.
    while (!fStop) {
        const auto now = steady_clock::now();
        if (now >= until)
            return true;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(until - now, 200ms));
    }
    return false;
}

namespace {

// The station's tick and poll cadence, in simulated seconds.
constexpr double PollSeconds = 11;
constexpr double CountdownSeconds = 10;
// An examinee who sees "Unable to connect" tries again after a while, a few times.
constexpr double RetrySeconds = 5;
constexpr int Attempts = 12;
constexpr double RestartSeconds = 20;

class EStationGaveUp : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

class TStation
{
public:
    TStation(const TStationPlan& plan, const TStationContext& context, TLoadStats& stats)
        : fPlan(plan), c(context), fStats(stats), fVault(context.Passphrase)
    {
        fVault.LoadFromFile(c.VaultFile);
    }

    TStationOutcome Run();

private:
    // Runs one workflow step until it succeeds; fn answers false for a failure that is tried
    // again (the station's message and the examinee's next press).
    template <typename F> void Step(TLoadStatement statement, F&& fn);
    // A wait of the station: once it lasted the pool's hold, the station's idle connection is
    // logged out, as the station's own pool does it on its event loop.
    void Sleep(double seconds)
    {
        const double hold = std::chrono::duration<double>(TConnectionPool::DefaultHoldIdle).count();
        if (seconds > hold) {
            Nap(hold);
            TConnectionPool::Instance().LogOutIdle();
            seconds -= hold;
        }
        Nap(seconds);
    }
    void Nap(double seconds)
    {
        if (!c.Clock->Sleep(seconds))
            throw EStationGaveUp(QStringLiteral("stopped"));
    }

    void Launch();
    TApplicationState Apply();
    void Withdraw();
    void WaitForAcceptance();
    void Download();
    // The exam's time, with the heartbeats.
    void Examine(double seconds);
    void StartExam();
    void Kill();
    void Upload();

    const TStationPlan& fPlan;
    const TStationContext& c;
    TLoadStats& fStats;
    TQVCryptorEngine fVault;
    std::unique_ptr<IStationBackend> fData;
    qint64 fSID = 0;
    qint64 fSEID = 0;
    // The application's secret, which the station keeps on its disk, so it outlives a kill.
    QString fSecret;
    int fBeats = 0;
    // The exam as downloaded, sealed, until the start opens its project.
    QByteArray fSealed;
    bool fProjectOpened = false;
    TStationOutcome fOutcome;
};

template <typename F> void TStation::Step(TLoadStatement statement, F&& fn)
{
    for (int attempt = 1;; ++attempt) {
        QString failure;
        try {
            if (Timed(fStats, statement, fn))
                return;
            fStats.Error(statement);
            failure = QStringLiteral("refused");
        } catch (const EStationGaveUp&) {
            throw;
        } catch (const EPollarisError& error) {
            failure = error.message();
        }
        fStats.Message(statement, failure);
        // A failed statement may leave the connection broken: the module opens a new one.
        fData->Close();
        if (attempt == Attempts)
            throw EStationGaveUp(LoadStatementName(statement) + QStringLiteral(": ") + failure);
        Sleep(RetrySeconds);
    }
}

TStationOutcome TStation::Run()
{
    try {
        Sleep(fPlan.ApplyAt);
        Launch();
        TApplicationState state = Apply();
        if (state != TApplicationState::Waiting)
            throw EStationGaveUp(
                QStringLiteral("application answered '%1'").arg(StateLogText(state)));
        if (fPlan.Withdraws) {
            // The examinee goes back from the waiting card before the first poll and sends the
            // application again.
            Sleep(1 + fPlan.Index % 9);
            Withdraw();
            Sleep(5);
            state = Apply();
            if (state != TApplicationState::Waiting)
                throw EStationGaveUp(
                    QStringLiteral("second application answered '%1'").arg(StateLogText(state)));
        }
        WaitForAcceptance();
        Download();
        Sleep(CountdownSeconds);
        StartExam();
        if (fPlan.Resumes) {
            Examine(c.ExamSeconds * fPlan.KillAt);
            Kill();
            Sleep(RestartSeconds);
            Launch();
            const qint64 examiner = fSEID;
            state = Apply();
            if (state != TApplicationState::Running || fSEID != examiner)
                throw EStationGaveUp(QStringLiteral("the restarted station got '%1' for %2")
                                         .arg(StateLogText(state))
                                         .arg(fSEID));
            // A run to resume: the stored start time stays.
            StartExam();
            fOutcome.Resumed = true;
            Examine(c.ExamSeconds * (1 - fPlan.KillAt));
        } else {
            Examine(c.ExamSeconds);
        }
        Upload();
        fOutcome.Uploaded = true;
    } catch (const EPollarisError& error) {
        fOutcome.Failure = error.message();
    }
    fOutcome.Examiner = fSEID;
    fData.reset();
    TConnectionPool::Instance().Clear();
    return fOutcome;
}

void TStation::Launch()
{
    // As the station's main form: the module over the vault's settings, one connect to see the
    // server, the published version.
    fData = std::make_unique<TSqlStationBackend>(DatabaseSettingsSource(fVault),
                                                 DatabaseSettingsFromVault(fVault).Database,
                                                 CloudSettingsSource(fVault));
    Step(lsConnect, [&] {
        const bool connected = fData->Connect();
        fData->Close();
        return connected;
    });
    Step(lsGetVersionFromBase, [&] {
        fData->PublishedVersion();
        return true;
    });
}

TApplicationState TStation::Apply()
{
    const THall& hall = *fPlan.Hall;
    Step(lsSearchExam, [&] { return !fData->ExamList(hall.Login, hall.ExKey).isEmpty(); });
    Step(lsExamList, [&] {
        bool found = false;
        for (const QSqlRecord& exam : fData->ExamList(hall.Login, hall.ExKey))
            found = found || exam.value(QStringLiteral("ID")).toLongLong() == hall.Exam;
        return found;
    });
    Step(lsGetIsExistsValidTicket,
         [&] { return fData->TicketExists(fPlan.Ticket, hall.Exam, hall.Organizer); });
    TApplicationState state = TApplicationState::None;
    Step(lsInsertStudentAndExaminer, [&] {
        const QString secret = ApplicationSecret::New();
        const IStationBackend::TApplied applied = fData->ApplyWithTicket(
            fPlan.Initials, fPlan.Tel, fPlan.Ticket, hall.Organizer, hall.Exam, secret);
        fSID = applied.Student;
        fSEID = applied.Application;
        if (applied.SecretTaken)
            fSecret = secret;
        state = applied.State;
        return state != TApplicationState::Failed;
    });
    return state;
}

void TStation::Withdraw()
{
    Step(lsWithdrawApplication, [&] { return fData->Withdraw(fSEID, fSecret); });
    fOutcome.Withdrew = true;
}

void TStation::WaitForAcceptance()
{
    for (;;) {
        Sleep(PollSeconds);
        TApplicationState state = TApplicationState::None;
        Step(lsPollApplication, [&] {
            state = fData->Poll(fSEID, fSecret);
            return true;
        });
        if (state == TApplicationState::None)
            throw EStationGaveUp(QStringLiteral("declined"));
        if (state == TApplicationState::Admitted)
            return;
        // Not accepted yet.
        fStats.Refused(lsPollApplication);
    }
}

void TStation::Download()
{
    if (c.FileStore) {
        // The station's own download: the published, sealed file.
        Step(lsDownloadProject, [&] {
            fSealed = fData->DownloadProject(fSEID, fSecret, fPlan.Hall->Organizer,
                                             fPlan.Hall->Exam, nullptr);
            return !fSealed.isEmpty();
        });
    } else {
        // Without a file store, the sealed project the station was given.
        fSealed = c.SealedProject;
    }
    // Its advert pages open with the key the server hands out once the application is accepted.
    Step(lsApplicationAdvertKey, [&] {
        ExamSeal::Open(fSealed, ExamSeal::spAdverts, fData->AdvertKey(fSEID, fSecret));
        return true;
    });
}

void TStation::Examine(double seconds)
{
    // The exam as the station spends it: a heartbeat every HeartbeatSeconds with the answered
    // count growing.
    double spent = 0;
    while (c.HeartbeatSeconds > 0 && spent + c.HeartbeatSeconds <= seconds) {
        Sleep(c.HeartbeatSeconds);
        spent += c.HeartbeatSeconds;
        ++fBeats;
        Step(lsStationHeartbeat, [&] {
            return fData->Heartbeat(fSEID, fSecret, fBeats * 2, fBeats % 3, QString()) ==
                   TApplicationState::Running;
        });
    }
    Sleep(seconds - spent);
}

void TStation::StartExam()
{
    QByteArray key;
    Step(lsStartApplication, [&] {
        const IStationBackend::TStart start = fData->Start(fSEID, fSecret);
        key = start.SealKey;
        return start.State == TApplicationState::Running && start.Initials == fPlan.Initials &&
               !key.isEmpty();
    });
    if (fProjectOpened)
        return; // a resumed station opens its sealed resume file with the key
    // The key of the start opens the project, which is checked against the organizer's
    // fingerprint as the station checks it.
    Step(lsApplicationProjectHash, [&] {
        CheckProjectHash(ExamSeal::Open(fSealed, ExamSeal::spProject, key),
                         fData->PublishedProjectHash(fSEID, fSecret));
        return true;
    });
    fProjectOpened = true;
    fSealed.clear();
}

void TStation::Kill()
{
    // The process goes away: its connections end, nothing of the module stays.
    fData.reset();
    TConnectionPool::Instance().Clear();
}

// The station's upload road, a statement at a time: the commitment to the answers' fingerprint,
// the answers, and the server's receipt of exactly those bytes.
void TStation::Upload()
{
    const QString fingerprint = Sha256Text(fPlan.Answers);
    Step(lsCommitAnswers, [&] { return fData->CommitAnswers(fSEID, fSecret, fingerprint); });
    Step(lsFinishApplication, [&] { return fData->Finish(fSEID, fSecret, fPlan.Answers); });
    Step(lsApplicationReceipt,
         [&] { return fData->Receipt(fSEID, fSecret).Fingerprint == fingerprint; });
}

} // namespace

TStationOutcome RunStation(const TStationPlan& plan, const TStationContext& context,
                           TLoadStats& stats)
{
    // The station's hold in simulated time.
    TConnectionPool::Instance().SetHoldIdle(std::chrono::duration_cast<std::chrono::milliseconds>(
        TConnectionPool::DefaultHoldIdle / context.Clock->Compress()));
    return TStation(plan, context, stats).Run();
}
