#include "DataModuleMain.h"
#include "ConnectionPool.h"
#include "ServerErrors.h"
#include "ServerTexts.h"

#include <QIODevice>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString ErrorText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

Q_LOGGING_CATEGORY(lcDataModule, "pollaris.server.data")

// The client library's own errors (2000 and up: the server gone, the connection lost or
// refused) and the server's "shutdown in progress" and "connection killed".
bool ConnectionLost(const QSqlError& error)
{
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    return error.type() == QSqlError::ConnectionError ||
           (number && ((code >= 2000 && code < 3000) || code == 1053 || code == 1927));
}

// A date-time travels as the station's local time, unchanged.
QVariant DateTimeValue(const QDateTime& value)
{
    return value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QDateTime>());
}

QChar FirstCharacter(const QVariant& value)
{
    const QString text = value.toString();
    return text.isEmpty() ? QChar() : text.front();
}

// Closes the module's connection when an operation ends, also after an error.
class TCloseAfter
{
public:
    explicit TCloseAfter(TDataModuleMain& module) : fModule(module) {}
    ~TCloseAfter() { fModule.Close(); }
    TCloseAfter(const TCloseAfter&) = delete;
    TCloseAfter& operator=(const TCloseAfter&) = delete;

private:
    TDataModuleMain& fModule;
};

} // namespace

TDataModuleMain::TDataModuleMain(TDatabaseSettingsSource settings, QString functionSchema)
    : fSettings(std::move(settings)), fFunctionSchema(std::move(functionSchema))
{
    // The schema name is written into two statement texts as a quoted identifier, so any name
    // the server allows works ("pollaris-db") and none can change the statement.
    if (!IsLegalSqlIdentifier(fFunctionSchema))
        throw EDatabaseError(
            QStringLiteral("Invalid schema name \"%1\" for the code checks").arg(fFunctionSchema));
    fFunctionSchema = QuoteSqlIdentifier(fFunctionSchema);
}

TDataModuleMain::~TDataModuleMain()
{
    Close();
}

bool TDataModuleMain::Connect()
{
    if (fConnection.isValid() && fConnection.isOpen())
        return true;
    try {
        Close();
        fConnection = TConnectionPool::Instance().Acquire(fSettings());
        return fConnection.isOpen();
    } catch (const EPollarisError& error) {
        // Whatever went wrong (a missing setting, a refused login or certificate, no server),
        // the user learns only that the server is out of reach; the log keeps why.
        qCWarning(lcDataModule) << "No database connection:" << error.message();
        throw EConnectError(TextUnableToConnect());
    } catch (...) {
        throw EConnectError(TextUnableToConnect());
    }
}

void TDataModuleMain::Close()
{
    if (fConnection.isValid())
        TConnectionPool::Instance().Release(fConnection);
}

void TDataModuleMain::ConnectFirst()
{
    if (!Connect())
        throw EPollarisError(TextCouldNotConnect());
}

QSqlQuery TDataModuleMain::Prepare(const QString& statement)
{
    QSqlQuery query(fConnection);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        Fail(query.lastError());
    return query;
}

void TDataModuleMain::Execute(QSqlQuery& query)
{
    if (!query.exec())
        Fail(query.lastError());
}

void TDataModuleMain::Fail(const QSqlError& error)
{
    if (!ConnectionLost(error))
        throw EDatabaseError(ErrorText(error));
    qCWarning(lcDataModule) << "The database connection was lost:" << ErrorText(error)
                            << error.nativeErrorCode();
    if (fConnection.isValid())
        fConnection.close();
    throw EConnectError(TextUnableToConnect());
}

bool TDataModuleMain::RunCommand(const QString& statement,
                                 const QList<std::pair<QString, QVariant>>& values)
{
    ConnectFirst();
    try {
        QSqlQuery command = Prepare(statement);
        for (const auto& [name, value] : values)
            command.bindValue(name, value);
        Execute(command);
        return true;
    } catch (const EDatabaseError&) {
        return false;
    }
}

