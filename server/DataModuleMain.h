#pragma once

#include "ServerErrors.h"
#include "ServerSettings.h"

#include <QChar>
#include <QSqlError>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class QIODevice;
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
    // The open connection, for the station's exam list, which runs its own statement.
    QSqlDatabase Connection() const { return fConnection; }

    // The workflow, in the order an exam run uses it.
    quint32 GetVersionFromBase();
    bool Search_Exam_For_Client_And_Exkey(const QString& Active, const QString& Login,
                                          const QString& ExKey);
    // The exam list of the select card, executed and positioned before its first row; the
    // connection stays open for the list until Close.
    QSqlQuery ExamList(const QString& Active, const QString& Login, const QString& ExKey);
    bool GetIsExistsValidTicket(const QString& code, qint64 exam_id, qint64 client_id);
    bool GetIsExistsValidIdentity(const QString& code, qint64 client_id);
    QChar InsertStudentAndExaminer(const QString& _Initials, const QString& _Tel,
                                   const QString& _Identity, qint64 _CID, qint64 _EID,
                                   const QDateTime& _StartDateTime,
                                   const QDateTime& _FinishDateTime, qint64& _LastStudentID,
                                   qint64& _LastExaminerID);
    QChar InsertOrUpdateGroupExaminer(qint64 _CID, qint64 _EID, const QString& _Identity,
                                      const QDateTime& _StartDateTime,
                                      const QDateTime& _FinishDateTime, qint64& _StudentID,
                                      qint64& _ExaminerID);
    bool IsOrganizerDecline(qint64 ID);
    bool IsOrganizerAccept(qint64 ID);
    bool SetExaminerState(qint64 ID, QChar State);
    bool DoDeclineSingle(qint64 ID, qint64 SID);
    bool DoUpdateSingleExaminerState(QChar state, qint64 id);
    bool UpdateExaminerMainParams(qint64 ID, QChar State, const QDateTime& StartDateTime,
                                  const QDateTime& FinishDateTime);
    QString GetInitialsForId(qint64 ID);
    QDateTime GetExaminerStartDateTime(qint64 ID);
    // An empty (or absent) Answers stream stores NULL.
    bool UpdateExaminerParams(qint64 ID, QChar State, const QDateTime& StartDateTime,
                              const QDateTime& FinishDateTime, QIODevice* Answers);
    bool AnnulateExaminerResult(qint64 StudentID, qint64 ExaminerID);
    // The running application's integrity signals (compact JSON) for the organizer; raises
    // when the server refuses them.
    void StoreExaminerSignals(qint64 ExaminerID, const QByteArray& Signals);

    // Further operations, not used by the station's workflow.
    bool DeleteExaminer(qint64 ID);
    bool DeleteStudent(qint64 ID);
    bool InsertGroupStudent(qint64 SID, qint64 CID, qint64 EID, QChar State,
                            const QDateTime& StartDateTime, const QDateTime& FinishDateTime);
    qint64 ExistsGroupStudent(qint64 CID, const QString& Identity);
    qint64 ExistsGroupStudentAsExaminer(qint64 SID, qint64 CID, qint64 EID);
    QChar GetExaminerState(qint64 ID);
    // The SHA-256 (hex) of the exam's published project, empty when none was stored; checked
    // with CheckProjectHash before a downloaded project is used. Errors propagate; closes.
    QString GetExamProjectHash(qint64 EID);

private:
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
    // Runs a command statement; false on any error.
    bool RunCommand(const QString& statement, const QList<std::pair<QString, QVariant>>& values);

    TDatabaseSettingsSource fSettings;
    QString fFunctionSchema;
    QSqlDatabase fConnection;
};
