#pragma once

#include "AnswerReceipt.h"
#include "ApplicationState.h"
#include "ExamJournal.h"
#include "ExamSession.h"
#include "IntegrityProbes.h"
#include "TaskManager.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>

class IStationBackend;
class TBackendWorker;
class TExamContainer;

// The examinee's road from the application to the stored answers, without a window:
//
//   applying -> waiting -> (admitted) downloading -> adverts -> countdown -> running
//            -> finishing -> done
//
// with the resume of a run this computer kept (its exam, answers and secret), the countdown
// again when the start cannot reach the server, and the upload offered again when it failed.
// The road keeps the application's records and secret, the remaining time, the answer journal
// of the loaded exam and the answer record waiting for its upload; every server call runs on the
// backend's worker and answers by a signal, so the window only shows the road and forwards the
// examinee's intents.
//
// The clock is the task manager: the window's timer ticks it (tests tick it by hand).
class TStationSession : public QObject
{
    Q_OBJECT

public:
    enum class TStep
    {
        Idle,
        Applying,
        Waiting,
        Downloading,
        Adverts,
        Countdown,
        Starting,
        Running,
        Finishing,
        Uploading,
        UploadPending,
        Done,
        Ended,
    };

    // What applying came to.
    enum class TApplied
    {
        WrongCode,      // the ticket or work number is not the exam's (after the wait)
        NoInitials,     // a ticket application without initials
        Waiting,        // waits for the organizer (the road is Waiting)
        Resumable,      // a run of this computer's to resume (Resume() goes on with it)
        WaitAgain,      // admitted or running, nothing kept here: waits for the acceptance again
        AlreadyEnded,   // the answers are stored already
        OtherInitials,  // the ticket's application holds other initials
        Elsewhere,      // made on another computer: its secret is not here
        Refused,        // initials taken, an unknown work number
        NumbersRefused, // the server refuses this address's numbers for a while
        Failed,         // the server failed the application
    };

    // The seconds of the heartbeat of a running exam.
    static constexpr int HeartbeatSeconds = 30;
    // The wait a refused ticket or work number costs, in steps of the interval given.
    static constexpr int WrongCodeWaitSteps = 100;

    TStationSession(TBackendWorker& backend, TTaskManager& tasks, TExamSession& records,
                    QString dataFolder, QObject* parent = nullptr);
    ~TStationSession() override;

    TStep Step() const { return fStep; }
    const TExamSession& Records() const { return fRecords; }
    const QString& DataFolder() const { return fDataFolder; }
    // Server calls given and not yet answered.
    int Busy() const { return fBusy; }
    void SetWrongCodeWaitStep(int milliseconds) { fWrongCodeWaitStep = milliseconds; }

    // The files of the application in the data folder.
    QString ResumeFile() const;
    QString JournalFile() const;
    QString PendingUploadFile() const;
    // The answer keys the server released once the answers were stored (a key list,
    // TAnswerKeys::FromJson), for an exam that shows the result; empty otherwise.
    const QByteArray& ReleasedKeys() const { return fReleasedKeys; }

    // Applying: the code's check, the wait a wrong one costs, the application, its secret.
    // Answers by Applied.
    // A group student applies by the work number alone (Records().ProposalAsGroupStudent).
    void Apply(const QString& code, const QString& initials, const QString& phone);
    // The application waits for the organizer: polled every eleventh tick.
    void WaitForAcceptance();
    // The examinee goes back from the waiting card: the application is withdrawn.
    void Withdraw();
    // The withdrawal when the station closes while the application waits, waited for.
    bool WithdrawNow();

    // The downloaded project is loaded: the adverts.
    void ProjectLoaded();
    // The adverts were seen: the countdown to the start.
    void AdvertsSeen();
    // Ends the countdown at once (a run resumed after a restart starts without one).
    void StartNow();
    // The examinee or the clock ended the exam: the road waits for the exam parameters.
    void RequestFinish();
    // The packed answer record (parameters first) is kept on disk and uploaded.
    void Finish(const QByteArray& answers);
    // Tries the waiting upload again.
    void RetryUpload();
    // The exam without parameters: annulled on the server; Annulled answers.
    void Annul();
    // The answer record waiting on disk from an earlier finish; false when there is none.
    bool LoadPendingUpload();
    // The application's answers are stored: its files here go.
    void RemoveApplicationFiles();
    // The station is done with the road (a message told the examinee).
    void End();