quint32 TDataModuleMain::GetVersionFromBase()
{
    ConnectFirst();
    try {
        QSqlQuery query = Prepare(
            QStringLiteral("SELECT MAX(`version`) AS lastversion FROM `QZ_Pollaris_versions`"));
        Execute(query);
        if (!query.next())
            return 0;
        return quint32(query.value(0).toLongLong());
    } catch (const EDatabaseError&) {
        return 0;
    }
}

bool TDataModuleMain::Search_Exam_For_Client_And_Exkey(const QString& Active, const QString& Login,
                                                       const QString& ExKey)
{
    ConnectFirst();
    TCloseAfter close(*this);
    QSqlQuery query = Prepare(QStringLiteral(
        "select ee.ID, ee.CID, ee.ExKey, ee.Exam, ee.Duration, ee.Active, ec.Login\r\n"
        "from QZ_Exams ee\r\n"
        "join QZ_Clients ec on ec.ID = ee.CID\r\n"
        "where (ee.Active = :Active) and (ec.Login = :Login) and (ee.ExKey = :ExKey);"));
    query.bindValue(QStringLiteral(":Active"), Active);
    query.bindValue(QStringLiteral(":Login"), Login);
    query.bindValue(QStringLiteral(":ExKey"), ExKey);
    Execute(query);
    return query.next();
}

QSqlQuery TDataModuleMain::ExamList(const QString& Active, const QString& Login,
                                    const QString& ExKey)
{
    ConnectFirst();
    QSqlQuery query = Prepare(
        QStringLiteral("select ec.Login, ee.Exam, ee.Duration / 60 As Duration, ee.ExKey,  "
                       "ee.Active, ee.ID, ee.CID, ee.AutoResult\r\n"
                       "from QZ_Exams ee\r\n"
                       "join QZ_Clients ec on ec.ID = ee.CID\r\n"
                       "where (ee.Active = :Active) and (ec.Login = :Login) and "
                       "(ee.ExKey = :ExKey);"));
    query.bindValue(QStringLiteral(":Active"), Active);
    query.bindValue(QStringLiteral(":Login"), Login);
    query.bindValue(QStringLiteral(":ExKey"), ExKey);
    Execute(query);
    return query;
}

bool TDataModuleMain::GetIsExistsValidTicket(const QString& code, qint64 exam_id, qint64 client_id)
{
    ConnectFirst();
    try {
        QSqlQuery query = Prepare(QStringLiteral("SELECT ") + fFunctionSchema +
                                  QStringLiteral(".CodeExistsInExamAndClient(:code, :exam_id, "
                                                 ":client_id) AS Result;"));
        query.bindValue(QStringLiteral(":code"), code);
        query.bindValue(QStringLiteral(":exam_id"), exam_id);
        query.bindValue(QStringLiteral(":client_id"), client_id);
        Execute(query);
        return query.next() && query.value(0).toBool();
    } catch (const EDatabaseError&) {
        return false;
    }
}

bool TDataModuleMain::GetIsExistsValidIdentity(const QString& code, qint64 client_id)
{
    ConnectFirst();
    try {
        QSqlQuery query =
            Prepare(QStringLiteral("SELECT ") + fFunctionSchema +
                    QStringLiteral(".CodeExistsInClient(:code, :client_id) AS Result;"));
        query.bindValue(QStringLiteral(":code"), code);
        query.bindValue(QStringLiteral(":client_id"), client_id);
        Execute(query);
        return query.next() && query.value(0).toBool();
    } catch (const EDatabaseError&) {
        return false;
    }
}

