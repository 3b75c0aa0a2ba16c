/*
 * Implements the organizer's side of a deployment on one database connection that is created on
 * first use. Data builds the data module, Connection opens it or raises, and Run prepares, binds
 * and executes each statement, turning any refusal into EDatabaseError. InTransaction runs a block
 * of Run calls between begin and commit, and rolls back when the block raises. The methods for
 * organizers, groups, students, exams and tickets are single inserts or lookups through Run.
 * AddGroupStudent and IssueTickets draw random numbers from NewTicketNumber and draw again while a
 * number is already taken.
 */
#include "SqlOrganizerBackend.h"
#include "DataModuleMain.h"
#include "PollarisError.h"
#include "ServerErrors.h"
#include "ServerTexts.h"
#include "TicketCheck.h"

#include <QSqlError>

// fCloudSettings is declared before fCloud, so it is already moved in when fCloud is built from
// it. Only the source is stored here; the cloud asks it for settings when a transfer runs.
TSqlOrganizerBackend::TSqlOrganizerBackend(TDatabaseSettingsSource database,
                                           TCloudSettingsSource cloud)
    : fDatabase(std::move(database)), fCloudSettings(std::move(cloud)), fCloud(fCloudSettings)
{
}

TSqlOrganizerBackend::~TSqlOrganizerBackend() = default;

// The settings source is called only here, the first time a statement needs the database. The
// module gets both the source and the database name the source gives at that moment.
TDataModuleMain& TSqlOrganizerBackend::Data()
{
    // The code-check functions live in the deployment's own database.
    if (!fData)
        fData = std::make_unique<TDataModuleMain>(fDatabase, fDatabase().Database);
    return *fData;
}

void TSqlOrganizerBackend::Close()
{
    // Close does nothing when no statement has run yet. It keeps fData, so a later call reconnects
    // through the same module.
    if (fData)
        fData->Close();
}

QSqlDatabase TSqlOrganizerBackend::Connection()
{
    // Connect is asked on every use, so a connection closed by Close is opened again here.
    if (!Data().Connect())
        throw EConnectError(TextCouldNotConnect(), QStringLiteral("the connection did not open"));
    return Data().Connection();
}

QSqlQuery TSqlOrganizerBackend::Run(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(Connection());
    // The results are read once and in order, so forward-only lets the driver avoid caching rows.
    query.setForwardOnly(true);
    // Values bind to the "?" placeholders by position, so callers must pass them in statement
    // order and in the same number.
    if (!query.prepare(statement))
        throw EDatabaseError(query.lastError().databaseText());
    for (const QVariant& value : values)
        query.addBindValue(value);
    // The query comes back positioned before its first row, so callers call next() before reading
    // values.
    if (!query.exec())
        throw EDatabaseError(query.lastError().databaseText());
    return query;
}

void TSqlOrganizerBackend::InTransaction(const std::function<void()>& work)
{
    // The transaction is begun, committed and rolled back on this connection. Run reaches its
    // connection through the same data module.
    QSqlDatabase connection = Connection();
    if (!connection.transaction())
        throw EDatabaseError(connection.lastError().databaseText());
    try {
        work();
        // A failed commit is thrown inside the try, so it leads to the rollback like a failure of
        // work itself.
        if (!connection.commit())
            throw EDatabaseError(connection.lastError().databaseText());
    } catch (...) {
        // The result of the rollback is ignored, and the bare throw passes the original exception
        // on with its type unchanged.
        connection.rollback();
        throw;
    }
}

IOrganizerBackend::TInstalled
TSqlOrganizerBackend::InstallDeployment(const TDeploymentAccounts& accounts)
{
    const TDatabaseSettings admin = fDatabase();
    // The settings are read once, so the database name returned is the same one the install
    // targeted.
    return {admin.Database, InstallDatabase(admin, admin.Database, accounts)};
}

qint64 TSqlOrganizerBackend::AddOrganizer(const QString& login, const QString& name)
{
    return Run("insert into QZ_Clients (Login, Name) values (?, ?)", {login, name})
        .lastInsertId()
        .toLongLong();
}

