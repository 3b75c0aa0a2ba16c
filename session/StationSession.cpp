/*
 * Drives the examinee's run as a step machine, from applying to the stored answers. Each act hands
 * a job to the backend's worker through Call, and its completion sets fStep, switches the task
 * manager's task kind and emits signals to the window. The task manager's callbacks, bound once in
 * the constructor, drive the timed parts: polling while waiting, the download, the start after the
 * countdown, the per-tick Tick and the finish. The shared records hold the ids and secret every
 * server call needs, and their SEID names the resume, journal, upload and secret files in the data
 * folder. Answers stay on disk in the journal and the pending upload file until the server
 * confirms it stored them; RemoveApplicationFiles then deletes them.
 */
#include "StationSession.h"
#include "AnswerUpload.h"
#include "ApplicationSecret.h"
#include "BackendWorker.h"
#include "CloudProgress.h"
#include "ExamNodes.h"
#include "FtpClient.h"
#include "PollarisError.h"
#include "ServerErrors.h"
#include "ServerTexts.h"
#include "StationBackend.h"
#include "StationClock.h"
#include "TicketCheck.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSession, "pollaris.session")

namespace {

// The download's progress, reported from the worker's thread to the session's.
class TProgressRelay : public ICloudProgress
{
public:
    TProgressRelay(TStationSession* session, QString file)
        : fSession(session), fFile(std::move(file))
    {
    }
    void WorkBegin(TFtpClient& sender, TWorkMode mode, qint64 workCountMax) override
    {
        // A download's size is the file's on the server.
        fTotal = std::max<qint64>(mode == wmRead ? sender.Size(fFile) : workCountMax, 0);
        Report(0);
    }
    void Work(TFtpClient&, TWorkMode, qint64 workCount) override { Report(workCount); }
    void WorkEnd(TFtpClient&, TWorkMode) override {}

private:
    void Report(qint64 done)
    {
        // Queued to the session's thread, since the client reports from the worker's thread; done
        // and total are copied into the call.
        QMetaObject::invokeMethod(
            fSession.data(),
            [session = fSession, done, total = fTotal] {
                // The QPointer turns null once the session is destroyed, so a report that arrives
                // late is dropped.
                if (session)
                    emit session->DownloadProgress(done, total);
            },
            Qt::QueuedConnection);
    }
    QPointer<TStationSession> fSession;
    QString fFile;
    qint64 fTotal = 0;
};

} // namespace

TStationSession::TStationSession(TBackendWorker& backend, TTaskManager& tasks,
                                 TExamSession& records, QString dataFolder, QObject* parent)
    : QObject(parent), fBackend(backend), fTasks(tasks), fRecords(records),
      fDataFolder(std::move(dataFolder))
{
    // fMonotonic starts here and is the monotonic side of every clock-jump check.
    fMonotonic.start();
    // Journal write failures reach the window as JournalFailed.
    connect(&fJournal, &TExamJournal::Failed, this, &TStationSession::JournalFailed);
    BindClock();
}

TStationSession::~TStationSession()
{
    // Only a waiting application is withdrawn at the close. WithdrawNow waits for the worker's
    // answer instead of queuing a completion that would find no session.
    if (fStep == TStep::Waiting) {
        try {
            WithdrawNow();
        } catch (const EPollarisError& error) {
            // Nothing is left to show it to: the window that would report it is going away.
            qCWarning(lcSession) << "The waiting application was not withdrawn at the close:"
                                 << error.Explained();
        }
    }
}

// The same pattern as the search: fBusy counts jobs handed to the worker and not yet completed,
// and Poll starts nothing while any call is open.
template <typename T>
void TStationSession::Call(std::function<T(IStationBackend&)> job,
                           std::function<void(std::function<T()>)> done)
{
    ++fBusy;
    fBackend.Run<T>(this, std::move(job), [this, done = std::move(done)](std::function<T()> r) {
        --fBusy;
        done(r);
    });
}

