/*
 * Drives the workflow clock: the manager's own QTimer fires TimerTick, which dispatches on the
 * kind in force either to CountDown or to the download and advert hooks. SetTaskKind loads the
 * counter from TaskCounterStart and starts or stops the timer, so a kind's cadence restarts from
 * its assignment. Hooks are plain std::function values called synchronously through Call, which
 * skips empty ones, and a hook may change the kind or result mid-tick.
 */
#include "TaskManager.h"

#include <QTimer>
#include <QtDebug>
#include <exception>

// A kind loaded with n gets n counter ticks and then one update tick: 10 gives an update every
// 11th tick, and 1 gives the counter hook on tick 1 and the update on tick 2.
qint32 TaskCounterStart(TTaskKind kind)
{
    switch (kind) {
    case tkSendProposal:
    case tkWaitExamStart:
        return 10;
    case tkExamProcess:
        return 60;
    case tkExamFinihshed:
        return 1;
    case tkNone:
    case tkDownloadExam:
    case tkAdvert:
        break;
    }
    return 0;
}

TTaskManager::TTaskManager() : fTimer(std::make_unique<QTimer>())
{
    SetTaskKind(tkNone);
    fTaskResult = trNone;
    QObject::connect(fTimer.get(), &QTimer::timeout, [this] { TimerTick(); });
}

// Resetting the timer first makes TimerActive false, so no tick reaches a hook while
// OnBeforeDestroy runs; an exception from the hook is caught because it must not leave a
// destructor.
TTaskManager::~TTaskManager()
{
    fTimer.reset();
    try {
        Call(fOnBeforeDestroy);
    } catch (const std::exception& e) {
        // Nothing is left to show it to: the window that would report it is going away.
        qWarning("Task manager: error while closing: %s", e.what());
    }
}

void TTaskManager::SetTaskKind(TTaskKind value)
{
    fTaskKind = value;
    fCounter = TaskCounterStart(value);
    switch (value) {
    case tkNone:
    case tkAdvert:
        StopTimer();
        break;
    case tkSendProposal:
    case tkDownloadExam:
    case tkWaitExamStart:
    case tkExamProcess:
    case tkExamFinihshed:
        RunTimer();
        break;
    }
}

void TTaskManager::SetTaskResult(TTaskResult value)
{
    fTaskResult = value;
    switch (value) {
    case trDeclined:
        Call(fOnDeclinedResult);
        break;
    case tkBreak:
        Call(fOnBreakResult);
        break;
    case trAccepted:
        Call(fOnAcceptedResult);
        break;
    case trNone:
        break;
    }
}

void TTaskManager::SetCounter(qint32 value)
{
    fCounter = qMax(value, 0);
}

void TTaskManager::SetTickInterval(int milliseconds)
{
    // Zero or a negative value becomes 1 ms; starting the active timer again also restarts its
    // phase.
    fTickInterval = qMax(milliseconds, 1);
    if (TimerActive())
        fTimer->start(fTickInterval);
}

bool TTaskManager::TimerActive() const
{
    return fTimer && fTimer->isActive();
}

void TTaskManager::RunTimer()
{
    if (!fTimer || (fTimer->isActive() && fTimer->interval() == fTickInterval))
        return;
    fTimer->start(fTickInterval);
}

void TTaskManager::StopTimer()
{
    if (fTimer)
        fTimer->stop();
}

void TTaskManager::Call(const TNotifyEvent& hook)
{
    if (hook)
        hook(this);
}

void TTaskManager::CountDown(TTaskKind kind, const TNotifyEvent& counterHook,
                             const TNotifyEvent& updateHook)
{
    // With the counter at 1, this tick drops it to 0 and the counter hook sees 0; the next tick
    // takes the update path.
    if (fCounter != 0) {
        --fCounter;
        Call(counterHook);
        return;
    }
    Call(updateHook);
    // The kind of this tick decides the reload, even when the hook has moved on to another
    // kind meanwhile: the new kind's first cycle then starts from this count.
    fCounter = TaskCounterStart(kind);
}

void TTaskManager::TimerTick()
{
    // Copied before dispatch: a hook may call SetTaskKind, and CountDown must still reload by the
    // kind this tick ran for.
    const TTaskKind kind = fTaskKind;
    switch (kind) {
    case tkSendProposal:
        CountDown(kind, fOnUpdateSendProposalCounter, fOnUpdateSendProposal);
        break;
    case tkWaitExamStart:
        CountDown(kind, fOnUpdateWaitExamStartCounter, fOnUpdateWaitExamStart);
        break;
    case tkExamProcess:
        CountDown(kind, fOnUpdateExamProcessCounter, fOnUpdateExamProcess);
        break;
    case tkExamFinihshed:
        CountDown(kind, fOnUpdateExamFinishedCounter, fOnUpdateExamFinished);
        break;
    case tkDownloadExam:
        // The download blocks the UI thread for a while; no further tick may start another.
        if (fOnDownloadExam) {
            StopTimer();
            Call(fOnDownloadExam);
        }
        break;
    case tkAdvert:
        Call(fOnAdvert);
        break;
    case tkNone:
        break;
    }
}
