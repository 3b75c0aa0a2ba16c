#pragma once

#include "ServerErrors.h"
#include "ServerSettings.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>

class QSqlQuery;

// Every database statement of the station, one operation each. The module holds at most one
// open connection; "closing" hands it back to the connection pool, so the frequent open and
// close around single statements does not log in anew.
//
// Failures follow one table: no connection raises EConnectError("Unable to connect to the
// server!"); a statement error raises EDatabaseError from queries and procedures, and makes
// commands return false. Every value reaches the server as a bound parameter.
class TDataModuleMain
{
public:
    // settings is asked on every connect; functionSchema names the database that holds the two
    // code-check functions (any name the server allows; an empty one raises EDatabaseError).
    TDataModuleMain(TDatabaseSettingsSource settings, QString functionSchema);
    ~TDataModuleMain();
    TDataModuleMain(const TDataModuleMain&) = delete;
    TDataModuleMain& operator=(const TDataModuleMain&) = delete;

    // True when a connection is open or could be opened; raises EConnectError when the
    // settings are missing, the server cannot be reached or the login is refused.
    bool Connect();
    // Hands the open connection back to the pool.
    void Close();
    bool Connected() const { return fConnection.isValid(); }
    // The open connection, for the organizer's own statements.
    QSqlDatabase Connection() const { return fConnection; }

    // The workflow, in the order an exam run uses it. The station's account may only call the
    // deployment's station routines (db/routines.sql); the acts on an application after it was
    // made take the application's secret (ApplicationSecret.h).
    quint32 GetVersionFromBase();
    // True when the organizer with this login has an active exam with this exam password.
    bool Search_Exam_For_Client_And_Exkey(const QString& Login, const QString& ExKey);
    // The exam list of the select card: the organizer's active exams with this exam password,
    // each a record of Login, Exam, Duration (minutes), ID, CID and AutoResult. Closes.
    QList<QSqlRecord> ExamList(const QString& Login, const QString& ExKey);
    // The ticket and work-number checks: true when the number is one. Both raise
    // EGuessingRefused while the server refuses this address's numbers (too many wrong ones).
    bool GetIsExistsValidTicket(const QString& code, qint64 exam_id, qint64 client_id);
    bool GetIsExistsValidIdentity(const QString& code, qint64 client_id);
    // The application: the state letter of the routine ('r' while the server refuses this
    // address's numbers); _SecretTaken is true when this call
    // made the application, whose secret _Secret then is (an earlier application of the same
    // examinee keeps its own).
    QChar InsertStudentAndExaminer(const QString& _Initials, const QString& _Tel,
                                   const QString& _Identity, qint64 _CID, qint64 _EID,
                                   const QString& _Secret, qint64& _LastStudentID,
                                   qint64& _LastExaminerID, bool& _SecretTaken);
    QChar InsertOrUpdateGroupExaminer(qint64 _CID, qint64 _EID, const QString& _Identity,
                                      const QString& _Secret, qint64& _StudentID,
                                      qint64& _ExaminerID, bool& _SecretTaken);
    // The poll of a waiting application: its state, 'w' once the organizer accepted it; a
    // null QChar when it is gone (declined) or the secret is not its own.
    QChar PollApplication(qint64 ID, const QString& Secret);
    // The start of the run by the server's clock (a running application keeps its start).
    struct TStart
    {
        QChar State;               // 'p' when the run goes on; null when the application is gone
        qint64 ElapsedSeconds = 0; // since the start, by the server's clock
        QString Initials;
        // The key of the sealed project (ExamSeal.h), only while the run goes on: never
        // logged, never kept on disk. Empty for an exam that was never sealed.
        QByteArray SealKey;
    };
    TStart StartApplication(qint64 ID, const QString& Secret);
    // The heartbeat of a running exam: the answered and flagged counts and the integrity
    // signals (db/routines.sql, StationHeartbeat). Answers the application's state: 'p' while it
    // runs, 'x' once annulled, a null QChar when it is gone or the secret is not its own.
    QChar StationHeartbeat(qint64 ID, const QString& Secret, int Answered, int Flagged,
                           const QString& Signals);
    // The finish with the packed answers (empty: none); true once they are stored, also when
    // the same answers were stored before.
    bool FinishApplication(qint64 ID, const QString& Secret, const QByteArray& Answers);
    // The commitment to the packed answers before their upload (their SHA-256, hex): '+' once a
    // commitment of them made before the deadline is on record, 'l' when it came too late, a
    // null QChar when the exam is not running or the secret is not its own.
    QChar CommitAnswers(qint64 ID, const QString& Secret, const QString& AnswersHash);
    // The receipt of the stored answers: their SHA-256 (hex) and the server's finish time as its
    // clock wrote it ("yyyy-MM-dd HH:mm:ss"); both empty while there is none.
    struct TReceipt
    {
        QString Fingerprint;
        QString Finish;
    };
    TReceipt ApplicationReceipt(qint64 ID, const QString& Secret);
    // Annuls a running exam; false when it is not running.
    bool AnnulateExaminerResult(qint64 ID, const QString& Secret);
    // Withdraws an application that still waits for the organizer; false otherwise.
    bool WithdrawApplication(qint64 ID, const QString& Secret);
    // The SHA-256 (hex) of the application's published project, empty when none was stored;
    // checked with CheckProjectHash before a downloaded project is used. Closes.
    QString ApplicationProjectHash(qint64 ID, const QString& Secret);
    // The key of the advert pages of the application's sealed exam, once it is accepted and
    // while it runs; empty otherwise and for an exam that was never sealed. Closes.
    QByteArray ApplicationAdvertKey(qint64 ID, const QString& Secret);
    // The answer keys of the application's exam (a key list, TAnswerKeys::FromJson), released
    // only once it is finished with its answers stored, not annulled, and the exam shows the
    // examinee the result; empty otherwise. Closes.
    QByteArray ApplicationAnswerKeys(qint64 ID, const QString& Secret);
    // The running application's integrity signals (compact JSON) for the organizer; raises
    // when the server refuses them (not a JSON object). Those of an application that is not
    // running, or not this secret's, are dropped.
    void StoreExaminerSignals(qint64 ID, const QString& Secret, const QByteArray& Signals);