// StepChanged goes out only on a real change, so setting the same step twice is silent.
void TStationSession::SetStep(TStep step)
{
    if (fStep == step)
        return;
    fStep = step;
    emit StepChanged(step);
}

void TStationSession::BindClock()
{
    // Both counter events emit Counter with the manager's current count, while the exam-process
    // counter drives one Tick per event.
    fTasks.SetOnUpdateSendProposalCounter([this](TTaskManager* t) { emit Counter(t->Counter()); });
    fTasks.SetOnUpdateSendProposal([this](TTaskManager*) { Poll(); });
    fTasks.SetOnDownloadExam([this](TTaskManager*) { Download(); });
    fTasks.SetOnUpdateWaitExamStartCounter(
        [this](TTaskManager* t) { emit Counter(t->Counter()); });
    fTasks.SetOnUpdateWaitExamStart([this](TTaskManager*) { Start(); });
    fTasks.SetOnUpdateExamProcessCounter([this](TTaskManager*) { Tick(); });
    // The task kind is cleared and the step set to Finishing before FinishRequested goes out.
    fTasks.SetOnUpdateExamFinished([this](TTaskManager*) {
        fTasks.SetTaskKind(tkNone);
        SetStep(TStep::Finishing);
        emit FinishRequested();
    });
}

// Named by SEID, so each application has its own files; for example, SEID 42 gives 42.polsave in
// the data folder. SEID is set only by applying, so these names mean nothing before that.
QString TStationSession::ResumeFile() const
{
    return QDir(fDataFolder).filePath(QStringLiteral("%1.polsave").arg(fRecords.SEID));
}

QString TStationSession::JournalFile() const
{
    return QDir(fDataFolder).filePath(QStringLiteral("%1.poljournal").arg(fRecords.SEID));
}

QString TStationSession::PendingUploadFile() const
{
    return QDir(fDataFolder).filePath(QStringLiteral("%1.polupload").arg(fRecords.SEID));
}

// Applying.

void TStationSession::Apply(const QString& code, const QString& initials, const QString& phone)
{
    // A second Apply while one is under way is ignored.
    if (fStep == TStep::Applying)
        return;
    SetStep(TStep::Applying);
    // A code of the wrong form is handled like a wrong code, with the same wait, and it never
    // reaches the server.
    if (!IsValidTicketOrWorkNumber(code)) {
        CheckedCode(false, code, initials, phone);
        return;
    }
    const bool group = fRecords.ProposalAsGroupStudent;
    const qint64 organizer = fRecords.CID;
    const qint64 exam = fRecords.EID;
    Call<bool>(
        [group, code, organizer, exam](IStationBackend& b) {
            // Group students are checked by work number against the organizer; the others are
            // checked by ticket against the exam and the organizer.
            return group ? b.WorkNumberExists(code, organizer)
                         : b.TicketExists(code, exam, organizer);
        },
        [this, code, initials, phone](std::function<bool()> valid) {
            try {
                CheckedCode(valid(), code, initials, phone);
            } catch (const EGuessingRefused&) {
                SetStep(TStep::Idle);
                emit Applied(TApplied::NumbersRefused);
            } catch (...) {
                SetStep(TStep::Idle);
                emit Failed(std::current_exception());
            }
        });
}

void TStationSession::CheckedCode(bool valid, const QString& code, const QString& initials,
                                  const QString& phone)
{
    if (!valid) {
        // A wrong number costs a wait, so numbers cannot be tried quickly one after another.
        WrongCodeWait(0);
        return;
    }
    // Initials are required only for ticket applications; the group path does not look at them.
    if (!fRecords.ProposalAsGroupStudent && initials.isEmpty()) {
        SetStep(TStep::Idle);
        emit Applied(TApplied::NoInitials);
        return;
    }
    SendApplication(code, initials, phone);
}

