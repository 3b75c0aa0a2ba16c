/*
 * Drives TStationSession along its whole road against TFakeStationBackend: applying, polling,
 * download, countdown, start, heartbeats, finish, upload and receipt, plus the failures and
 * restarts between. The session reaches the fake through a TBackendWorker. Tests move time with
 * Tick, one TTaskManager TimerTick followed by pumping Qt events until the session is idle. They
 * read outcomes through QSignalSpy, the session's Step and the fake's call list. Session files
 * live in a temporary folder, so tests can plant a secret or resume file and check that a finished
 * road leaves none. TExamSearch is checked on the same worker at the end.
 */
#include "ApplicationSecret.h"
#include "BackendWorker.h"
#include "ExamSearch.h"
#include "ExamTree.h"
#include "FakeStationBackend.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "StationSession.h"
#include "TicketCheck.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TStep = TStationSession::TStep;
using TApplied = TStationSession::TApplied;

namespace {

// Signals and timers need one QCoreApplication. It is made once for the whole test program and
// kept, with argc and argv static because QCoreApplication keeps referring to them.
void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "session_road_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    Q_UNUSED(application);
}

class SessionRoadTest : public testing::Test
{
protected:
    SessionRoadTest()
    {
        EnsureApplication();
        // The worker takes ownership of the fake; fFake is a plain pointer, valid as long as
        // fWorker lives.
        auto backend = std::make_unique<TFakeStationBackend>();
        fFake = backend.get();
        fWorker = std::make_unique<TBackendWorker>(std::move(backend));
        fRecords.CID = 3;
        fRecords.EID = 5;
        // In minutes: a running session counts down 45 * 60 seconds.
        fRecords.Duration = 45;
        fSession = std::make_unique<TStationSession>(*fWorker, fTasks, fRecords, fData.path());
        fSession->SetWrongCodeWaitStep(1);
    }

