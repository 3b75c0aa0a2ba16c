/*
 * Gives the station its database calls. Each method opens or reuses a pooled connection through
 * Connect, runs one statement or stored procedure with bound values, and turns the answer into a
 * state letter, a record or a value. Stored procedures answer through session variables, so Call
 * runs the CALL and then a SELECT of those variables on the same connection. Fail sorts errors: a
 * lost connection is closed and raises EConnectError, and anything else raises EDatabaseError.
 * Methods that hold a TCloseAfter hand the connection back to the per-thread pool when they end.
 */
#include "DataModuleMain.h"
#include "ConnectionPool.h"
#include "ExamSeal.h"
#include "ServerErrors.h"
#include "ServerTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The server's own message is preferred; the driver's combined text is used only when the server
// gave none.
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
    // A native code that is not a number leaves `number` false, so only the error type decides.
    // For example, "2013" lies in 2000..2999 and counts as lost, while "1062" does not and ends as
    // an EDatabaseError.
    const int code = error.nativeErrorCode().toInt(&number);
    return error.type() == QSqlError::ConnectionError ||
           (number && ((code >= 2000 && code < 3000) || code == 1053 || code == 1927));
}

// A number check the server could not answer is no refused number: the examinee learns that
// the server failed, and the log keeps why.
EConnectError CheckFailed(const EDatabaseError& error)
{
    qCWarning(lcDataModule) << "The number check failed:" << error.Explained();
    // The error is returned, not thrown; callers throw it. The user sees the generic text, and the
    // detail keeps the database message.
    return EConnectError(TextUnableToConnect(), error.message());
}

QChar FirstCharacter(const QVariant& value)
{
    const QString text = value.toString();
    // An empty or null value gives a null QChar, which ApplicationStateOf reads as None.
    return text.isEmpty() ? QChar() : text.front();
}

// Closes the module's connection when an operation ends, also after an error.
class TCloseAfter
{
public:
    explicit TCloseAfter(TDataModuleMain& module) : fModule(module) {}
    // The destructor runs on a normal return and during unwinding, so the connection goes back to
    // the pool even when Call throws.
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
    // From here on fFunctionSchema holds the quoted form, and statements append the function to
    // it, as in the quoted name followed by ".PublishedStationVersion()".
    fFunctionSchema = QuoteSqlIdentifier(fFunctionSchema);
}

TDataModuleMain::~TDataModuleMain()
{
    Close();
}

bool TDataModuleMain::Connect()
{
    // Within one operation, later ConnectFirst calls find this connection still open and reuse it
    // without asking the pool again.
    if (fConnection.isValid() && fConnection.isOpen())
        return true;
    try {
        // A connection that is still valid but closed, for example after Fail closed it, is handed
        // back first; the pool drops a closed connection instead of keeping it.
        Close();
        // The settings are fetched from the source on each new acquisition, not kept from
        // construction.
        fConnection = TConnectionPool::Instance().Acquire(fSettings());
        return fConnection.isOpen();
    } catch (const EPollarisError& error) {
        // Whatever went wrong (a missing setting, a refused login or certificate, no server),
        // the user learns only that the server is out of reach; the log keeps why.
        qCWarning(lcDataModule) << "No database connection:" << error.Explained();
        throw EConnectError(TextUnableToConnect(), error.Explained());
    } catch (...) {
        qCWarning(lcDataModule) << "No database connection: an unknown error";
        throw EConnectError(TextUnableToConnect(), QStringLiteral("unknown error"));
    }
}

void TDataModuleMain::Close()
{
    if (fConnection.isValid())
        TConnectionPool::Instance().Release(fConnection);
}

void TDataModuleMain::ConnectFirst()
{
    // Connect either throws EConnectError or returns a result; only a false result leads to this
    // error.
    if (!Connect())
        throw EPollarisError(TextCouldNotConnect(), QStringLiteral("the connection did not open"));
}

QSqlQuery TDataModuleMain::Prepare(const QString& statement)
{
    QSqlQuery query(fConnection);
    // Rows are read once from front to back, so the query need not keep them for scrolling back.
    query.setForwardOnly(true);
    // A failed prepare goes through Fail as well, so a connection dropped at this point is
    // reported as EConnectError.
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
    // Fail never returns; each path throws.
    if (!ConnectionLost(error))
        throw EDatabaseError(ErrorText(error));
    qCWarning(lcDataModule) << "The database connection was lost:" << ErrorText(error)
                            << error.nativeErrorCode();
    // Closing here makes the next Connect see no open connection and fetch a fresh one, and Close
    // then hands this one back so the pool removes it rather than reusing it.
    if (fConnection.isValid())
        fConnection.close();
    throw EConnectError(TextUnableToConnect(), ErrorText(error));
}