void TStationSession::WrongCodeWait(int step)
{
    // Integer percent: if WrongCodeWaitSteps were 10, step 3 would show 30 and step 10 would show
    // 100.
    emit CheckingProgress(step * 100 / WrongCodeWaitSteps);
    if (step < WrongCodeWaitSteps) {
        // Each step arms a single-shot timer bound to this object, so the wait dies with the
        // session; Applied(WrongCode) comes only after the last step.
        QTimer::singleShot(fWrongCodeWaitStep, this, [this, step] { WrongCodeWait(step + 1); });
        return;
    }
    SetStep(TStep::Idle);
    emit Applied(TApplied::WrongCode);
}

void TStationSession::SendApplication(const QString& code, const QString& initials,
                                      const QString& phone)
{
    // A fresh secret is made for each send, and it is kept only when the server reports that it
    // took it.
    const QString secret = ApplicationSecret::New();
    const bool group = fRecords.ProposalAsGroupStudent;
    const qint64 organizer = fRecords.CID;
    const qint64 exam = fRecords.EID;
    Call<IStationBackend::TApplied>(
        [=](IStationBackend& b) {
            return group ? b.ApplyAsGroupStudent(code, organizer, exam, secret)
                         : b.ApplyWithTicket(initials, phone, code, organizer, exam, secret);
        },
        [this, secret](std::function<IStationBackend::TApplied()> result) {
            try {
                const IStationBackend::TApplied applied = result();
                // SID and SEID are stored before the outcome is judged, so the file names used in
                // TakeApplication already refer to the new application.
                fRecords.SID = applied.Student;
                fRecords.SEID = applied.Application;
                const TApplied outcome =
                    TakeApplication(applied.State, applied.SecretTaken, secret);
                // A Failed state is turned into an exception, so it reaches the window through
                // Failed in the same way a connection error does.
                if (outcome == TApplied::Failed)
                    throw EPollarisError(TextCouldNotConnect(),
                                         QStringLiteral("the server did not take application %1")
                                             .arg(applied.Application));
                emit Applied(outcome);
            } catch (...) {
                SetStep(TStep::Idle);
                emit Failed(std::current_exception());
            }
        });
}

TStationSession::TApplied TStationSession::TakeApplication(TApplicationState state, bool taken,
                                                           const QString& secret)
{
    using enum TApplicationState;
    // The step returns to Idle first; the waiting outcomes then move it on to Waiting through
    // WaitForAcceptance.
    SetStep(TStep::Idle);
    // Only states with a live or finished application need the secret.
    if (state == Waiting || state == Admitted || state == Running || state == Finished) {
        // taken: the server stored the secret made for this send, so it is saved here for a
        // restart.
        if (taken) {
            fRecords.Secret = secret;
            // Without the file a restarted station could not go on with the application.
            if (!ApplicationSecret::Save(fDataFolder, fRecords.SEID, secret))
                qCWarning(lcSession) << "The secret of application" << fRecords.SEID
                                     << "could not be kept in" << fDataFolder;
        } else {
            // An earlier application of this examinee: its secret is on the computer it was
            // made on.
            fRecords.Secret = ApplicationSecret::Load(fDataFolder, fRecords.SEID);
            // A missing secret stops only an unfinished application; a finished one goes on to
            // remove its files without the secret.
            if (fRecords.Secret.isEmpty() && state != Finished) {
                qCWarning(lcSession) << "Application" << fRecords.SEID
                                     << "was made on another computer: its secret is not here";
                return TApplied::Elsewhere;
            }
        }
    }
    switch (state) {
    case Waiting:
        WaitForAcceptance();
        return TApplied::Waiting;
    case Finished:
        // Stored on the server, maybe just before this computer went down: nothing of it
        // needs to stay here.
        RemoveApplicationFiles();
        return TApplied::AlreadyEnded;
    case Running:
    case Admitted:
        // Without a run to resume, the examinee waits for the acceptance again and the stored
        // start time stays in force.
        if (QFile::exists(ResumeFile()))
            return TApplied::Resumable;
        WaitForAcceptance();
        return TApplied::WaitAgain;
    case OtherInitials:
        return TApplied::OtherInitials;
    case NumbersRefused:
        return TApplied::NumbersRefused;
    case Failed:
        return TApplied::Failed;
    // Any state not named above counts as a refusal.
    default:
        return TApplied::Refused;
    }
}