    // Until pred holds (the worker's answers and the session's timers delivered); false after
    // five seconds.
    template <typename P> bool WaitFor(P pred)
    {
        // Pumps events in slices of 5 ms so the worker's queued answers and the session's signals
        // reach this thread.
        QDeadlineTimer deadline(5000);
        while (!pred()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    void Settle()
    {
        // Waits until the session has no request outstanding, failing the test after five seconds.
        ASSERT_TRUE(WaitFor([this] { return fSession->Busy() == 0; }));
    }
    void Tick(int count)
    {
        // One TimerTick stands for one second of the road: 30 ticks bring a heartbeat and lower
        // the remaining time by 30.
        for (int i = 0; i < count; ++i) {
            fTasks.TimerTick();
            Settle();
        }
    }
    int Count(const QString& call) const { return int(fFake->Calls().count(call)); }

    // From the application to the running exam.
    void ToRunning()
    {
        QSignalSpy applied(fSession.get(), &TStationSession::Applied);
        fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QStringLiteral("501234567"));
        Settle();
        ASSERT_EQ(applied.count(), 1);
        ASSERT_EQ(fSession->Step(), TStep::Waiting);
        fFake->PollState = TApplicationState::Admitted;
        // Eleven ticks reach the poll that sees Admitted; one more tick makes the download.
        Tick(11);
        ASSERT_EQ(fSession->Step(), TStep::Downloading);
        QSignalSpy downloaded(fSession.get(), &TStationSession::Downloaded);
        Tick(1);
        ASSERT_EQ(downloaded.count(), 1);
        fSession->ProjectLoaded();
        fSession->AdvertsSeen();
        ASSERT_EQ(fSession->Step(), TStep::Countdown);
        // Eleven ticks of countdown after the adverts start the exam.
        Tick(11);
        ASSERT_EQ(fSession->Step(), TStep::Running);
    }

    // Declared in this order so the session is destroyed first, then the worker with the fake it
    // owns, then the records, tasks and folder the session used.
    QTemporaryDir fData;
    TTaskManager fTasks;
    TExamSession fRecords;
    TFakeStationBackend* fFake = nullptr;
    std::unique_ptr<TBackendWorker> fWorker;
    std::unique_ptr<TStationSession> fSession;
};

TEST_F(SessionRoadTest, WholeRoadStoresTheAnswersAndLeavesNothingBehind)
{
    QSignalSpy steps(fSession.get(), &TStationSession::StepChanged);
    QSignalSpy counter(fSession.get(), &TStationSession::Counter);
    QSignalSpy applied(fSession.get(), &TStationSession::Applied);
    fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QStringLiteral("501234567"));
    Settle();
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied[0][0].value<TApplied>(), TApplied::Waiting);
    // 42 is the application number from the fake's Applied answer.
    EXPECT_EQ(fRecords.SEID, 42);
    // The secret is the one sent, kept beside the journal.
    EXPECT_EQ(fRecords.Secret, fFake->LastSecret());
    EXPECT_EQ(ApplicationSecret::Load(fData.path(), 42), fRecords.Secret);

    // The organizer has not decided at the first poll, accepts before the second.
    Tick(11);
    // The first poll falls within the first eleven ticks, so one Poll is noted.
    EXPECT_EQ(Count("Poll"), 1);
    EXPECT_EQ(fSession->Step(), TStep::Waiting);
    EXPECT_EQ(counter.first()[0].toInt(), 9);
    fFake->PollState = TApplicationState::Admitted;
    Tick(11);
    EXPECT_EQ(fSession->Step(), TStep::Downloading);
    QSignalSpy downloaded(fSession.get(), &TStationSession::Downloaded);
    Tick(1);
    ASSERT_EQ(downloaded.count(), 1);
    EXPECT_EQ(downloaded[0][0].toByteArray(), "project bytes");
    // The sealed exam comes with its advert key and fingerprint; the project's key waits for
    // the start.
    EXPECT_EQ(fRecords.AdvertKey, "advert key");
    EXPECT_EQ(fRecords.PublishedProjectHash, "c0ffee");
    // SealKey stays empty until Start answers with the project key.
    EXPECT_TRUE(fRecords.SealKey.isEmpty());

    fSession->ProjectLoaded();
    EXPECT_EQ(fTasks.TaskKind(), tkAdvert);
    fSession->AdvertsSeen();
    QSignalSpy started(fSession.get(), &TStationSession::Started);
    // Ten ticks keep the countdown; the eleventh calls Start.
    Tick(10);
    EXPECT_EQ(fSession->Step(), TStep::Countdown);
    Tick(1);
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(fSession->Step(), TStep::Running);
    EXPECT_EQ(fRecords.Initials, "A.B.");
    EXPECT_EQ(fRecords.SealKey, "project key");
    // The whole 45 minutes, since Start answered 0 elapsed seconds.
    EXPECT_EQ(fSession->RemainingSeconds(), 45 * 60);

    // A heartbeat every thirty seconds.
    Tick(30);
    EXPECT_EQ(Count("Heartbeat"), 1);
    EXPECT_EQ(fSession->RemainingSeconds(), 45 * 60 - 30);

    QSignalSpy finish(fSession.get(), &TStationSession::FinishRequested);
    fSession->RequestFinish();
    // The finish request is signalled within two ticks of RequestFinish.
    Tick(2);
    ASSERT_EQ(finish.count(), 1);
    QSignalSpy uploaded(fSession.get(), &TStationSession::Uploaded);
    fSession->Finish("packed answers");
    Settle();
    ASSERT_EQ(uploaded.count(), 1);
    EXPECT_EQ(fSession->Step(), TStep::Done);
    EXPECT_EQ(fFake->StoredAnswers(), "packed answers");
    // The signals and the commitment go before the finish closes the record; the receipt of
    // the stored record follows.
    const QStringList calls = fFake->Calls();
    EXPECT_EQ(calls.indexOf("StoreSignals") + 1, calls.indexOf("CommitAnswers"));
    EXPECT_EQ(calls.indexOf("CommitAnswers") + 1, calls.indexOf("Finish"));
    EXPECT_EQ(calls.indexOf("Finish") + 1, calls.indexOf("Receipt"));
    // The fingerprint is the SHA-256 text of the packed answers: the hash CommitAnswers gave the
    // fake, which Receipt handed back.
    EXPECT_EQ(fSession->Receipt().Fingerprint, Sha256Text("packed answers"));
    EXPECT_EQ(fSession->Receipt().Finish, "2026-12-13 10:45:00");
    // No file stays in the data folder once the answers are stored.
    EXPECT_TRUE(QDir(fData.path()).entryList(QDir::Files).isEmpty());
    // Every server act after applying carried the application's secret.
    EXPECT_EQ(fFake->LastSecret(), fRecords.Secret);
}