QChar TDataModuleMain::InsertStudentAndExaminer(const QString& _Initials, const QString& _Tel,
                                                const QString& _Identity, qint64 _CID, qint64 _EID,
                                                const QDateTime& _StartDateTime,
                                                const QDateTime& _FinishDateTime,
                                                qint64& _LastStudentID, qint64& _LastExaminerID)
{
    // The procedure's output parameters come back through session variables.
    ConnectFirst();
    QSqlQuery call = Prepare(QStringLiteral(
        "CALL InsertStudentAndExaminer(:_Initials, :_Tel, :_Identity, :_CID, :_EID, "
        ":_StartDateTime, :_FinishDateTime, @_LastStudentID, @_LastExaminerID, @_State)"));
    call.bindValue(QStringLiteral(":_Initials"), _Initials);
    call.bindValue(QStringLiteral(":_Tel"), _Tel);
    call.bindValue(QStringLiteral(":_Identity"), _Identity);
    call.bindValue(QStringLiteral(":_CID"), _CID);
    call.bindValue(QStringLiteral(":_EID"), _EID);
    call.bindValue(QStringLiteral(":_StartDateTime"), DateTimeValue(_StartDateTime));
    call.bindValue(QStringLiteral(":_FinishDateTime"), DateTimeValue(_FinishDateTime));
    Execute(call);
    QSqlQuery out = Prepare(QStringLiteral("SELECT @_LastStudentID, @_LastExaminerID, @_State"));
    Execute(out);
    if (!out.next())
        throw EDatabaseError(QStringLiteral("InsertStudentAndExaminer returned nothing"));
    _LastStudentID = out.value(0).toLongLong();
    _LastExaminerID = out.value(1).toLongLong();
    return FirstCharacter(out.value(2));
}

QChar TDataModuleMain::InsertOrUpdateGroupExaminer(qint64 _CID, qint64 _EID,
                                                   const QString& _Identity,
                                                   const QDateTime& _StartDateTime,
                                                   const QDateTime& _FinishDateTime,
                                                   qint64& _StudentID, qint64& _ExaminerID)
{
    ConnectFirst();
    QSqlQuery call = Prepare(
        QStringLiteral("CALL InsertOrUpdateGroupExaminer(:_CID, :_EID, :_Identity, "
                       ":_StartDateTime, :_FinishDateTime, @_StudentID, @_ExaminerID, @_State)"));
    call.bindValue(QStringLiteral(":_CID"), _CID);
    call.bindValue(QStringLiteral(":_EID"), _EID);
    call.bindValue(QStringLiteral(":_Identity"), _Identity);
    call.bindValue(QStringLiteral(":_StartDateTime"), DateTimeValue(_StartDateTime));
    call.bindValue(QStringLiteral(":_FinishDateTime"), DateTimeValue(_FinishDateTime));
    Execute(call);
    QSqlQuery out = Prepare(QStringLiteral("SELECT @_StudentID, @_ExaminerID, @_State"));
    Execute(out);
    if (!out.next())
        throw EDatabaseError(QStringLiteral("InsertOrUpdateGroupExaminer returned nothing"));
    _StudentID = out.value(0).toLongLong();
    _ExaminerID = out.value(1).toLongLong();
    return FirstCharacter(out.value(2));
}

bool TDataModuleMain::IsOrganizerDecline(qint64 ID)
{
    ConnectFirst();
    TCloseAfter close(*this);
    QSqlQuery query = Prepare(QStringLiteral("select ID from QZ_Examiners where ID = :ID;"));
    query.bindValue(QStringLiteral(":ID"), ID);
    Execute(query);
    return !query.next();
}

bool TDataModuleMain::IsOrganizerAccept(qint64 ID)
{
    return SetExaminerState(ID, u'w');
}

bool TDataModuleMain::SetExaminerState(qint64 ID, QChar State)
{
    TCloseAfter close(*this);
    return RunCommand(QStringLiteral("update QZ_Examiners set State = :State where ID = :ID;"),
                      {{QStringLiteral(":State"), QString(State)}, {QStringLiteral(":ID"), ID}});
}

bool TDataModuleMain::DoDeclineSingle(qint64 ID, qint64 SID)
{
    ConnectFirst();
    if (!fConnection.transaction())
        Fail(fConnection.lastError());
    try {
        QSqlQuery examiner = Prepare(QStringLiteral("delete from QZ_Examiners where ID = :ID;"));
        examiner.bindValue(QStringLiteral(":ID"), ID);
        Execute(examiner);
        QSqlQuery student =
            Prepare(QStringLiteral("delete from QZ_Students where ID = :SID and GID = 0;"));
        student.bindValue(QStringLiteral(":SID"), SID);
        Execute(student);
        if (!fConnection.commit())
            Fail(fConnection.lastError());
        return true;
    } catch (const EDatabaseError& error) {
        fConnection.rollback();
        throw EDatabaseError(error.message());
    }
}