void TStationSession::WaitForAcceptance()
{
    // The Waiting step and the send-proposal task together let Poll act on the manager's next
    // callbacks.
    SetStep(TStep::Waiting);
    fTasks.SetTaskKind(tkSendProposal);
}

void TStationSession::Poll()
{
    // One poll at a time: a slow answer is not asked again meanwhile.
    if (fStep != TStep::Waiting || fBusy > 0)
        return;
    const qint64 id = fRecords.SEID;
    const QString secret = fRecords.Secret;
    Call<TApplicationState>([id, secret](IStationBackend& b) { return b.Poll(id, secret); },
                            [this](std::function<TApplicationState()> result) {
                                // The step may have changed while the poll ran, for example by a
                                // withdrawal; the late answer is then dropped.
                                if (fStep != TStep::Waiting)
                                    return;
                                TApplicationState state;
                                try {
                                    state = result();
                                } catch (...) {
                                    emit Failed(std::current_exception());
                                    return;
                                }
                                // Admitted or running moves on to the download; any other state
                                // leaves the session waiting for the next poll.
                                if (state == TApplicationState::None) {
                                    // Gone: the organizer declined the application.
                                    fTasks.SetTaskKind(tkNone);
                                    SetStep(TStep::Ended);
                                    emit Declined();
                                } else if (state == TApplicationState::Admitted ||
                                           state == TApplicationState::Running) {
                                    SetStep(TStep::Downloading);
                                    emit Admitted();
                                    // The download runs on the next tick.
                                    fTasks.SetTaskKind(tkDownloadExam);
                                }
                            });
}

void TStationSession::Withdraw()
{
    // Withdrawing is possible only while waiting.
    if (fStep != TStep::Waiting)
        return;
    const qint64 id = fRecords.SEID;
    const QString secret = fRecords.Secret;
    Call<bool>([id, secret](IStationBackend& b) { return b.Withdraw(id, secret); },
               [this, id](std::function<bool()> result) {
                   QString cause;
                   try {
                       // A false answer and an error both end up as a cause; only an empty cause
                       // counts as a withdrawal.
                       if (!result())
                           cause = QStringLiteral("refused");
                   } catch (const EPollarisError& error) {
                       cause = error.Explained();
                   }
                   if (!cause.isEmpty()) {
                       // The examinee stays on the waiting card and the polling goes on.
                       qCWarning(lcSession) << "The application" << id
                                            << "could not be withdrawn:" << cause;
                       emit Failed(
                           std::make_exception_ptr(EPollarisError(TextCouldNotConnect(), cause)));
                       return;
                   }
                   // The secret file is removed only after the server confirms, so a failed
                   // withdrawal can be tried again with the same secret.
                   ApplicationSecret::Remove(fDataFolder, id);
                   fTasks.SetTaskKind(tkNone);
                   SetStep(TStep::Idle);
                   emit Withdrawn();
               });
}

// A blocking form of Withdraw: the same server call, but it waits for the answer and throws
// EPollarisError instead of emitting Failed. It returns true only on success.
bool TStationSession::WithdrawNow()
{
    const qint64 id = fRecords.SEID;
    const QString secret = fRecords.Secret;
    QString cause;
    try {
        if (fBackend.Wait<bool>([id, secret](IStationBackend& b) { return b.Withdraw(id, secret); }))
            ApplicationSecret::Remove(fDataFolder, id);
        else
            cause = QStringLiteral("refused");
    } catch (const EPollarisError& error) {
        cause = error.Explained();
    }
    if (cause.isEmpty()) {
        fTasks.SetTaskKind(tkNone);
        SetStep(TStep::Idle);
        return true;
    }
    qCWarning(lcSession) << "The application" << id << "could not be withdrawn:" << cause;
    throw EPollarisError(TextCouldNotConnect(), cause);
}

