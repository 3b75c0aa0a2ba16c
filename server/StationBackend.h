#pragma once

#include "AnswerReceipt.h"
#include "ApplicationState.h"

#include <QByteArray>
#include <QList>
#include <QSqlRecord>
#include <QString>

class ICloudProgress;

// What a station asks its servers, from the exam list to the stored answers. The acts on an
// application after it was made take the application's secret (ApplicationSecret.h).
//
// Failures follow one table: servers out of reach raise EConnectError ("Unable to connect to the
// server!"); a refused statement raises EDatabaseError; every other failure raises
// EPollarisError with the text the examinee is shown. One backend is used from one thread at a
// time.
class IStationBackend
{
public:
    virtual ~IStationBackend() = default;

    // True when the servers can be reached; raises EConnectError when they cannot.
    virtual bool Connect() = 0;
    // Hands back what a connection holds; the next call connects again.
    virtual void Close() = 0;

    // The newest published station version; 0 when none can be read.
    virtual quint32 PublishedVersion() = 0;
    // The organizer's active exams with this exam password, each a record of Login, Exam,
    // Duration (minutes), ID, CID and AutoResult.
    virtual QList<QSqlRecord> ExamList(const QString& login, const QString& exKey) = 0;
    // Whether the ticket belongs to the exam, and the work number to the organizer's groups;
    // both raise EGuessingRefused while the server refuses this address's numbers.
    virtual bool TicketExists(const QString& ticket, qint64 exam, qint64 organizer) = 0;
    virtual bool WorkNumberExists(const QString& workNumber, qint64 organizer) = 0;

    // What applying answered: the state of the new (or the examinee's earlier) application.
    struct TApplied
    {
        TApplicationState State = TApplicationState::None;
        qint64 Student = 0;
        qint64 Application = 0;
        // The secret sent made this application; an earlier one keeps its own.
        bool SecretTaken = false;
    };
    virtual TApplied ApplyWithTicket(const QString& initials, const QString& phone,
                                     const QString& ticket, qint64 organizer, qint64 exam,
                                     const QString& secret) = 0;
    virtual TApplied ApplyAsGroupStudent(const QString& workNumber, qint64 organizer,
                                         qint64 exam, const QString& secret) = 0;

    // The poll of a waiting application: Admitted once the organizer accepted it, None when it
    // is gone (declined) or the secret is not its own.
    virtual TApplicationState Poll(qint64 application, const QString& secret) = 0;
    // The start of the run by the server's clock (a running application keeps its start).
    struct TStart
    {
        // Running when the run goes on; None when the application is gone.
        TApplicationState State = TApplicationState::None;
        qint64 ElapsedSeconds = 0; // since the start, by the server's clock
        QString Initials;
        // The key of the sealed project (ExamSeal.h), only while the run goes on: never logged,
        // never kept on disk. Empty for an exam that was never sealed.
        QByteArray SealKey;
    };
    virtual TStart Start(qint64 application, const QString& secret) = 0;
    // The running exam's answered and flagged counts and its integrity signals (compact JSON);
    // answers the state: Running while it runs, Failed once annulled, None when it is gone.
    virtual TApplicationState Heartbeat(qint64 application, const QString& secret, int answered,
                                        int flagged, const QString& signalsJson) = 0;
    // The integrity signals at the finish; those of an application that is not running are
    // dropped.
    virtual void StoreSignals(qint64 application, const QString& secret,
                              const QByteArray& signalsJson) = 0;
    // The finish with the packed answers; true once they are stored, also when the same
    // answers were stored before.
    virtual bool Finish(qint64 application, const QString& secret, const QByteArray& answers) = 0;
    // The commitment to the packed answers just before their upload (and again with every retry),
    // by their SHA-256 (hex): true once a commitment of them made before the deadline is on
    // record, so that their upload counts as on time however late it comes; false when it came
    // too late or the exam is not running.
    virtual bool CommitAnswers(qint64 application, const QString& secret,
                               const QString& answersSha256) = 0;
    // The receipt of the stored answers (their fingerprint and the server's finish time); empty
    // while there is none.
    virtual TAnswerReceipt Receipt(qint64 application, const QString& secret) = 0;
    // Ends a running exam without a result; false when it is not running.
    virtual bool Annul(qint64 application, const QString& secret) = 0;
    // Withdraws an application that still waits for the organizer; false otherwise.
    virtual bool Withdraw(qint64 application, const QString& secret) = 0;

    // The SHA-256 (hex) of the project published for the application's exam; empty when none
    // was stored. Checked against the project once it is opened.
    virtual QString PublishedProjectHash(qint64 application, const QString& secret) = 0;
    // The key of the advert pages of the application's sealed exam, once it is accepted and
    // while it runs; empty otherwise and for an exam that was never sealed.
    virtual QByteArray AdvertKey(qint64 application, const QString& secret) = 0;
    // The published exam of the application as the file store holds it: sealed (ExamSeal.h),
    // its advert pages opened with AdvertKey, its project with the key of the start. progress
    // (may be null) follows the transfer.
    virtual QByteArray DownloadProject(qint64 application, const QString& secret,
                                       qint64 organizer, qint64 exam,
                                       ICloudProgress* progress) = 0;
    // The answer keys of the application's exam (a key list, TAnswerKeys::FromJson), released
    // only after its finish with its answers stored, not annulled, for an exam that shows the
    // examinee the result; empty otherwise.
    virtual QByteArray AnswerKeys(qint64 application, const QString& secret) = 0;
};