QSqlRecord TDataModuleMain::Call(const QString& call,
                                 const QList<std::pair<QString, QVariant>>& values,
                                 const QString& outputs)
{
    // The call text carries ":" parameters and "@" session variables. The variables belong to the
    // connection, so the second SELECT on the same connection reads them: "CALL
    // PollApplication(:ID, :Secret, @_State)" is followed by "SELECT @_State".
    QSqlQuery command = Prepare(QStringLiteral("CALL ") + call);
    for (const auto& [name, value] : values)
        command.bindValue(name, value);
    Execute(command);
    QSqlQuery out = Prepare(QStringLiteral("SELECT ") + outputs);
    Execute(out);
    if (!out.next())
        throw EDatabaseError(QStringLiteral("%1 returned nothing").arg(call.section(u'(', 0, 0)));
    return out.record();
}

QVariant TDataModuleMain::Select(const QString& expression,
                                 const QList<std::pair<QString, QVariant>>& values)
{
    QSqlQuery query = Prepare(QStringLiteral("SELECT ") + expression);
    for (const auto& [name, value] : values)
        query.bindValue(name, value);
    Execute(query);
    // With no row the result is an invalid QVariant, which reads as 0 through toInt and as empty
    // through toString.
    return query.next() ? query.value(0) : QVariant();
}

quint32 TDataModuleMain::GetVersionFromBase()
{
    ConnectFirst();
    try {
        // A NULL result also reads as 0 here.
        return quint32(Select(fFunctionSchema + QStringLiteral(".PublishedStationVersion()"), {})
                           .toLongLong());
    } catch (const EDatabaseError& error) {
        // No update is offered then; the station works on with its own version.
        qCWarning(lcDataModule) << "The published station version cannot be read:"
                                << error.Explained();
        // Only database errors are caught; a failed connection from ConnectFirst still raises.
        return 0;
    }
}

bool TDataModuleMain::Search_Exam_For_Client_And_Exkey(const QString& Login, const QString& ExKey)
{
    // True when ExamList yields at least one exam; it uses ExamList's connection handling.
    return !ExamList(Login, ExKey).isEmpty();
}

QList<QSqlRecord> TDataModuleMain::ExamList(const QString& Login, const QString& ExKey)
{
    ConnectFirst();
    TCloseAfter close(*this);
    // The function answers one JSON text holding an array of exam objects.
    const QByteArray json =
        Select(fFunctionSchema + QStringLiteral(".StationExams(:Login, :ExKey)"),
               {{QStringLiteral(":Login"), Login}, {QStringLiteral(":ExKey"), ExKey}})
            .toString()
            .toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // An empty or NULL result parses as no document and ends here with the parser's message.
    if (!document.isArray())
        throw EDatabaseError(
            QStringLiteral("The exam list is unreadable: %1").arg(error.errorString()));
    // The columns in the list's order; the first three are the visible ones.
    static const char* const Columns[] = {"Login", "Exam", "Duration", "ID", "CID", "AutoResult"};
    QList<QSqlRecord> rows;
    for (const QJsonValue& item : document.array()) {
        const QJsonObject exam = item.toObject();
        QSqlRecord row;
        // Each column is typed by its JSON value: numbers become double fields, and anything else,
        // including a missing key, becomes a string field, which is empty for a missing key.
        for (const char* name : Columns) {
            const QString column = QString::fromLatin1(name);
            const QJsonValue value = exam.value(column);
            QSqlField field(column, value.isDouble() ? QMetaType::fromType<double>()
                                                     : QMetaType::fromType<QString>());
            field.setValue(value.isDouble() ? QVariant(value.toDouble())
                                            : QVariant(value.toString()));
            row.append(field);
        }
        // IDs are whole numbers.
        row.setValue(QStringLiteral("ID"), exam.value(QStringLiteral("ID")).toInteger());
        row.setValue(QStringLiteral("CID"), exam.value(QStringLiteral("CID")).toInteger());
        rows << row;
    }
    return rows;
}

bool TDataModuleMain::GetIsExistsValidTicket(const QString& code, qint64 exam_id, qint64 client_id)
{
    ConnectFirst();
    // The answer starts at 0, so a NULL or missing result counts as not found.
    int answer = 0;
    try {
        answer = Select(fFunctionSchema +
                            QStringLiteral(".CodeExistsInExamAndClient(:code, :exam_id, :client_id)"),
                        {{QStringLiteral(":code"), code},
                         {QStringLiteral(":exam_id"), exam_id},
                         {QStringLiteral(":client_id"), client_id}})
                     .toInt();
    } catch (const EDatabaseError& error) {
        // A failing check raises EConnectError, so a server error never reads as a wrong number.
        throw CheckFailed(error);
    }
    // Only 1 means the number exists. CodeCheckRefused raises, and any other value, 0 included,
    // gives false.
    return CodeCheckAnswer(answer, QStringLiteral("the tickets of exam %1").arg(exam_id));
}