// The download, the adverts and the start.

void TStationSession::Download()
{
    // The task manager stopped its clock for the download.
    const qint64 id = fRecords.SEID;
    const QString secret = fRecords.Secret;
    const qint64 organizer = fRecords.CID;
    const qint64 exam = fRecords.EID;
    // The relay is shared with the job and lives as long as the worker holds it. Its file name
    // joins the organizer and exam with an underscore; for example, organizer 7 and exam 12 give
    // 7_12.
    auto relay =
        std::make_shared<TProgressRelay>(this, QStringLiteral("%1_%2").arg(organizer).arg(exam));
    emit DownloadBegun();
    struct TDownload
    {
        QByteArray Sealed;
        QByteArray AdvertKey;
        QString ProjectHash;
    };
    Call<TDownload>(
        [=](IStationBackend& b) {
            TDownload download;
            // The three requests run one after another on the worker, and a throw from any of them
            // ends the whole download.
            download.Sealed = b.DownloadProject(id, secret, organizer, exam, relay.get());
            download.AdvertKey = b.AdvertKey(id, secret);
            download.ProjectHash = b.PublishedProjectHash(id, secret);
            return download;
        },
        [this, id](std::function<TDownload()> result) {
            TDownload download;
            try {
                download = result();
            } catch (const EPollarisError& error) {
                qCWarning(lcSession) << "The exam of application" << id
                                     << "could not be downloaded:" << error.Explained();
                // End clears the task and sets the step to Ended before the window hears of the
                // failure.
                End();
                emit DownloadFailed(error.message());
                return;
            }
            // Only the advert key and the hash are kept in the records; the sealed bytes go out
            // with Downloaded.
            fRecords.AdvertKey = download.AdvertKey;
            fRecords.PublishedProjectHash = download.ProjectHash;
            emit Downloaded(download.Sealed);
        });
}

void TStationSession::ProjectLoaded()
{
    // Moves on to the adverts step and the advert task.
    SetStep(TStep::Adverts);
    fTasks.SetTaskKind(tkAdvert);
}

void TStationSession::AdvertsSeen()
{
    // The clock-jump base is reset as the countdown begins.
    fClockJumps.Start(QDateTime::currentMSecsSinceEpoch(), fMonotonic.elapsed());
    SetStep(TStep::Countdown);
    fTasks.SetTaskKind(tkWaitExamStart);
    // The counter goes out at once, so the window shows it before the task's first update.
    emit Counter(fTasks.Counter());
}

void TStationSession::StartNow()
{
    Start();
}