// What applying answers, by the routine's state and this computer's files.
struct TApplyCase
{
    const char* Name;
    TApplicationState State;
    // SecretTaken is the fake's answer about the secret this apply sent. SecretHere means a secret
    // for application 42 is saved here, and ResumeHere that 42.polsave exists.
    bool SecretTaken;
    bool SecretHere;
    bool ResumeHere;
    TApplied Outcome;
    TStep Step;
};

class SessionApplyTest : public SessionRoadTest, public testing::WithParamInterface<TApplyCase>
{
};

TEST_P(SessionApplyTest, OutcomeFollowsTheStateAndTheFilesHere)
{
    const TApplyCase& c = GetParam();
    fFake->Applied = {c.State, 7, 42, c.SecretTaken};
    if (c.SecretHere) {
        // A 64-character secret for application 42, as an earlier apply on this computer would
        // leave.
        ASSERT_TRUE(ApplicationSecret::Save(fData.path(), 42, QString(64, u'a')));
    }
    if (c.ResumeHere) {
        // An empty resume file is enough for these cases; only its presence is set up.
        QFile resume(QDir(fData.path()).filePath("42.polsave"));
        ASSERT_TRUE(resume.open(QIODevice::WriteOnly));
    }
    QSignalSpy applied(fSession.get(), &TStationSession::Applied);
    QSignalSpy failed(fSession.get(), &TStationSession::Failed);
    fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QString());
    Settle();
    // A failed state is reported through Failed, never as an Applied outcome.
    if (c.State == TApplicationState::Failed) {
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(applied.count(), 0);
    } else {
        ASSERT_EQ(applied.count(), 1);
        EXPECT_EQ(applied[0][0].value<TApplied>(), c.Outcome);
    }
    EXPECT_EQ(fSession->Step(), c.Step);
    // Only a waiting road has the send-proposal task running.
    EXPECT_EQ(fTasks.TaskKind(), c.Step == TStep::Waiting ? tkSendProposal : tkNone);
    // An ended application's secret is removed even when it had been saved before.
    if (c.Outcome == TApplied::AlreadyEnded) {
        EXPECT_TRUE(ApplicationSecret::Load(fData.path(), 42).isEmpty());
    }
}

