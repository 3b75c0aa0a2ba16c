/*
 * Tests the task manager, a countdown whose length depends on the task kind and which a timer
 * steps once per tick. On each tick the kind's counter hook fires and the counter drops; on the
 * tick after it reaches zero the update hook fires and the counter reloads. The fixture points
 * every hook at a recorder that logs "hook:counter seen", and Tick calls TimerTick directly, so
 * whole cadences are checked without waiting. Parameterised suites cover each kind's starting
 * state and countdown; the other tests cover reassignment, hooks that change the kind, download,
 * advert, result hooks, failing hooks, destruction and the real timer.
 */
#include "TaskManager.h"
#include "PollarisError.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records every hook call as "<hook>:<counter seen>" so whole cadences compare as one list.
class TaskManagerTest : public testing::Test
{
protected:
    TaskManagerTest()
    {
        // The application is created once per process and is static, so it outlives every test;
        // the timer and QTest::qWait need one.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "station_task_manager_test";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        // Each test gets a fresh manager with every hook recording into fCalls.
        fManager = std::make_unique<TTaskManager>();
        TTaskManager& m = *fManager;
        m.SetOnUpdateSendProposalCounter(Record("proposal-counter"));
        m.SetOnUpdateSendProposal(Record("proposal-update"));
        m.SetOnUpdateWaitExamStartCounter(Record("wait-counter"));
        m.SetOnUpdateWaitExamStart(Record("wait-update"));
        m.SetOnUpdateExamProcessCounter(Record("exam-counter"));
        m.SetOnUpdateExamProcess(Record("exam-update"));
        m.SetOnUpdateExamFinishedCounter(Record("finished-counter"));
        m.SetOnUpdateExamFinished(Record("finished-update"));
        m.SetOnAdvert(Record("advert"));
        m.SetOnDeclinedResult(Record("declined"));
        m.SetOnBreakResult(Record("break"));
        m.SetOnAcceptedResult(Record("accepted"));
    }

    // The counter is read when the hook runs, so each entry shows the value that hook saw, not the
    // value after the tick.
    TNotifyEvent Record(std::string hook)
    {
        return [this, hook](TTaskManager* sender) {
            EXPECT_EQ(sender, fManager.get());
            fCalls.push_back(hook + ':' + std::to_string(sender->Counter()));
        };
    }

    // Delivers ticks the way the timer does: only while it runs.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // ASSERT_TRUE only returns from Tick, so a stopped timer ends the ticking but the test
            // goes on to its own checks.
            ASSERT_TRUE(fManager->TimerActive()) << "tick " << i + 1;
            fManager->TimerTick();
        }
    }

    // Each check sees only the calls made since the previous take.
    std::vector<std::string> TakeCalls() { return std::exchange(fCalls, {}); }

    // Example: CounterRun("wait-counter", 10) gives "wait-counter:9" down to "wait-counter:0", ten
    // entries, which is what the counter hook logs over the ticks before the update.
    static std::vector<std::string> CounterRun(const std::string& hook, int from)
    {
        std::vector<std::string> calls;
        for (int seen = from - 1; seen >= 0; --seen)
            calls.push_back(hook + ':' + std::to_string(seen));
        return calls;
    }

    std::unique_ptr<TTaskManager> fManager;
    std::vector<std::string> fCalls;
};

// The counter and timer state expected straight after assigning kind.
struct TKindState
{
    TTaskKind kind;
    qint32 counter;
    bool running;
};

class TaskKindAssignment : public TaskManagerTest, public testing::WithParamInterface<TKindState>
{
};

// A counting kind, the names of its two recorded hooks and the value its counter reloads to.
struct TCadence
{
    TTaskKind kind;
    const char* counterHook;
    const char* updateHook;
    int reload;
};

class TaskCadence : public TaskManagerTest, public testing::WithParamInterface<TCadence>
{
};

} // namespace

TEST_F(TaskManagerTest, StartsIdle)
{
    EXPECT_EQ(fManager->TaskKind(), tkNone);
    EXPECT_EQ(fManager->TaskResult(), trNone);
    EXPECT_EQ(fManager->Counter(), 0);
    EXPECT_FALSE(fManager->TimerActive());
    EXPECT_TRUE(TakeCalls().empty());
}

// Negative values are clamped to zero; positive ones are stored as given.
TEST_F(TaskManagerTest, NegativeCounterIsStoredAsZero)
{
    fManager->SetCounter(-5);
    EXPECT_EQ(fManager->Counter(), 0);
    fManager->SetCounter(7);
    EXPECT_EQ(fManager->Counter(), 7);
}