bool TDataModuleMain::GetIsExistsValidIdentity(const QString& code, qint64 client_id)
{
    ConnectFirst();
    int answer = 0;
    try {
        answer =
            Select(fFunctionSchema + QStringLiteral(".CodeExistsInClient(:code, :client_id)"),
                   {{QStringLiteral(":code"), code}, {QStringLiteral(":client_id"), client_id}})
                .toInt();
    } catch (const EDatabaseError& error) {
        throw CheckFailed(error);
    }
    return CodeCheckAnswer(answer,
                           QStringLiteral("the work numbers of organizer %1").arg(client_id));
}

bool TDataModuleMain::CodeCheckAnswer(int answer, const QString& numbers)
{
    if (answer == CodeCheckRefused) {
        qCWarning(lcDataModule).noquote()
            << "The server refuses this address's tries of" << numbers
            << "for a while (too many wrong numbers)";
        // The refusal is raised rather than returned, so the caller cannot mistake it for a wrong
        // number.
        throw EGuessingRefused(
            QStringLiteral("Too many wrong numbers from this address: refused for a while"));
    }
    return answer == 1;
}

QChar TDataModuleMain::InsertStudentAndExaminer(const QString& _Initials, const QString& _Tel,
                                                const QString& _Identity, qint64 _CID, qint64 _EID,
                                                const QString& _Secret, qint64& _LastStudentID,
                                                qint64& _LastExaminerID, bool& _SecretTaken)
{
    ConnectFirst();
    const QSqlRecord out =
        Call(QStringLiteral("InsertStudentAndExaminer(:_Initials, :_Tel, :_Identity, :_CID, :_EID, "
                            ":_Secret, @_LastStudentID, @_LastExaminerID, @_State, @_SecretTaken)"),
             {{QStringLiteral(":_Initials"), _Initials},
              {QStringLiteral(":_Tel"), _Tel},
              {QStringLiteral(":_Identity"), _Identity},
              {QStringLiteral(":_CID"), _CID},
              {QStringLiteral(":_EID"), _EID},
              {QStringLiteral(":_Secret"), _Secret}},
             QStringLiteral("@_LastStudentID, @_LastExaminerID, @_State, @_SecretTaken"));
    // The outputs are read by position, in the order the SELECT lists them: student ID, examiner
    // ID, state letter, and the secret-taken flag, where only 1 counts as taken.
    _LastStudentID = out.value(0).toLongLong();
    _LastExaminerID = out.value(1).toLongLong();
    _SecretTaken = out.value(3).toInt() == 1;
    return FirstCharacter(out.value(2));
}

QChar TDataModuleMain::InsertOrUpdateGroupExaminer(qint64 _CID, qint64 _EID,
                                                   const QString& _Identity, const QString& _Secret,
                                                   qint64& _StudentID, qint64& _ExaminerID,
                                                   bool& _SecretTaken)
{
    ConnectFirst();
    const QSqlRecord out =
        Call(QStringLiteral("InsertOrUpdateGroupExaminer(:_CID, :_EID, :_Identity, :_Secret, "
                            "@_StudentID, @_ExaminerID, @_State, @_SecretTaken)"),
             {{QStringLiteral(":_CID"), _CID},
              {QStringLiteral(":_EID"), _EID},
              {QStringLiteral(":_Identity"), _Identity},
              {QStringLiteral(":_Secret"), _Secret}},
             QStringLiteral("@_StudentID, @_ExaminerID, @_State, @_SecretTaken"));
    // The same positional order applies here: student ID, examiner ID, state letter, secret-taken
    // flag.
    _StudentID = out.value(0).toLongLong();
    _ExaminerID = out.value(1).toLongLong();
    _SecretTaken = out.value(3).toInt() == 1;
    return FirstCharacter(out.value(2));
}

QChar TDataModuleMain::PollApplication(qint64 ID, const QString& Secret)
{
    ConnectFirst();
    TCloseAfter close(*this);
    const QSqlRecord out = Call(QStringLiteral("PollApplication(:ID, :Secret, @_State)"),
                                {{QStringLiteral(":ID"), ID}, {QStringLiteral(":Secret"), Secret}},
                                QStringLiteral("@_State"));
    const QChar state = FirstCharacter(out.value(0));
    // Only 'x' raises; every other letter goes back to the caller as it came, and a NULL state
    // gives a null QChar.
    if (state == u'x')
        throw EDatabaseError(QStringLiteral("The poll of application %1 failed").arg(ID));
    return state;
}