// For example, EarlierElsewhere: the server is waiting, but it did not take this secret and none
// is saved here, so the outcome is Elsewhere and the road stays Idle. With the secret saved here,
// the same state answers Waiting. The last lambda names each case by its Name.
INSTANTIATE_TEST_SUITE_P(
    States, SessionApplyTest,
    testing::Values(
        TApplyCase{"New", TApplicationState::Waiting, true, false, false, TApplied::Waiting,
                   TStep::Waiting},
        TApplyCase{"EarlierWaitingHere", TApplicationState::Waiting, false, true, false,
                   TApplied::Waiting, TStep::Waiting},
        TApplyCase{"EarlierElsewhere", TApplicationState::Waiting, false, false, false,
                   TApplied::Elsewhere, TStep::Idle},
        TApplyCase{"RunningToResume", TApplicationState::Running, false, true, true,
                   TApplied::Resumable, TStep::Idle},
        TApplyCase{"AdmittedNothingKept", TApplicationState::Admitted, false, true, false,
                   TApplied::WaitAgain, TStep::Waiting},
        TApplyCase{"FinishedAlready", TApplicationState::Finished, false, true, false,
                   TApplied::AlreadyEnded, TStep::Idle},
        TApplyCase{"FinishedElsewhere", TApplicationState::Finished, false, false, false,
                   TApplied::AlreadyEnded, TStep::Idle},
        TApplyCase{"OtherInitials", TApplicationState::OtherInitials, false, false, false,
                   TApplied::OtherInitials, TStep::Idle},
        TApplyCase{"InitialsTaken", TApplicationState::InitialsTaken, false, false, false,
                   TApplied::Refused, TStep::Idle},
        TApplyCase{"Unknown", TApplicationState::Unknown, false, false, false, TApplied::Refused,
                   TStep::Idle},
        TApplyCase{"NumbersRefused", TApplicationState::NumbersRefused, false, false, false,
                   TApplied::NumbersRefused, TStep::Idle},
        TApplyCase{"ServerFailed", TApplicationState::Failed, false, false, false,
                   TApplied::Failed, TStep::Idle}),
    [](const testing::TestParamInfo<TApplyCase>& info) { return std::string(info.param.Name); });

TEST_F(SessionRoadTest, WrongCodeCostsTheWaitWithoutBlockingAndAsksNoMoreOfTheServer)
{
    QSignalSpy progress(fSession.get(), &TStationSession::CheckingProgress);
    QSignalSpy applied(fSession.get(), &TStationSession::Applied);
    // A check character that does not fit never reaches the server.
    QString wrong = NewTicketNumber();
    // Replaces the check character with a different one, '0' or '1', so the number fails the
    // check.
    wrong.back() = wrong.back() == u'0' ? u'1' : u'0';
    fSession->Apply(wrong, QStringLiteral("A.B."), QString());
    // The wait runs on the event loop; Apply returns at once, with the road in Applying.
    EXPECT_EQ(fSession->Step(), TStep::Applying);
    // A second press while the wait runs is no second try.
    fSession->Apply(wrong, QStringLiteral("A.B."), QString());
    ASSERT_TRUE(WaitFor([&] { return applied.count() > 0; }));
    // Exactly one outcome despite two presses.
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(applied[0][0].value<TApplied>(), TApplied::WrongCode);
    EXPECT_EQ(progress.count(), TStationSession::WrongCodeWaitSteps + 1);
    EXPECT_EQ(progress.last()[0].toInt(), 100);
    // Nothing reached the fake, not even Connect.
    EXPECT_TRUE(fFake->Calls().isEmpty());

    // One the server does not know costs the same, and nothing is applied.
    fFake->CodeExists = false;
    fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QString());
    ASSERT_TRUE(WaitFor([&] { return applied.count() > 1; }));
    EXPECT_EQ(applied[1][0].value<TApplied>(), TApplied::WrongCode);
    // Only the existence check reached the server; no apply followed.
    EXPECT_EQ(fFake->Calls(), QStringList{"TicketExists"});

    fFake->CodeExists = true;
    fSession->Apply(NewTicketNumber(), QString(), QString());
    ASSERT_TRUE(WaitFor([&] { return applied.count() > 2; }));
    EXPECT_EQ(applied[2][0].value<TApplied>(), TApplied::NoInitials);

    // While the server refuses this address's numbers the examinee is told so at once.
    fFake->CodesRefused = true;
    fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QString());
    ASSERT_TRUE(WaitFor([&] { return applied.count() > 3; }));
    EXPECT_EQ(applied[3][0].value<TApplied>(), TApplied::NumbersRefused);
    // A refusal from TicketExists leaves the road Idle.
    EXPECT_EQ(fSession->Step(), TStep::Idle);
}