void TStationSession::Start()
{
    // The countdown task is cleared first, and it comes back only when the server is out of reach.
    fTasks.SetTaskKind(tkNone);
    SetStep(TStep::Starting);
    const qint64 id = fRecords.SEID;
    const QString secret = fRecords.Secret;
    Call<IStationBackend::TStart>(
        [id, secret](IStationBackend& b) { return b.Start(id, secret); },
        [this, id](std::function<IStationBackend::TStart()> result) {
            IStationBackend::TStart start;
            try {
                start = result();
            } catch (const EConnectError& error) {
                // The server is out of reach: the exam cannot start without its stored start
                // time. The countdown runs again, after which the start is tried again.
                qCWarning(lcSession) << "The start of application" << id
                                     << "could not reach the server:" << error.Explained();
                SetStep(TStep::Countdown);
                fTasks.SetTaskKind(tkWaitExamStart);
                emit StartUnreachable(error.message());
                return;
            } catch (...) {
                SetStep(TStep::Idle);
                emit Failed(std::current_exception());
                return;
            }
            // The server did not put the application into Running. The initials are dropped and
            // the session goes to Idle, with no signal beyond the step change.
            if (start.State != TApplicationState::Running) {
                qCWarning(lcSession) << "The start of application" << id
                                     << "was not stored; its state:" << StateLogText(start.State);
                fRecords.Initials.clear();
                SetStep(TStep::Idle);
                return;
            }
            fRecords.Initials = start.Initials;
            fRecords.SealKey = start.SealKey;
            // The start time is derived backwards from the server's elapsed seconds: 90 elapsed
            // seconds give now minus 90 s, so the station counts the time the server has already
            // used.
            fRecords.StartDateTime = TStationClock::Now().addSecs(-start.ElapsedSeconds);
            // A negative elapsed time ends the session as not started.
            if (start.ElapsedSeconds < 0) {
                SetStep(TStep::Ended);
                emit NotStarted();
                return;
            }
            // Duration is in minutes: 45 minutes give 2700 s. With 2700 or more seconds elapsed
            // the exam finishes at once; 2600 elapsed leaves 100 seconds.
            const qint64 duration = qint64(fRecords.Duration) * 60;
            if (start.ElapsedSeconds >= duration) {
                fRemaining = 0;
                SetStep(TStep::Finishing);
                fTasks.SetTaskKind(tkExamFinihshed);
                emit AlreadyEnded();
                return;
            }
            fRemaining = qint32(duration - start.ElapsedSeconds);
            // The first heartbeat comes HeartbeatSeconds ticks after the start.
            fHeartbeatIn = HeartbeatSeconds;
            fClockJumps.Start(QDateTime::currentMSecsSinceEpoch(), fMonotonic.elapsed());
            SetStep(TStep::Running);
            fTasks.SetTaskKind(tkExamProcess);
            emit RemainingChanged(fRemaining);
            emit Started();
        });
}

// The running exam.

void TStationSession::Tick()
{
    // Signals are checked on every tick, before the remaining time drops.
    CheckSignalsOnTick();
    --fRemaining;
    emit RemainingChanged(fRemaining);
    // The finish is requested when the count reaches exactly 0; RequestFinish acts only from
    // Running or Finishing.
    if (fRemaining == 0)
        RequestFinish();
    // Pre-decrement: if HeartbeatSeconds were 60, the 60th tick after a reset would send a
    // heartbeat.
    if (--fHeartbeatIn <= 0) {
        fHeartbeatIn = HeartbeatSeconds;
        Heartbeat();
    }
}

void TStationSession::CheckSignalsOnTick()
{
    // The detector's base moves on every check, so a jump is counted once, on the first tick after
    // it.
    const bool jumped =
        fClockJumps.Check(QDateTime::currentMSecsSinceEpoch(), fMonotonic.elapsed());
    // Notes of other starts are taken away on each tick and added to the signals, so each noted
    // start is counted once.
    const qint32 otherStarts = TakeOtherStarts(fDataFolder);
    // A quiet tick adds 0 to both counters.
    fJournal.RecordSignal([jumped, otherStarts](TIntegritySignals& s) {
        s.ClockJumps += jumped ? 1 : 0;
        s.OtherStarts += otherStarts;
    });
}

TStationSession::TReport TStationSession::Report() const
{
    // Answered is 0 until a journal has been opened with an exam; Flagged is the size of the flag
    // set.
    return {fExam ? fExam->AnsweredCount() : 0, int(fJournal.Flags().size()),
            fJournal.Signals().ToJson()};
}

