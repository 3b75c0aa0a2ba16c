#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class QTimer;

// The current step of the station's exam workflow.
enum TTaskKind : quint8
{
    tkNone = 0,
    tkSendProposal = 1,
    tkDownloadExam = 2,
    tkAdvert = 3,
    tkWaitExamStart = 4,
    tkExamProcess = 5,
    tkExamFinihshed = 6,
};

// The outcome a screen reports for the current task.
enum TTaskResult : quint8
{
    trNone = 0,
    trDeclined = 1,
    tkBreak = 2,
    trAccepted = 3,
};

class TTaskManager;
// A hook of the task manager; the sender is always the task manager itself.
using TNotifyEvent = std::function<void(TTaskManager* sender)>;

// The clock of the exam workflow. It holds the current task kind, a countdown for it and one
// timer on the UI thread. On every tick of a counting kind it either counts down and calls the
// kind's counter hook, or, with the counter at zero, calls the kind's update hook and reloads
// the counter. Assigning a task result calls the matching result hook at once. The task
// manager knows nothing of screens, database or exam: the main form binds the hooks.
//
// Cadence, counting ticks from the assignment of the kind:
//   tkSendProposal   counter hook on ticks 1..10 (seeing 9..0), update hook every 11th tick
//   tkWaitExamStart  the same, with one update hook expected to move on
//   tkExamProcess    counter hook on 60 of every 61 ticks, update hook on every 61st
//   tkExamFinihshed  counter hook on tick 1 (seeing 0), update hook on tick 2
//   tkDownloadExam   the timer stops and OnDownloadExam runs on the first tick
//   tkAdvert, tkNone the timer is stopped
class TTaskManager
{
public:
    // The normal tick interval. Tests of whole screens may shorten it with SetTickInterval;
    // the workflow is the same at any interval.
    static constexpr int DefaultTickInterval = 1000;

    TTaskManager();
    // Stops the timer, then calls OnBeforeDestroy with the task kind still in force.
    ~TTaskManager();
    TTaskManager(const TTaskManager&) = delete;
    TTaskManager& operator=(const TTaskManager&) = delete;

    TTaskKind TaskKind() const { return fTaskKind; }
    // Stores the kind and loads its counter and timer state; calls no hook.
    void SetTaskKind(TTaskKind value);

    TTaskResult TaskResult() const { return fTaskResult; }
    // Stores the result and calls its hook synchronously (none for trNone), also when the
    // same result is assigned again.
    void SetTaskResult(TTaskResult value);

    qint32 Counter() const { return fCounter; }
    // A negative value is stored as 0.
    void SetCounter(qint32 value);

    int TickInterval() const { return fTickInterval; }
    // The interval of every running kind (milliseconds, at least 1); a running timer switches
    // to it at once.
    void SetTickInterval(int milliseconds);
    bool TimerActive() const;
    // The clock's timer, for observers such as tests; null while the manager is destroyed.
    const QTimer* Timer() const { return fTimer.get(); }

    // The timer's tick handler: one step of the workflow clock. The timer calls it; tests call
    // it directly (while TimerActive()) to advance the clock deterministically.
    void TimerTick();