TEST_F(SessionRoadTest, DeclineAndWithdrawal)
{
    fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QString());
    Settle();
    // A withdrawal the server refuses keeps the examinee waiting, told so.
    QSignalSpy failed(fSession.get(), &TStationSession::Failed);
    QSignalSpy withdrawn(fSession.get(), &TStationSession::Withdrawn);
    fFake->WithdrawOk = false;
    fSession->Withdraw();
    Settle();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(fSession->Step(), TStep::Waiting);
    EXPECT_EQ(fTasks.TaskKind(), tkSendProposal);
    fFake->WithdrawOk = true;
    fSession->Withdraw();
    Settle();
    EXPECT_EQ(withdrawn.count(), 1);
    EXPECT_EQ(fSession->Step(), TStep::Idle);
    // A withdrawn application's secret is removed.
    EXPECT_TRUE(ApplicationSecret::Load(fData.path(), 42).isEmpty());

    // Applied again, then declined by the organizer: the application is gone at the poll.
    fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QString());
    Settle();
    QSignalSpy declined(fSession.get(), &TStationSession::Declined);
    fFake->PollState = TApplicationState::None;
    Tick(11);
    EXPECT_EQ(declined.count(), 1);
    EXPECT_EQ(fSession->Step(), TStep::Ended);
    // The road's timer is stopped, so no more polls follow.
    EXPECT_FALSE(fTasks.TimerActive());
}

TEST_F(SessionRoadTest, ServerFailuresOnTheRoad)
{
    // A failing poll is told and the waiting goes on.
    fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QString());
    Settle();
    QSignalSpy failed(fSession.get(), &TStationSession::Failed);
    fFake->Fault = [](const QString& call) {
        if (call == "Poll")
            throw EConnectError("Unable to connect to the server!");
    };
    // The poll inside these eleven ticks throws; Failed is emitted once and the road keeps
    // polling.
    Tick(11);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(fSession->Step(), TStep::Waiting);
    fFake->Fault = nullptr;
    fFake->PollState = TApplicationState::Admitted;
    // Admitted at the next poll, so the road is now Downloading.
    Tick(11);

    // A download that fails ends the road with its message.
    QSignalSpy downloadFailed(fSession.get(), &TStationSession::DownloadFailed);
    fFake->Fault = [](const QString& call) {
        if (call == "DownloadProject")
            throw EPollarisError("The exam is not the published one");
    };
    // The download at the next tick throws, and its message goes through DownloadFailed unchanged.
    Tick(1);
    ASSERT_EQ(downloadFailed.count(), 1);
    EXPECT_EQ(downloadFailed[0][0].toString(), "The exam is not the published one");
    EXPECT_EQ(fSession->Step(), TStep::Ended);
}

TEST_F(SessionRoadTest, StartOutOfReachCountsDownAgainThenStarts)
{
    fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QString());
    Settle();
    fFake->PollState = TApplicationState::Admitted;
    // Eleven ticks to the admitting poll and one for the download.
    Tick(12);
    fSession->ProjectLoaded();
    fSession->AdvertsSeen();
    QSignalSpy unreachable(fSession.get(), &TStationSession::StartUnreachable);
    fFake->Fault = [](const QString& call) {
        if (call == "Start")
            throw EConnectError("Unable to connect to the server!");
    };
    // The eleventh countdown tick calls Start, which throws.
    Tick(11);
    ASSERT_EQ(unreachable.count(), 1);
    EXPECT_EQ(unreachable[0][0].toString(), "Unable to connect to the server!");
    EXPECT_EQ(fSession->Step(), TStep::Countdown);
    // The countdown task runs again for a second try.
    EXPECT_EQ(fTasks.TaskKind(), tkWaitExamStart);
    fFake->Fault = nullptr;
    Tick(11);
    EXPECT_EQ(fSession->Step(), TStep::Running);
    // Start was tried twice: the failed try and the one after the new countdown.
    EXPECT_EQ(Count("Start"), 2);
}