void TStationSession::Heartbeat()
{
    const TReport report = Report();
    const qint64 id = fRecords.SEID;
    const QString secret = fRecords.Secret;
    // A heartbeat that is lost costs the organizer's view a beat, never the examinee's exam.
    Call<TApplicationState>(
        [id, secret, report](IStationBackend& b) {
            return b.Heartbeat(id, secret, report.Answered, report.Flagged,
                               QString::fromUtf8(report.SignalsJson));
        },
        [id](std::function<TApplicationState()> result) {
            try {
                const TApplicationState state = result();
                if (state != TApplicationState::Running)
                    qCWarning(lcSession) << "The heartbeat of application" << id
                                         << "found it no longer running; its state:"
                                         << StateLogText(state);
            } catch (const EPollarisError& error) {
                qCWarning(lcSession)
                    << "The heartbeat of application" << id << "failed:" << error.Explained();
            }
        });
}

void TStationSession::RequestFinish()
{
    // Requests outside the run are ignored; a request while already finishing just sets the task
    // again.
    if (fStep != TStep::Running && fStep != TStep::Finishing)
        return;
    SetStep(TStep::Finishing);
    fTasks.SetTaskKind(tkExamFinihshed);
}

// The finish and the upload.

void TStationSession::Finish(const QByteArray& answers)
{
    fTasks.SetTaskKind(tkNone);
    // The finish time is taken before the record is written, so the pending file carries it.
    fRecords.FinishDateTime = TStationClock::Now();
    // The record waits on disk until it is stored: a failed upload is offered again, also
    // after a restart, and every retry sends the same record.
    if (!WritePendingUpload(answers))
        qCWarning(lcSession) << "The answer record could not be kept on disk";
    Upload();
}

void TStationSession::RetryUpload()
{
    // Only a pending upload is retried.
    if (fStep == TStep::UploadPending)
        Upload();
}

void TStationSession::Upload()
{
    SetStep(TStep::Uploading);
    const qint64 id = fRecords.SEID;
    const QString secret = fRecords.Secret;
    // fPendingAnswers is set by WritePendingUpload or LoadPendingUpload, and retries send these
    // same bytes.
    const QByteArray answers = fPendingAnswers;
    const QByteArray signalsJson = fJournal.Signals().ToJson();
    const bool showResult = fRecords.ShowAutoResult;
    struct TStored
    {
        TUploadOutcome Upload;
        QByteArray Keys; // the answer keys the server released for the result sheet
    };
    Call<TStored>(
        [id, secret, answers, signalsJson, showResult](IStationBackend& b) {
            // Sent while the record still runs: the finish closes it.
            try {
                // A failure to store the signals is logged and does not hold back the answers.
                b.StoreSignals(id, secret, signalsJson);
            } catch (const EPollarisError& error) {
                qCWarning(lcSession) << "The signals of application" << id
                                     << "were not stored:" << error.Explained();
            }
            TStored stored{UploadAnswerRecord(b, id, secret, answers), {}};
            // The exam came without its answer keys: the server hands them out only now that
            // the answers are stored.
            if (stored.Upload.Stored && showResult) {
                try {
                    stored.Keys = b.AnswerKeys(id, secret);
                } catch (const EPollarisError& error) {
                    qCWarning(lcSession) << "The answer keys of application" << id
                                         << "were not released:" << error.Explained();
                }
            }
            return stored;
        },
        [this, id](std::function<TStored()> result) {
            bool ok = false;
            try {
                const TStored stored = result();
                // ok comes only from the server's Stored flag; an exception leaves it false, and
                // the record stays for a retry.
                ok = stored.Upload.Stored;
                fReceipt = stored.Upload.Receipt;
                fReleasedKeys = stored.Keys;
            } catch (const EPollarisError& error) {
                qCWarning(lcSession) << "The answers of application" << id
                                     << "were not stored:" << error.Explained();
            }
            if (!ok) {
                SetStep(TStep::UploadPending);
                emit UploadFailed();
                return;
            }
            // Files are removed only after a confirmed store, so a pending record outlives every
            // failure before that.
            RemoveApplicationFiles();
            SetStep(TStep::Done);
            emit Uploaded();
        });
}