    // clang-format off
    const TNotifyEvent& OnUpdateSendProposalCounter() const { return fOnUpdateSendProposalCounter; }
    void SetOnUpdateSendProposalCounter(TNotifyEvent hook) { fOnUpdateSendProposalCounter = std::move(hook); }
    const TNotifyEvent& OnUpdateSendProposal() const { return fOnUpdateSendProposal; }
    void SetOnUpdateSendProposal(TNotifyEvent hook) { fOnUpdateSendProposal = std::move(hook); }
    const TNotifyEvent& OnDownloadExam() const { return fOnDownloadExam; }
    void SetOnDownloadExam(TNotifyEvent hook) { fOnDownloadExam = std::move(hook); }
    const TNotifyEvent& OnAdvert() const { return fOnAdvert; }
    void SetOnAdvert(TNotifyEvent hook) { fOnAdvert = std::move(hook); }
    const TNotifyEvent& OnUpdateWaitExamStartCounter() const { return fOnUpdateWaitExamStartCounter; }
    void SetOnUpdateWaitExamStartCounter(TNotifyEvent hook) { fOnUpdateWaitExamStartCounter = std::move(hook); }
    const TNotifyEvent& OnUpdateWaitExamStart() const { return fOnUpdateWaitExamStart; }
    void SetOnUpdateWaitExamStart(TNotifyEvent hook) { fOnUpdateWaitExamStart = std::move(hook); }
    const TNotifyEvent& OnUpdateExamProcessCounter() const { return fOnUpdateExamProcessCounter; }
    void SetOnUpdateExamProcessCounter(TNotifyEvent hook) { fOnUpdateExamProcessCounter = std::move(hook); }
    const TNotifyEvent& OnUpdateExamProcess() const { return fOnUpdateExamProcess; }
    void SetOnUpdateExamProcess(TNotifyEvent hook) { fOnUpdateExamProcess = std::move(hook); }
    const TNotifyEvent& OnUpdateExamFinishedCounter() const { return fOnUpdateExamFinishedCounter; }
    void SetOnUpdateExamFinishedCounter(TNotifyEvent hook) { fOnUpdateExamFinishedCounter = std::move(hook); }
    const TNotifyEvent& OnUpdateExamFinished() const { return fOnUpdateExamFinished; }
    void SetOnUpdateExamFinished(TNotifyEvent hook) { fOnUpdateExamFinished = std::move(hook); }
    const TNotifyEvent& OnDeclinedResult() const { return fOnDeclinedResult; }
    void SetOnDeclinedResult(TNotifyEvent hook) { fOnDeclinedResult = std::move(hook); }
    const TNotifyEvent& OnBreakResult() const { return fOnBreakResult; }
    void SetOnBreakResult(TNotifyEvent hook) { fOnBreakResult = std::move(hook); }
    const TNotifyEvent& OnAcceptedResult() const { return fOnAcceptedResult; }
    void SetOnAcceptedResult(TNotifyEvent hook) { fOnAcceptedResult = std::move(hook); }
    const TNotifyEvent& OnBeforeDestroy() const { return fOnBeforeDestroy; }
    void SetOnBeforeDestroy(TNotifyEvent hook) { fOnBeforeDestroy = std::move(hook); }
    // clang-format on

private:
    // Runs the timer at the tick interval, leaving a timer that already runs at it alone so it
    // keeps its rhythm.
    void RunTimer();
    void StopTimer();
    void Call(const TNotifyEvent& hook);
    // One tick of a counting kind: count down, or at zero run the update hook and reload.
    void CountDown(TTaskKind kind, const TNotifyEvent& counterHook, const TNotifyEvent& updateHook);

    TTaskKind fTaskKind = tkNone;
    qint32 fCounter = 0;
    std::unique_ptr<QTimer> fTimer;
    TNotifyEvent fOnUpdateSendProposalCounter;
    TNotifyEvent fOnUpdateSendProposal;
    TNotifyEvent fOnDownloadExam;
    TNotifyEvent fOnAdvert;
    TNotifyEvent fOnUpdateWaitExamStartCounter;
    TNotifyEvent fOnUpdateWaitExamStart;
    TNotifyEvent fOnUpdateExamProcessCounter;
    TNotifyEvent fOnUpdateExamProcess;
    TNotifyEvent fOnUpdateExamFinishedCounter;
    TNotifyEvent fOnUpdateExamFinished;
    TNotifyEvent fOnDeclinedResult;
    TNotifyEvent fOnBreakResult;
    TNotifyEvent fOnAcceptedResult;
    TNotifyEvent fOnBeforeDestroy;
    TTaskResult fTaskResult = trNone;
    int fTickInterval = DefaultTickInterval;
};

// The counter a kind is loaded with when it is assigned (0 for the kinds that do not count).
qint32 TaskCounterStart(TTaskKind kind);