qint64 TSqlOrganizerBackend::AddGroup(qint64 organizer, const QString& name)
{
    return Run("insert into QZ_Groups (CID, Name) values (?, ?)", {organizer, name})
        .lastInsertId()
        .toLongLong();
}

TGroupStudent TSqlOrganizerBackend::AddGroupStudent(qint64 group, const QString& initials)
{
    // The group's organizer is looked up first because a work number only has to be free among
    // that organizer's students.
    QSqlQuery owner = Run("select CID from QZ_Groups where ID = ?", {group});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no group %1").arg(group));
    const qint64 organizer = owner.value(0).toLongLong();
    // Resetting owner releases its forward-only result before more statements run on the
    // connection.
    owner = QSqlQuery();
    TGroupStudent student;
    // The loop tries up to 100 random numbers and stops at the first one that ExistsGroupStudent
    // reports as unused (0).
    for (int attempt = 0; attempt < 100 && student.WorkNumber.isEmpty(); ++attempt) {
        const QString number = NewTicketNumber();
        if (Data().ExistsGroupStudent(organizer, number) == 0)
            student.WorkNumber = number;
    }
    // When all 100 numbers are taken, it raises and no student row is inserted.
    if (student.WorkNumber.isEmpty())
        throw EPollarisError(QStringLiteral("No free work number found"));
    student.ID = Run("insert into QZ_Students (GID, Identity, Initials) values (?, ?, ?)",
                     {group, student.WorkNumber, initials})
                     .lastInsertId()
                     .toLongLong();
    return student;
}

qint64 TSqlOrganizerBackend::CreateExam(const TNewExam& exam)
{
    // The two flags are stored as the text 'Y' or 'N', the same form ActivateExam writes.
    return Run("insert into QZ_Exams (CID, Exam, Duration, GraceSeconds, ExKey, Active, "
               "AutoResult) values (?, ?, ?, ?, ?, ?, ?)",
               {exam.Organizer, exam.Title, exam.DurationSeconds, exam.GraceSeconds, exam.ExKey,
                QString(exam.Active ? "Y" : "N"), QString(exam.AutoResult ? "Y" : "N")})
        .lastInsertId()
        .toLongLong();
}

qint64 TSqlOrganizerBackend::ExamOrganizer(qint64 exam)
{
    QSqlQuery query = Run("select CID from QZ_Exams where ID = ?", {exam});
    if (!query.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    return query.value(0).toLongLong();
}

void TSqlOrganizerBackend::ActivateExam(qint64 exam)
{
    Run("update QZ_Exams set Active = 'Y' where ID = ?", {exam});
}

QStringList TSqlOrganizerBackend::IssueTickets(qint64 exam, int count)
{
    // An unknown exam raises here, before the transaction begins or any ticket is drawn.
    const qint64 organizer = ExamOrganizer(exam);
    QStringList tickets;
    InTransaction([&] {
        // A drawn code that already exists for this exam is skipped and drawn again. Codes
        // inserted earlier in this batch count too, because they are visible inside the
        // transaction. For example, count 3 with one clash draws four codes and inserts three. A
        // count of zero or less returns an empty list. A failing insert rolls back the whole
        // batch, and no list is returned.
        while (tickets.size() < count) {
            const QString ticket = NewTicketNumber();
            QSqlQuery taken =
                Run("select count(*) from QZ_Tickets where EID = ? and Code = ?", {exam, ticket});
            if (taken.next() && taken.value(0).toInt() > 0)
                continue;
            Run("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                {organizer, exam, ticket});
            tickets << ticket;
        }
    });
    return tickets;
}

TExamHeader TSqlOrganizerBackend::ExamHeader(qint64 exam)
{
    // Because of the inner join, an exam whose organizer row is missing is reported as "no exam",
    // just like a missing exam.
    QSqlQuery owner = Run("select x.Duration, c.Login, x.Exam, x.GraceSeconds "
                          "from QZ_Exams x join QZ_Clients c on c.ID = x.CID where x.ID = ?",
                          {exam});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    TExamHeader header;
    header.DurationSeconds = owner.value(0).toLongLong();
    header.OrganizerLogin = owner.value(1).toString();
    header.Title = owner.value(2).toString();
    header.GraceSeconds = owner.value(3).toLongLong();
    return header;
}