void TStationSession::Annul()
{
    const qint64 id = fRecords.SEID;
    const QString secret = fRecords.Secret;
    Call<bool>([id, secret](IStationBackend& b) { return b.Annul(id, secret); },
               [this, id](std::function<bool()> result) {
                   bool ok = false;
                   try {
                       ok = result();
                   } catch (...) {
                       emit Failed(std::current_exception());
                   }
                   if (ok) {
                       // Only a confirmed annulment removes the secret and ends the session; the
                       // other files stay.
                       ApplicationSecret::Remove(fDataFolder, id);
                       SetStep(TStep::Ended);
                   }
                   emit Annulled(ok);
               });
}

// The answer journal.

void TStationSession::OpenJournal(const TExamContainer& exam, bool examModeOff)
{
    // The exam is kept by pointer for Report's answered count, so it has to outlive the journal's
    // use of it here.
    fExam = &exam;
    fJournal.Open(JournalFile(), exam, examModeOff);
}

void TStationSession::ResumeJournal(TExamContainer& exam)
{
    fJournal.Resume(exam);
}

void TStationSession::AnswersChanged()
{
    fJournal.Write();
}

void TStationSession::ToggleFlag(const QString& question)
{
    fJournal.ToggleFlag(question);
}

void TStationSession::RecordSignal(const std::function<void(TIntegritySignals&)>& change)
{
    fJournal.RecordSignal(change);
}

bool TStationSession::WritePendingUpload(const QByteArray& answers)
{
    QDir().mkpath(fDataFolder);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Format version 1 holds the start, the finish and the answers, which LoadPendingUpload
        // reads back in the same order.
        out << quint32(1) << fRecords.StartDateTime << fRecords.FinishDateTime << answers;
    }
    fPendingAnswers = answers;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a crash
    // leaves the old record or none, not half of one.
    QSaveFile file(PendingUploadFile());
    // The examinee's answers are theirs alone: owner-only before the first byte.
    return file.open(QIODevice::WriteOnly) &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

bool TStationSession::LoadPendingUpload()
{
    QFile file(PendingUploadFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    quint32 version = 0;
    QDateTime start;
    QDateTime finish;
    QByteArray answers;
    in >> version >> start >> finish >> answers;
    // A stream error, another version or empty answers all count as unreadable; the session is
    // left unchanged then.
    if (in.status() != QDataStream::Ok || version != 1 || answers.isEmpty()) {
        qCWarning(lcSession) << "The waiting answer record" << PendingUploadFile()
                             << "is unreadable";
        return false;
    }
    fRecords.StartDateTime = start;
    fRecords.FinishDateTime = finish;
    fPendingAnswers = answers;
    // A loaded record puts the session straight into UploadPending, where RetryUpload can send it.
    fTasks.SetTaskKind(tkNone);
    SetStep(TStep::UploadPending);
    return true;
}

void TStationSession::RemoveApplicationFiles()
{
    // The result now lives on the server; what stayed here (the whole exam with its keys
    // among it, the application's secret) has no use on this computer any more. A journal
    // write still under way would bring the journal back.
    fJournal.Close();
    // Each file is removed only if it exists; a failed removal is logged and the remaining files
    // are still tried.
    for (const QString& file : {ResumeFile(), PendingUploadFile(), JournalFile(),
                                ApplicationSecret::FileName(fDataFolder, fRecords.SEID)}) {
        if (QFile::exists(file) && !QFile::remove(file))
            qCWarning(lcSession) << "The uploaded exam's file" << file << "could not be removed";
    }
}

void TStationSession::End()
{
    // The task kind is cleared only while the manager's timer is active.
    if (fTasks.TimerActive())
        fTasks.SetTaskKind(tkNone);
    SetStep(TStep::Ended);
}