bool TDataModuleMain::DoUpdateSingleExaminerState(QChar state, qint64 id)
{
    return RunCommand(QStringLiteral("update QZ_Examiners set State = :State\r\nwhere ID = :ID;"),
                      {{QStringLiteral(":State"), QString(state)}, {QStringLiteral(":ID"), id}});
}

bool TDataModuleMain::UpdateExaminerMainParams(qint64 ID, QChar State,
                                               const QDateTime& StartDateTime,
                                               const QDateTime& FinishDateTime)
{
    return RunCommand(QStringLiteral("update QZ_Examiners\r\n"
                                     "set State = :State,\r\n"
                                     "    StartDateTime = :StartDateTime,\r\n"
                                     "    FinishDateTime = :FinishDateTime\r\n"
                                     "where ID = :ID;"),
                      {{QStringLiteral(":State"), QString(State)},
                       {QStringLiteral(":StartDateTime"), DateTimeValue(StartDateTime)},
                       {QStringLiteral(":FinishDateTime"), DateTimeValue(FinishDateTime)},
                       {QStringLiteral(":ID"), ID}});
}

QString TDataModuleMain::GetInitialsForId(qint64 ID)
{
    ConnectFirst();
    TCloseAfter close(*this);
    QSqlQuery query =
        Prepare(QStringLiteral("select Initials\r\nfrom QZ_Students\r\nwhere ID = :ID;"));
    query.bindValue(QStringLiteral(":ID"), ID);
    Execute(query);
    return query.next() ? query.value(0).toString() : QString();
}

QDateTime TDataModuleMain::GetExaminerStartDateTime(qint64 ID)
{
    const QDateTime atEntry = QDateTime::currentDateTime();
    ConnectFirst();
    TCloseAfter close(*this);
    QSqlQuery query =
        Prepare(QStringLiteral("select StartDateTime\r\nfrom QZ_Examiners\r\nwhere ID = :ID;"));
    query.bindValue(QStringLiteral(":ID"), ID);
    Execute(query);
    if (!query.next() || query.value(0).isNull())
        return atEntry;
    return query.value(0).toDateTime();
}

bool TDataModuleMain::UpdateExaminerParams(qint64 ID, QChar State, const QDateTime& StartDateTime,
                                           const QDateTime& FinishDateTime, QIODevice* Answers)
{
    QVariant answers(QMetaType::fromType<QByteArray>());
    if (Answers && Answers->isOpen() && Answers->size() > 0) {
        Answers->seek(0);
        answers = Answers->readAll();
    }
    return RunCommand(QStringLiteral("update QZ_Examiners\r\n"
                                     "set State = :State,\r\n"
                                     "    StartDateTime = :StartDateTime,\r\n"
                                     "    FinishDateTime = :FinishDateTime,\r\n"
                                     "    Answers = :Answers\r\n"
                                     "where ID = :ID;"),
                      {{QStringLiteral(":State"), QString(State)},
                       {QStringLiteral(":StartDateTime"), DateTimeValue(StartDateTime)},
                       {QStringLiteral(":FinishDateTime"), DateTimeValue(FinishDateTime)},
                       {QStringLiteral(":Answers"), answers},
                       {QStringLiteral(":ID"), ID}});
}

bool TDataModuleMain::AnnulateExaminerResult(qint64 StudentID, qint64 ExaminerID)
{
    ConnectFirst();
    QSqlQuery call =
        Prepare(QStringLiteral("CALL AnnulateExaminerResult(:StudentID, :ExaminerID, @_State)"));
    call.bindValue(QStringLiteral(":StudentID"), StudentID);
    call.bindValue(QStringLiteral(":ExaminerID"), ExaminerID);
    Execute(call);
    QSqlQuery out = Prepare(QStringLiteral("SELECT @_State"));
    Execute(out);
    return out.next() && FirstCharacter(out.value(0)) == u'+';
}