// The server's elapsed seconds at the start decide the road.
TEST_F(SessionRoadTest, StartByTheServersClock)
{
    struct TCase
    {
        qint64 Elapsed;
        TStep Step;
        qint32 Remaining;
    };
    // With 45 minutes allowed: 60 s elapsed leaves 2640 s = 44 * 60, and the exam runs. 2700 s
    // elapsed leaves nothing, so the road goes to Finishing and tells AlreadyEnded. A negative
    // elapsed time tells NotStarted and ends the road.
    for (const TCase& c : {TCase{60, TStep::Running, 44 * 60}, TCase{45 * 60, TStep::Finishing, 0},
                           TCase{-5, TStep::Ended, 0}}) {
        SCOPED_TRACE(c.Elapsed);
        fFake->Started.ElapsedSeconds = c.Elapsed;
        QSignalSpy ended(fSession.get(), &TStationSession::AlreadyEnded);
        QSignalSpy early(fSession.get(), &TStationSession::NotStarted);
        // The three cases run on the same session one after another, each calling Start at once
        // through StartNow.
        fSession->StartNow();
        Settle();
        EXPECT_EQ(fSession->Step(), c.Step);
        EXPECT_EQ(fSession->RemainingSeconds(), c.Remaining);
        EXPECT_EQ(ended.count(), c.Step == TStep::Finishing ? 1 : 0);
        EXPECT_EQ(early.count(), c.Step == TStep::Ended ? 1 : 0);
    }
}

TEST_F(SessionRoadTest, TimeOutFinishesAndHeartbeatFailuresCostNothing)
{
    // One minute, so time runs out at the 60th running tick.
    fRecords.Duration = 1;
    ASSERT_NO_FATAL_FAILURE(ToRunning());
    fFake->Fault = [](const QString& call) {
        if (call == "Heartbeat")
            throw EDatabaseError("gone away");
    };
    QSignalSpy finish(fSession.get(), &TStationSession::FinishRequested);
    Tick(59);
    EXPECT_EQ(fSession->Step(), TStep::Running);
    EXPECT_EQ(fSession->RemainingSeconds(), 1);
    Tick(1);
    EXPECT_EQ(fSession->RemainingSeconds(), 0);
    EXPECT_EQ(fSession->Step(), TStep::Finishing);
    // FinishRequested follows within two ticks of Finishing.
    Tick(2);
    EXPECT_EQ(finish.count(), 1);
    // Both heartbeats within the 62 ticks are noted though each threw, since the fake notes before
    // Fault; the failures did not stop the road.
    EXPECT_EQ(Count("Heartbeat"), 2);
}

TEST_F(SessionRoadTest, FailedUploadIsKeptAndRetriedAlsoAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(ToRunning());
    // Finish answers false, so the session keeps the answers on disk and waits.
    fFake->FinishStores = false;
    QSignalSpy failed(fSession.get(), &TStationSession::UploadFailed);
    fSession->Finish("packed answers");
    Settle();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(fSession->Step(), TStep::UploadPending);
    ASSERT_TRUE(QFile::exists(fSession->PendingUploadFile()));

    // The station restarts: a new road finds the record on disk and sends the same bytes.
    TTaskManager tasks;
    TExamSession records = fRecords;
    // Clears the start time, so the check below shows LoadPendingUpload restored it from disk into
    // records itself.
    records.StartDateTime = {};
    // Shares the worker and fake with the first session, as a restarted station reaches the same
    // server.
    TStationSession restarted(*fWorker, tasks, records, fData.path());
    ASSERT_TRUE(restarted.LoadPendingUpload());
    EXPECT_EQ(restarted.Step(), TStep::UploadPending);
    EXPECT_EQ(records.StartDateTime, fRecords.StartDateTime);
    fFake->FinishStores = true;
    QSignalSpy uploaded(&restarted, &TStationSession::Uploaded);
    restarted.RetryUpload();
    ASSERT_TRUE(WaitFor([&] { return restarted.Busy() == 0; }));
    ASSERT_EQ(uploaded.count(), 1);
    EXPECT_EQ(fFake->StoredAnswers(), "packed answers");
    // The kept record's file is removed once the upload succeeds; both sessions name the same file
    // in the same folder.
    EXPECT_FALSE(QFile::exists(fSession->PendingUploadFile()));
}