    // The organizer's operations (its account reads the tables).
    qint64 ExistsGroupStudent(qint64 CID, const QString& Identity);
    qint64 ExistsGroupStudentAsExaminer(qint64 SID, qint64 CID, qint64 EID);
    // The SHA-256 (hex) of the exam's published project, empty when none was stored. Closes.
    QString GetExamProjectHash(qint64 EID);

private:
    // What the code-check functions answer while the caller's address is refused.
    static constexpr int CodeCheckRefused = 2;
    // The answer of a code-check function about numbers ("the tickets of exam 7"); raises
    // EGuessingRefused for a refusal.
    static bool CodeCheckAnswer(int answer, const QString& numbers);
    // "Connect first": Connect, and "Could not connect to network!" when it answers false.
    void ConnectFirst();
    QSqlQuery Prepare(const QString& statement);
    // Runs a prepared statement; a failure throws EDatabaseError.
    void Execute(QSqlQuery& query);
    // Throws the error of a failed statement: EDatabaseError with the server's message, or,
    // when the server dropped the connection (stopped, restarted, gone), EConnectError with
    // "Unable to connect to the server!" as when it cannot be reached at all, the cause logged.
    // The dropped connection is closed, so that the next operation logs in again instead of
    // failing on it for ever.
    [[noreturn]] void Fail(const QSqlError& error);
    // Calls a procedure whose output parameters come back through the session variables
    // outputs ("@a, @b"); the row of their values. Errors propagate.
    QSqlRecord Call(const QString& call, const QList<std::pair<QString, QVariant>>& values,
                    const QString& outputs);
    // Runs "SELECT <expression>" with the values bound; its value. Errors propagate.
    QVariant Select(const QString& expression, const QList<std::pair<QString, QVariant>>& values);

    TDatabaseSettingsSource fSettings;
    QString fFunctionSchema;
    QSqlDatabase fConnection;
};