void TDataModuleMain::StoreExaminerSignals(qint64 ExaminerID, const QByteArray& Signals)
{
    ConnectFirst();
    QSqlQuery call = Prepare(QStringLiteral("CALL StoreExaminerSignals(:ExaminerID, :Signals)"));
    call.bindValue(QStringLiteral(":ExaminerID"), ExaminerID);
    call.bindValue(QStringLiteral(":Signals"), QString::fromUtf8(Signals));
    Execute(call);
}

bool TDataModuleMain::DeleteExaminer(qint64 ID)
{
    return RunCommand(QStringLiteral("delete from QZ_Examiners where ID=:ID;"),
                      {{QStringLiteral(":ID"), ID}});
}

bool TDataModuleMain::DeleteStudent(qint64 ID)
{
    return RunCommand(QStringLiteral("delete from QZ_Students\r\nwhere ID = :ID;"),
                      {{QStringLiteral(":ID"), ID}});
}

bool TDataModuleMain::InsertGroupStudent(qint64 SID, qint64 CID, qint64 EID, QChar State,
                                         const QDateTime& StartDateTime,
                                         const QDateTime& FinishDateTime)
{
    return RunCommand(
        QStringLiteral("insert into QZ_Examiners\r\n"
                       "(SID, CID, EID, State, StartDateTime, FinishDateTime, Answers)\r\n"
                       "VALUES(:SID,:CID,:EID,:State,:StartDateTime, :FinishDateTime, null);"),
        {{QStringLiteral(":SID"), SID},
         {QStringLiteral(":CID"), CID},
         {QStringLiteral(":EID"), EID},
         {QStringLiteral(":State"), QString(State)},
         {QStringLiteral(":StartDateTime"), DateTimeValue(StartDateTime)},
         {QStringLiteral(":FinishDateTime"), DateTimeValue(FinishDateTime)}});
}

qint64 TDataModuleMain::ExistsGroupStudent(qint64 CID, const QString& Identity)
{
    ConnectFirst();
    TCloseAfter close(*this);
    QSqlQuery query = Prepare(QStringLiteral(
        "select es.ID\r\n"
        "from QZ_Students es\r\n"
        "left join QZ_Groups eg on eg.ID = es.GID\r\n"
        "where (eg.CID = :CID) and (BINARY es.Identity = :Identity) and (es.GID <> 0)\r\n"
        "limit 1;"));
    query.bindValue(QStringLiteral(":CID"), CID);
    query.bindValue(QStringLiteral(":Identity"), Identity);
    Execute(query);
    return query.next() ? query.value(0).toLongLong() : 0;
}

qint64 TDataModuleMain::ExistsGroupStudentAsExaminer(qint64 SID, qint64 CID, qint64 EID)
{
    ConnectFirst();
    TCloseAfter close(*this);
    QSqlQuery query =
        Prepare(QStringLiteral("select ID\r\n"
                               "from QZ_Examiners\r\n"
                               "where SID = :SID and CID = :CID and EID = :EID and State = 'a'\r\n"
                               "limit 1;"));
    query.bindValue(QStringLiteral(":SID"), SID);
    query.bindValue(QStringLiteral(":CID"), CID);
    query.bindValue(QStringLiteral(":EID"), EID);
    Execute(query);
    return query.next() ? query.value(0).toLongLong() : 0;
}

QChar TDataModuleMain::GetExaminerState(qint64 ID)
{
    ConnectFirst();
    TCloseAfter close(*this);
    QSqlQuery query = Prepare(QStringLiteral("select State from QZ_Examiners where ID = :ID;"));
    query.bindValue(QStringLiteral(":ID"), ID);
    Execute(query);
    return query.next() ? FirstCharacter(query.value(0)) : QChar();
}

QString TDataModuleMain::GetExamProjectHash(qint64 EID)
{
    ConnectFirst();
    TCloseAfter close(*this);
    QSqlQuery query = Prepare(QStringLiteral("select ProjectHash from QZ_Exams where ID = :ID;"));
    query.bindValue(QStringLiteral(":ID"), EID);
    Execute(query);
    return query.next() ? query.value(0).toString() : QString();
}