TEST_F(SessionRoadTest, AnnulmentEndsTheRoadOnlyWhenTheServerAnnulled)
{
    ASSERT_NO_FATAL_FAILURE(ToRunning());
    QSignalSpy annulled(fSession.get(), &TStationSession::Annulled);
    fFake->AnnulOk = false;
    fSession->Annul();
    Settle();
    ASSERT_EQ(annulled.count(), 1);
    // Annulled carries whether the server annulled; false keeps the road going.
    EXPECT_FALSE(annulled[0][0].toBool());
    EXPECT_NE(fSession->Step(), TStep::Ended);
    fFake->AnnulOk = true;
    fSession->Annul();
    Settle();
    EXPECT_TRUE(annulled[1][0].toBool());
    EXPECT_EQ(fSession->Step(), TStep::Ended);
    // The annulled application's secret is removed.
    EXPECT_TRUE(ApplicationSecret::Load(fData.path(), 42).isEmpty());
}

TEST_F(SessionRoadTest, ClosingWhileWaitingWithdrawsTheApplication)
{
    fSession->Apply(NewTicketNumber(), QStringLiteral("A.B."), QString());
    Settle();
    // Destroying a waiting session sends Withdraw before the destructor returns; the count is read
    // without pumping events.
    fSession.reset();
    EXPECT_EQ(Count("Withdraw"), 1);
}

// Two choice questions; a copy shares the questions' GUIDs, without the answers.
struct TTwoQuestions
{
    // With like, each question takes the GUID of the same question in like, so a journal kept for
    // one tree fills the other.
    explicit TTwoQuestions(const TTwoQuestions* like = nullptr)
    {
        auto& subject = Exam.AddNew<TExamContainer>();
        for (int i = 0; i < 2; ++i) {
            auto& doc = subject.AddNew<TExamDocument>();
            doc.SetQuestionType(qtChoice);
            doc.SetAnswerType(atAlphabet);
            doc.SetDescriptionForm(dfHorizontal);
            doc.Body().AddPage(std::make_unique<TPage>());
            if (like)
                doc.SetGUID(like->Docs[i]->GUID());
            Docs.push_back(&doc);
        }
    }
    TExamTreeBase Exam{true};
    std::vector<TExamDocument*> Docs;
};