TDataModuleMain::TStart TDataModuleMain::StartApplication(qint64 ID, const QString& Secret)
{
    ConnectFirst();
    TCloseAfter close(*this);
    const QSqlRecord out =
        Call(QStringLiteral(
                 "StartApplication(:ID, :Secret, @_State, @_Elapsed, @_Initials, @_SealKey)"),
             {{QStringLiteral(":ID"), ID}, {QStringLiteral(":Secret"), Secret}},
             QStringLiteral("@_State, @_Elapsed, @_Initials, @_SealKey"));
    TStart start;
    start.State = FirstCharacter(out.value(0));
    // The failure is checked before the other outputs are read, so a failed start returns nothing
    // partial.
    if (start.State == u'x')
        throw EDatabaseError(QStringLiteral("The start of application %1 failed").arg(ID));
    start.ElapsedSeconds = out.value(1).toLongLong();
    start.Initials = out.value(2).toString();
    // The seal key comes as text and is turned into its byte form by ExamSeal::KeyFromText.
    start.SealKey = ExamSeal::KeyFromText(out.value(3).toString());
    return start;
}

QChar TDataModuleMain::StationHeartbeat(qint64 ID, const QString& Secret, int Answered, int Flagged,
                                        const QString& Signals)
{
    ConnectFirst();
    TCloseAfter close(*this);
    const QSqlRecord out = Call(
        QStringLiteral("StationHeartbeat(:ID, :Secret, :Answered, :Flagged, :Signals, @_State)"),
        {{QStringLiteral(":ID"), ID},
         {QStringLiteral(":Secret"), Secret},
         {QStringLiteral(":Answered"), Answered},
         {QStringLiteral(":Flagged"), Flagged},
         {QStringLiteral(":Signals"), Signals}},
        QStringLiteral("@_State"));
    const QChar state = FirstCharacter(out.value(0));
    // For this routine the failure mark is '-'. An 'x' is passed on as a state, which for a
    // running application means it was annulled.
    if (state == u'-')
        throw EDatabaseError(QStringLiteral("The heartbeat of application %1 failed").arg(ID));
    return state;
}

bool TDataModuleMain::FinishApplication(qint64 ID, const QString& Secret, const QByteArray& Answers)
{
    ConnectFirst();
    TCloseAfter close(*this);
    // Empty answers are bound as a typed null byte array, so the procedure receives NULL rather
    // than an empty value.
    const QVariant answers =
        Answers.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(Answers);
    try {
        // Only '+' counts as stored. Any other letter gives false, and so does a database error,
        // which is logged.
        return FirstCharacter(Call(QStringLiteral("FinishApplication(:ID, :Secret, :Answers, "
                                                  "@_State)"),
                                   {{QStringLiteral(":ID"), ID},
                                    {QStringLiteral(":Secret"), Secret},
                                    {QStringLiteral(":Answers"), answers}},
                                   QStringLiteral("@_State"))
                                  .value(0)) == u'+';
    } catch (const EDatabaseError& error) {
        qCWarning(lcDataModule) << "The finish of application" << ID
                                << "failed:" << error.Explained();
        return false;
    }
}

QChar TDataModuleMain::CommitAnswers(qint64 ID, const QString& Secret, const QString& AnswersHash)
{
    ConnectFirst();
    TCloseAfter close(*this);
    const QChar state =
        FirstCharacter(Call(QStringLiteral("CommitAnswers(:ID, :Secret, :Hash, @_State)"),
                            {{QStringLiteral(":ID"), ID},
                             {QStringLiteral(":Secret"), Secret},
                             {QStringLiteral(":Hash"), AnswersHash}},
                            QStringLiteral("@_State"))
                           .value(0));
    if (state == u'x')
        throw EDatabaseError(QStringLiteral("The commitment of application %1 failed").arg(ID));
    // '-' is mapped to a null QChar, which reads as None; 'x' raises; any other letter is
    // returned.
    return state == u'-' ? QChar() : state;
}