    // The answer journal of the loaded exam (ExamJournal.h), in JournalFile(): started for the
    // exam as downloaded (examModeOff when the deployment turned the lock off), or filled into
    // the exam of a resumed run from what it kept.
    void OpenJournal(const TExamContainer& exam, bool examModeOff);
    void ResumeJournal(TExamContainer& exam);
    // What the examinee did, kept in the journal at once: the answers changed, a question
    // (by the text of its GUID) flagged or unflagged, an integrity signal noticed.
    void AnswersChanged();
    void ToggleFlag(const QString& question);
    void RecordSignal(const std::function<void(TIntegritySignals&)>& change);
    const TExamJournal& Journal() const { return fJournal; }

    qint32 RemainingSeconds() const { return fRemaining; }
    // The server's receipt of the stored answers once Uploaded; empty when it gave none.
    const TAnswerReceipt& Receipt() const { return fReceipt; }

signals:
    void StepChanged(TStationSession::TStep step);
    // The refused code's wait, 0..100.
    void CheckingProgress(int percent);
    void Applied(TStationSession::TApplied outcome);
    // A server call of the examinee's failed: the window reports error as any other.
    void Failed(std::exception_ptr error);
    // The application is withdrawn; a failed withdrawal raises Failed and the road waits on.
    void Withdrawn();
    // The waiting card's and the countdown's counter.
    void Counter(int value);
    // The organizer declined the application.
    void Declined();
    // The organizer accepted it: the download follows on the next tick.
    void Admitted();
    // The project's download begins (DownloadProgress follows it).
    void DownloadBegun();
    // The sealed exam arrived (its advert key and fingerprint are in Records()); the window
    // opens its adverts.
    void Downloaded(const QByteArray& project);
    void DownloadFailed(const QString& message);
    // The start as the server stamped it; the exam runs.
    void Started();
    // The server could not be reached: the countdown runs again (message for the examinee).
    void StartUnreachable(const QString& message);
    // The server's clock says the run has not started yet: the station ends.
    void NotStarted();
    // The time ran out before the start reached this station: the finish follows at once.
    void AlreadyEnded();
    void RemainingChanged(qint32 seconds);
    // The clock or the examinee ended the exam; the window asks for the parameters.
    void FinishRequested();
    void Uploaded();
    void UploadFailed();
    void Annulled(bool ok);
    // The journal could not be written (the previous copy stays); error tells why.
    void JournalFailed(const QString& error);
    // The project's download: bytes so far of the whole (0 while unknown).
    void DownloadProgress(qint64 done, qint64 total);

private:
    void SetStep(TStep step);
    void BindClock();
    void Poll();
    void Download();
    void Start();
    void Tick();
    void Heartbeat();
    // The clock and a second Pollaris, looked at on every second of the exam.
    void CheckSignalsOnTick();
    // What the running exam tells the server every HeartbeatSeconds and at the finish: the
    // answered and flagged counts and the integrity signals (compact JSON).
    struct TReport
    {
        int Answered = 0;
        int Flagged = 0;
        QByteArray SignalsJson;
    };
    TReport Report() const;
    void Upload();
    void CheckedCode(bool valid, const QString& code, const QString& initials,
                     const QString& phone);
    void WrongCodeWait(int step);
    void SendApplication(const QString& code, const QString& initials, const QString& phone);
    TApplied TakeApplication(TApplicationState state, bool taken, const QString& secret);
    bool WritePendingUpload(const QByteArray& answers);
    // Runs job on the worker; done gets its outcome here (counted in Busy()).
    template <typename T>
    void Call(std::function<T(IStationBackend&)> job, std::function<void(std::function<T()>)> done);

    TBackendWorker& fBackend;
    TTaskManager& fTasks;
    TExamSession& fRecords;
    QString fDataFolder;
    TStep fStep = TStep::Idle;
    int fBusy = 0;
    int fWrongCodeWaitStep = 100;
    qint32 fRemaining = 0;
    int fHeartbeatIn = HeartbeatSeconds;
    QByteArray fPendingAnswers;
    TExamJournal fJournal;
    const TExamContainer* fExam = nullptr;
    TClockJumpDetector fClockJumps;
    QElapsedTimer fMonotonic;
    TAnswerReceipt fReceipt;
    QByteArray fReleasedKeys;
};