// The road keeps what the examinee did in the journal at once, tells the server in the
// heartbeat, gives it back to a restarted station, and removes it with the stored answers.
TEST_F(SessionRoadTest, JournalKeepsWhatTheExamineeDidUntilTheAnswersAreStored)
{
    ASSERT_NO_FATAL_FAILURE(ToRunning());
    TTwoQuestions exam;
    fSession->OpenJournal(exam.Exam, true);
    // The answer keeps its spaces; the resumed exam must give back exactly " B   ".
    exam.Docs[0]->SetExamineeAnswer(" B   ");
    fSession->AnswersChanged();
    const QString flagged = exam.Docs[1]->GUID().ToString();
    fSession->ToggleFlag(flagged);
    fSession->RecordSignal([](TIntegritySignals& s) { ++s.FocusLost; });
    EXPECT_TRUE(fSession->Journal().IsFlagged(flagged));
    EXPECT_EQ(fSession->Journal().Signals().FocusLost, 1);
    Tick(30);
    // One answered question, one flagged, then the signals' JSON.
    EXPECT_EQ(fFake->LastHeartbeat(),
              "1|1|" + QString::fromUtf8(fSession->Journal().Signals().ToJson()));
    // Writes the journal out so the file is on disk before the restarted session reads it.
    ASSERT_TRUE(fSession->Journal().Writer()->Flush());
    ASSERT_TRUE(QFile::exists(fSession->JournalFile()));

    // A restarted station: the journal fills the resumed exam; the lock turned off before
    // stays on record.
    {
        TTaskManager tasks;
        TStationSession restarted(*fWorker, tasks, fRecords, fData.path());
        TTwoQuestions resumed(&exam);
        restarted.OpenJournal(resumed.Exam, false);
        // The journal's answers, flags and signals go back into the tree whose GUIDs match.
        restarted.ResumeJournal(resumed.Exam);
        EXPECT_EQ(resumed.Docs[0]->ExaminerAnswer(), " B   ");
        EXPECT_TRUE(restarted.Journal().IsFlagged(flagged));
        EXPECT_EQ(restarted.Journal().Signals().FocusLost, 1);
        EXPECT_TRUE(restarted.Journal().Signals().ExamModeOff);
    }

    fSession->Finish("packed answers");
    Settle();
    EXPECT_EQ(fSession->Step(), TStep::Done);
    // Storing the answers closes the journal writer and deletes its file.
    EXPECT_EQ(fSession->Journal().Writer(), nullptr);
    EXPECT_FALSE(QFile::exists(fSession->JournalFile()));
}

// Before the application: each question to the servers answers by its signal, a failure by
// its own, and nothing waits meanwhile.
TEST_F(SessionRoadTest, SearchAnswersEveryQuestionBySignal)
{
    TExamSearch search(*fWorker);
    QStringList heard;
    QObject::connect(&search, &TExamSearch::Connected,
                     [&](bool open) { heard << QStringLiteral("connected %1").arg(open); });
    QObject::connect(&search, &TExamSearch::ConnectFailed,
                     [&](std::exception_ptr) { heard << QStringLiteral("connect failed"); });
    QObject::connect(&search, &TExamSearch::VersionPublished,
                     [&](quint32 version) { heard << QStringLiteral("version %1").arg(version); });
    QObject::connect(
        &search, &TExamSearch::Found,
        [&](const QString& login, const QString& exKey, const QList<QSqlRecord>& rows) {
            heard << QStringLiteral("found %1 %2 %3").arg(login, exKey).arg(rows.size());
        });
    // Only EPollarisError is caught, so EConnectError must derive from it for "no server" to be
    // heard.
    QObject::connect(&search, &TExamSearch::FindFailed, [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const EPollarisError& e) {
            heard << QStringLiteral("find failed: ") + e.message();
        }
    });
    // Waits on the search's own outstanding requests, not the session's.
    const auto settle = [&] { ASSERT_TRUE(WaitFor([&] { return search.Busy() == 0; })); };

    fFake->Version = 65542;
    fFake->Exams = {QSqlRecord(), QSqlRecord()};
    search.Connect();
    search.AskPublishedVersion();
    // Finding is true as soon as Find is called, before any answer arrives.
    search.Find(QStringLiteral("org"), QStringLiteral("Key12345"));
    EXPECT_TRUE(search.Finding());
    settle();
    EXPECT_FALSE(search.Finding());
    // Answers arrive in the order asked, each through its own signal.
    EXPECT_EQ(heard, QStringList({"connected 1", "version 65542", "found org Key12345 2"}));

    // Out of reach: the connect and the search fail, an unreadable version offers none.
    heard.clear();
    // Every call to the fake now throws.
    fFake->Fault = [](const QString&) { throw EConnectError(QStringLiteral("no server")); };
    search.Connect();
    search.AskPublishedVersion();
    search.Find(QStringLiteral("org"), QStringLiteral("Key12345"));
    settle();
    // The version question has no failure signal; it answers version 0.
    EXPECT_EQ(heard, QStringList({"connect failed", "version 0", "find failed: no server"}));
}

} // namespace