TDataModuleMain::TReceipt TDataModuleMain::ApplicationReceipt(qint64 ID, const QString& Secret)
{
    ConnectFirst();
    TCloseAfter close(*this);
    const QSqlRecord out = Call(
        QStringLiteral("ApplicationReceipt(:ID, :Secret, @_Fingerprint, @_Finish)"),
        {{QStringLiteral(":ID"), ID}, {QStringLiteral(":Secret"), Secret}},
        QStringLiteral("@_Fingerprint, @_Finish"));
    // The fingerprint and finish come back by position as text, each empty when the server gave
    // NULL.
    return {out.value(0).toString(), out.value(1).toString()};
}

bool TDataModuleMain::AnnulateExaminerResult(qint64 ID, const QString& Secret)
{
    ConnectFirst();
    TCloseAfter close(*this);
    // Only '+' gives true; every other letter, including a NULL state, gives false.
    return FirstCharacter(Call(QStringLiteral("AnnulateExaminerResult(:ID, :Secret, @_State)"),
                               {{QStringLiteral(":ID"), ID}, {QStringLiteral(":Secret"), Secret}},
                               QStringLiteral("@_State"))
                              .value(0)) == u'+';
}

bool TDataModuleMain::WithdrawApplication(qint64 ID, const QString& Secret)
{
    ConnectFirst();
    TCloseAfter close(*this);
    const QChar state =
        FirstCharacter(Call(QStringLiteral("WithdrawApplication(:ID, :Secret, @_State)"),
                            {{QStringLiteral(":ID"), ID}, {QStringLiteral(":Secret"), Secret}},
                            QStringLiteral("@_State"))
                           .value(0));
    if (state == u'x')
        throw EDatabaseError(QStringLiteral("The withdrawal of application %1 failed").arg(ID));
    // Only '+' gives true; 'x' has already raised above.
    return state == u'+';
}

QString TDataModuleMain::ApplicationProjectHash(qint64 ID, const QString& Secret)
{
    ConnectFirst();
    TCloseAfter close(*this);
    // The hash is empty when the function returns NULL or no row.
    return Select(fFunctionSchema + QStringLiteral(".ApplicationProjectHash(:ID, :Secret)"),
                  {{QStringLiteral(":ID"), ID}, {QStringLiteral(":Secret"), Secret}})
        .toString();
}

QByteArray TDataModuleMain::ApplicationAdvertKey(qint64 ID, const QString& Secret)
{
    ConnectFirst();
    TCloseAfter close(*this);
    // The key arrives as text and is converted by ExamSeal::KeyFromText.
    return ExamSeal::KeyFromText(
        Select(fFunctionSchema + QStringLiteral(".ApplicationAdvertKey(:ID, :Secret)"),
               {{QStringLiteral(":ID"), ID}, {QStringLiteral(":Secret"), Secret}})
            .toString());
}

QByteArray TDataModuleMain::ApplicationAnswerKeys(qint64 ID, const QString& Secret)
{
    ConnectFirst();
    TCloseAfter close(*this);
    // The keys come back as the UTF-8 bytes of the function's text; they are empty for NULL.
    return Select(fFunctionSchema + QStringLiteral(".ApplicationAnswerKeys(:ID, :Secret)"),
                  {{QStringLiteral(":ID"), ID}, {QStringLiteral(":Secret"), Secret}})
        .toString()
        .toUtf8();
}

void TDataModuleMain::StoreExaminerSignals(qint64 ID, const QString& Secret,
                                           const QByteArray& Signals)
{
    ConnectFirst();
    TCloseAfter close(*this);
    // The signals are passed to the procedure as UTF-8 text. The state output is selected but not
    // looked at, so only errors raised by Call reach the caller.
    Call(QStringLiteral("StoreExaminerSignals(:ID, :Secret, :Signals, @_State)"),
         {{QStringLiteral(":ID"), ID},
          {QStringLiteral(":Secret"), Secret},
          {QStringLiteral(":Signals"), QString::fromUtf8(Signals)}},
         QStringLiteral("@_State"));
}

qint64 TDataModuleMain::ExistsGroupStudent(qint64 CID, const QString& Identity)
{
    ConnectFirst();
    TCloseAfter close(*this);
    // BINARY compares the identity byte for byte, so a difference in case is no match. Only
    // students with a nonzero GID are considered, and the first match's ID is returned, or 0 when
    // there is none.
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
    // Only rows whose State is 'a' count; the first match's ID is returned, or 0 when there is
    // none.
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

QString TDataModuleMain::GetExamProjectHash(qint64 EID)
{
    ConnectFirst();
    TCloseAfter close(*this);
    QSqlQuery query = Prepare(QStringLiteral("select ProjectHash from QZ_Exams where ID = :ID;"));
    query.bindValue(QStringLiteral(":ID"), EID);
    Execute(query);
    // The hash is empty when no exam has this ID.
    return query.next() ? query.value(0).toString() : QString();
}