// Starting from a running exam with an accepted result shows that assigning a kind leaves the
// result alone, fires no hook and stops the timer for the kinds that do not run it.
TEST_P(TaskKindAssignment, LoadsCounterAndTimer)
{
    fManager->SetTaskKind(tkExamProcess); // a running timer first, to see the stops
    fManager->SetTaskResult(trAccepted);
    TakeCalls();
    fManager->SetTaskKind(GetParam().kind);
    EXPECT_EQ(fManager->TaskKind(), GetParam().kind);
    EXPECT_EQ(fManager->Counter(), GetParam().counter);
    EXPECT_EQ(fManager->TimerActive(), GetParam().running);
    EXPECT_EQ(fManager->TaskResult(), trAccepted);
    EXPECT_TRUE(TakeCalls().empty());
}

// tkDownloadExam runs the timer with counter 0, while tkNone and tkAdvert stop it.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, TaskKindAssignment,
    testing::Values(TKindState{tkNone, 0, false}, TKindState{tkSendProposal, 10, true},
                    TKindState{tkDownloadExam, 0, true}, TKindState{tkAdvert, 0, false},
                    TKindState{tkWaitExamStart, 10, true}, TKindState{tkExamProcess, 60, true},
                    TKindState{tkExamFinihshed, 1, true}));

TEST_P(TaskCadence, CounterHooksCountDownThenTheUpdateHookReloads)
{
    const TCadence& c = GetParam();
    fManager->SetTaskKind(c.kind);
    // Three cycles show that the reload repeats. Example for tkExamFinihshed with reload 1: two
    // ticks log "finished-counter:0" and then "finished-update:0", and the counter is back at 1.
    for (int cycle = 0; cycle < 3; ++cycle) {
        Tick(c.reload + 1);
        std::vector<std::string> expected = CounterRun(c.counterHook, c.reload);
        expected.push_back(std::string(c.updateHook) + ":0");
        EXPECT_EQ(TakeCalls(), expected) << "cycle " << cycle;
        EXPECT_EQ(fManager->Counter(), c.reload);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CountingKinds, TaskCadence,
    testing::Values(TCadence{tkSendProposal, "proposal-counter", "proposal-update", 10},
                    TCadence{tkWaitExamStart, "wait-counter", "wait-update", 10},
                    TCadence{tkExamProcess, "exam-counter", "exam-update", 60},
                    TCadence{tkExamFinihshed, "finished-counter", "finished-update", 1}));

TEST_F(TaskManagerTest, ReassigningTheKindReloadsWithoutRestartingTheTimer)
{
    fManager->SetTaskKind(tkSendProposal);
    // Four ticks take the counter from 10 to 6.
    Tick(4);
    EXPECT_EQ(fManager->Counter(), 6);
    // Let the timer run a tenth into its interval: a restart would begin the interval again.
    QTest::qWait(100);
    fManager->SetTaskKind(tkSendProposal);
    EXPECT_EQ(fManager->Counter(), 10);
    fManager->SetTaskKind(tkWaitExamStart);
    EXPECT_EQ(fManager->Counter(), 10);
    ASSERT_TRUE(fManager->TimerActive());
    // With about 100 ms of the interval already gone, at most 950 ms remain; a restarted timer
    // would show close to 1000.
    EXPECT_LE(fManager->Timer()->remainingTime(), 950);
    EXPECT_EQ(fManager->Timer()->interval(), 1000);
}

// The reload after an update hook uses the kind in force when the tick began, so the first exam
// cycle counts from the waiting kind's 10, not 60.
TEST_F(TaskManagerTest, WaitUpdateMovingToTheExamKeepsItsReloadForTheFirstCycle)
{
    fManager->SetTaskKind(tkWaitExamStart);
    fManager->SetOnUpdateWaitExamStart([](TTaskManager* m) { m->SetTaskKind(tkExamProcess); });
    // Ten ticks count down, and the eleventh runs the update hook, which switches the kind from
    // inside the tick.
    Tick(11);
    EXPECT_EQ(fManager->TaskKind(), tkExamProcess);
    EXPECT_EQ(fManager->Counter(), 10);
    TakeCalls();

    Tick(11);
    std::vector<std::string> expected = CounterRun("exam-counter", 10);
    expected.push_back("exam-update:0");
    EXPECT_EQ(TakeCalls(), expected);

    Tick(61);
    expected = CounterRun("exam-counter", 60);
    expected.push_back("exam-update:0");
    EXPECT_EQ(TakeCalls(), expected);
}

// Counter 1 shows that the finished kind's reload is applied after the hook, over the 0 that
// assigning tkNone leaves. The update hook is replaced, so only the counter call is logged.
TEST_F(TaskManagerTest, FinishedUpdateMovingToNoneStopsTheTimerWithCounterOne)
{
    fManager->SetTaskKind(tkExamFinihshed);
    fManager->SetOnUpdateExamFinished([](TTaskManager* m) { m->SetTaskKind(tkNone); });
    Tick(2);
    EXPECT_EQ(fManager->TaskKind(), tkNone);
    EXPECT_FALSE(fManager->TimerActive());
    EXPECT_EQ(fManager->Counter(), 1);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"finished-counter:0"});
}

// The download hook runs on the first tick, after the timer is stopped, so it is not called again.
TEST_F(TaskManagerTest, DownloadHookRunsOnceWithTheTimerAlreadyStopped)
{
    int calls = 0;
    fManager->SetOnDownloadExam([&](TTaskManager* m) {
        ++calls;
        EXPECT_FALSE(m->TimerActive());
    });
    fManager->SetTaskKind(tkDownloadExam);
    Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fManager->TimerActive());
}

// Without a download hook the timer keeps running, and nothing recordable fires.
TEST_F(TaskManagerTest, DownloadWithoutHookKeepsTicking)
{
    fManager->SetTaskKind(tkDownloadExam);
    Tick(3);
    EXPECT_TRUE(fManager->TimerActive());
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(TaskManagerTest, AdvertStopsTheClock)
{
    fManager->SetTaskKind(tkSendProposal);
    Tick(2);
    fManager->SetTaskKind(tkAdvert);
    EXPECT_FALSE(fManager->TimerActive());
    EXPECT_EQ(fManager->Counter(), 0);
}

// The hooks run synchronously within SetTaskResult, after the result is stored. The numbers are
// the result values the hooks read. trNone calls no hook, a repeated result calls its hook again,
// and the kind and timer stay untouched.
TEST_F(TaskManagerTest, ResultHooksRunInsideTheAssignment)
{
    // Each result hook notes its name and the result it finds already stored.
    std::vector<std::string> seen;
    const auto note = [&](const char* hook) {
        return [&seen, hook](TTaskManager* m) {
            seen.push_back(std::string(hook) + ':' + std::to_string(int(m->TaskResult())));
        };
    };
    fManager->SetOnDeclinedResult(note("declined"));
    fManager->SetOnBreakResult(note("break"));
    fManager->SetOnAcceptedResult(note("accepted"));
    const std::pair<TTaskResult, std::vector<std::string>> cases[] = {
        {trNone, {}},
        {trDeclined, {"declined:1"}},
        {tkBreak, {"break:2"}},
        {trAccepted, {"accepted:3"}},
        {trAccepted, {"accepted:3"}}, // the same result again calls its hook again
    };
    for (const auto& [result, calls] : cases) {
        fManager->SetTaskResult(result);
        EXPECT_EQ(fManager->TaskResult(), result);
        EXPECT_EQ(std::exchange(seen, {}), calls) << int(result);
    }
    EXPECT_EQ(fManager->TaskKind(), tkNone);
    EXPECT_FALSE(fManager->TimerActive());
}

TEST_F(TaskManagerTest, FailingUpdateHookSkipsTheReload)
{
    int failures = 0;
    fManager->SetOnUpdateSendProposal([&](TTaskManager*) {
        ++failures;
        throw EPollarisError(QStringLiteral("Could not connect to network!"));
    });
    fManager->SetTaskKind(tkSendProposal);
    // Ten ticks bring the counter from 10 to 0, so the next tick runs the update hook.
    Tick(10);
    // The hook's exception leaves TimerTick. The counter stays at 0 with no reload, and the timer
    // keeps running, so every later tick retries the update.
    EXPECT_THROW(fManager->TimerTick(), EPollarisError);
    EXPECT_EQ(fManager->Counter(), 0);
    EXPECT_THROW(fManager->TimerTick(), EPollarisError);
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(fManager->TimerActive());
}

// When the manager is destroyed, OnBeforeDestroy still sees the assigned kind, but the timer has
// already stopped by then.
TEST_F(TaskManagerTest, DestructionCallsOnBeforeDestroyWithTheKindInForce)
{
    TTaskKind kindSeen = tkNone;
    bool timerRunning = true;
    fManager->SetOnBeforeDestroy([&](TTaskManager* m) {
        kindSeen = m->TaskKind();
        timerRunning = m->TimerActive();
        m->SetTaskKind(tkNone); // the withdrawal may move the workflow; nothing is left to tick
    });
    fManager->SetTaskKind(tkSendProposal);
    fManager.reset();
    EXPECT_EQ(kindSeen, tkSendProposal);
    EXPECT_FALSE(timerRunning);
}

TEST_F(TaskManagerTest, TheTimerDeliversTicksAtTheSetInterval)
{
    // A 1 ms interval lets the real timer deliver the ten counter calls and the update within the
    // wait.
    fManager->SetTickInterval(1);
    fManager->SetTaskKind(tkSendProposal);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fCalls.size() >= 11; }, 5000));
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(calls.front(), "proposal-counter:9");
    EXPECT_EQ(calls.at(10), "proposal-update:0");
    EXPECT_EQ(fManager->TickInterval(), 1);
}
