#include "DatabaseInstaller.h"
#include "ExamSeal.h"
#include "ServerErrors.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace {

const QString InstallConnection = QStringLiteral("pollaris-install");
// Connections of the server that the stations' account leaves to everyone else.
constexpr qint64 OrganizerReserve = 10;
constexpr int StationStatementSeconds = 10;

QString Resource(const QString& name)
{
    QFile file(QStringLiteral(":/db/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Missing deployment script %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

// Account names go into statements as text, so only a plain set of characters is taken.
void CheckAccountPart(const QString& text, const QString& what, const QString& extra)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,32}$"));
    QString probe = text;
    for (const QChar c : extra)
        probe.replace(c, u'_');
    if (!plain.match(probe).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid %1 \"%2\"").arg(what, text));
}

QString StringLiteral(const QSqlDatabase& connection, const QString& value)
{
    QSqlField field(QString(), QMetaType::fromType<QString>());
    field.setValue(value);
    return connection.driver()->formatValue(field);
}

void Run(QSqlDatabase& connection, const QString& statement)
{
    QSqlQuery query(connection);
    if (!query.exec(statement)) {
        const QString firstLine = statement.trimmed().section(u'\n', 0, 0);
        throw EDatabaseError(
            QStringLiteral("%1 (in \"%2\")").arg(query.lastError().databaseText(), firstLine));
    }
}

void RunScript(QSqlDatabase& connection, const QString& script)
{
    for (const QString& statement : SplitSqlScript(script))
        Run(connection, statement);
}

QVariant ServerValue(QSqlDatabase& connection, const QString& statement)
{
    QSqlQuery query(connection);
    if (!query.exec(statement) || !query.next())
        throw EDatabaseError(query.lastError().databaseText());
    return query.value(0);
}

// Opens a connection of its own with the settings' login, server and port, runs work on it and
// removes it again; answers the failure (the server's or the work's message), empty on success.
template <typename Work>
QString WithConnection(const QString& name, const TDatabaseSettings& settings, Work work)
{
    QString failure;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        connection.setHostName(settings.Server);
        connection.setPort(settings.Port);
        connection.setUserName(settings.UserName);
        connection.setPassword(settings.Password);
        try {
            // No read limit worth the name: a large deployment's installation runs for minutes.
            connection.setConnectOptions(DatabaseConnectOptions(settings, 10, 3600));
            if (connection.open())
                work(connection);
            else
                failure = DatabaseConnectFailure(settings, connection.lastError().text());
        } catch (const EDatabaseError& error) {
            failure = error.message();
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

// The stations together keep a few connections free for the organizer; MariaDB also ends a
// station's statements after ten seconds (a default the session could change, so the watchdog
// event enforces it as well).
QString StationLimits(QSqlDatabase& connection, const TDeploymentAccounts& accounts)
{
    qint64 connections = accounts.StationConnections;
    if (connections <= 0)
        connections = std::max<qint64>(
            1, ServerValue(connection, QStringLiteral("SELECT @@global.max_connections"))
                       .toLongLong() -
                   OrganizerReserve);
    QString limits = QStringLiteral("MAX_USER_CONNECTIONS %1").arg(connections);
    if (ServerValue(connection, QStringLiteral("SELECT VERSION()"))
            .toString()
            .contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive))
        limits += QStringLiteral(" MAX_STATEMENT_TIME %1").arg(StationStatementSeconds);
    return limits;
}

// Columns that later versions added to existing tables: a deployment made before them gets
// them here (the triggers use them), the same way on MariaDB and MySQL.
void AddMissingColumns(QSqlDatabase& connection, const QString& database)
{
    struct TColumn
    {
        const char* Table;
        const char* Name;
        const char* Definition;
    };
    static constexpr TColumn Added[] = {
        {"QZ_Exams", "ProjectHash", "CHAR(64) NULL"},
        {"QZ_Examiners", "ServerStartDateTime", "DATETIME(3) NULL"},
        {"QZ_Examiners", "ServerFinishDateTime", "DATETIME(3) NULL"},
        {"QZ_Examiners", "StartFixed", "TINYINT(1) NOT NULL DEFAULT 0"},
        {"QZ_Examiners", "SecretHash", "CHAR(64) NULL"},
        {"QZ_Examiners", "Signals", "VARCHAR(2000) NULL"},
        {"QZ_Exams", "GraceSeconds", "INT NOT NULL DEFAULT 60"},
        {"QZ_Examiners", "Late", "TINYINT(1) NULL"},
        {"QZ_Examiners", "Commitment", "CHAR(64) NULL"},
        {"QZ_Examiners", "CommitmentDateTime", "DATETIME(3) NULL"},
        {"QZ_Tickets", "Applications", "INT NOT NULL DEFAULT 0"},
        {"QZ_Students", "Applications", "INT NOT NULL DEFAULT 0"},
    };
    for (const TColumn& column : Added) {
        QSqlQuery exists(connection);
        exists.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE "
                                      "TABLE_SCHEMA = ? AND TABLE_NAME = ? AND COLUMN_NAME = ?"));
        exists.addBindValue(database);
        exists.addBindValue(QString::fromLatin1(column.Table));
        exists.addBindValue(QString::fromLatin1(column.Name));
        if (!exists.exec() || !exists.next())
            throw EDatabaseError(exists.lastError().databaseText());
        if (exists.value(0).toLongLong() == 0)
            Run(connection, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                .arg(QLatin1String(column.Table), QLatin1String(column.Name),
                                     QLatin1String(column.Definition)));
    }
}

// A deployment from before QZ_Enrollments: its ticket applications get their keys, the oldest
// application of a ticket or of an examinee's initials first. Applications that share a ticket
// or initials with an older one in their exam (possible on a cluster before the keys) are kept
// as they are, answers and all, but hold no key: a warning names them for the organizer, who
// decides which one counts.
QStringList EnrollEarlierApplications(QSqlDatabase& connection)
{
    Run(connection, QStringLiteral(
                        "INSERT IGNORE INTO QZ_Enrollments (ExaminerID, EID, Ticket, Initials) "
                        "SELECT e.ID, e.EID, s.Identity, s.Initials "
                        "FROM QZ_Examiners e JOIN QZ_Students s ON s.ID = e.SID "
                        "WHERE s.GID = 0 AND NOT EXISTS "
                        "(SELECT 1 FROM QZ_Enrollments n WHERE n.ExaminerID = e.ID) "
                        "ORDER BY e.ID"));
    QSqlQuery left(connection);
    if (!left.exec(QStringLiteral(
            "SELECT e.EID, GROUP_CONCAT(e.ID ORDER BY e.ID) "
            "FROM QZ_Examiners e JOIN QZ_Students s ON s.ID = e.SID "
            "WHERE s.GID = 0 AND NOT EXISTS "
            "(SELECT 1 FROM QZ_Enrollments n WHERE n.ExaminerID = e.ID) "
            "GROUP BY e.EID ORDER BY e.EID")))
        throw EDatabaseError(left.lastError().databaseText());
    QStringList warnings;
    while (left.next())
        warnings << QStringLiteral("warning: exam %1: the applications %2 share a ticket or the "
                                   "initials with an earlier application of the exam; they are "
                                   "kept as they are, decline the ones that do not count")
                        .arg(left.value(0).toString(), left.value(1).toString());
    return warnings;
}

QStringList Install(QSqlDatabase& connection, const QString& database,
                    const TDeploymentAccounts& accounts)
{
    if (!IsPlainSqlIdentifier(database))
        throw EDatabaseError(QStringLiteral("Invalid database name \"%1\"").arg(database));
    CheckAccountPart(accounts.StationUser, QStringLiteral("station account"), {});
    CheckAccountPart(accounts.OrganizerUser, QStringLiteral("organizer account"), {});
    CheckAccountPart(accounts.AccountHost, QStringLiteral("account host"), QStringLiteral("%:"));
    if (accounts.StationPassword.isEmpty() || accounts.OrganizerPassword.isEmpty())
        throw EDatabaseError(QStringLiteral("Both accounts need a password"));
    // The station's rights are cut and its changes held to the workflow: an account shared with
    // the organizer or the installing account would lose its own rights.
    if (accounts.StationUser == accounts.OrganizerUser)
        throw EDatabaseError(
            QStringLiteral("The station and the organizer need two different account names"));
    if (accounts.StationUser == connection.userName() ||
        accounts.OrganizerUser == connection.userName())
        throw EDatabaseError(QStringLiteral("The station and organizer accounts must differ from "
                                            "the account that installs the database"));

    Run(connection, QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` "
                                   "CHARACTER SET utf8mb4 COLLATE utf8mb4_bin")
                        .arg(database));
    Run(connection, QStringLiteral("USE `%1`").arg(database));
    RunScript(connection, Resource(QStringLiteral("schema.sql")));
    AddMissingColumns(connection, database);
    const QStringList warnings = EnrollEarlierApplications(connection);
    RunScript(connection, Resource(QStringLiteral("routines.sql")));

    const auto account = [&](const QString& user) {
        return StringLiteral(connection, user) + u'@' +
               StringLiteral(connection, accounts.AccountHost);
    };
    QString script = Resource(QStringLiteral("accounts.sql"));
    script.replace(QStringLiteral("${STATION_LIMITS}"), StationLimits(connection, accounts));
    script.replace(QStringLiteral("${STATION_NAME}"),
                   StringLiteral(connection, accounts.StationUser));
    script.replace(QStringLiteral("${DATABASE}"), u'`' + database + u'`');
    script.replace(QStringLiteral("${STATION}"), account(accounts.StationUser));
    script.replace(QStringLiteral("${ORGANIZER}"), account(accounts.OrganizerUser));
    script.replace(QStringLiteral("${STATION_PASSWORD}"),
                   StringLiteral(connection, accounts.StationPassword));
    script.replace(QStringLiteral("${ORGANIZER_PASSWORD}"),
                   StringLiteral(connection, accounts.OrganizerPassword));
    RunScript(connection, script);
    return warnings;
}

// Exams published before exams were sealed: their file is the plain project and no station
// opens it any more until the organizer publishes it again.
QStringList UnsealedExams(QSqlDatabase& connection)
{
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("SELECT x.ID FROM QZ_Exams x LEFT JOIN QZ_ExamSeals k ON "
                                   "k.ExamID = x.ID WHERE x.ProjectHash IS NOT NULL AND "
                                   "k.ExamID IS NULL ORDER BY x.ID")))
        throw EDatabaseError(query.lastError().databaseText());
    QStringList warnings;
    while (query.next())
        warnings << QStringLiteral("warning: ") + ExamNotSealedText(query.value(0).toLongLong());
    return warnings;
}

const QString EventSchedulerOff = QStringLiteral(
    "the server's event scheduler is off, so stalled station sessions are not ended; set "
    "event_scheduler=ON");

// The client addresses of the other nodes when the server is a node of a Galera cluster; empty
// for a server of its own.
QStringList OtherClusterNodes(QSqlDatabase& connection)
{
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'wsrep_on'")) || !query.next() ||
        query.value(1).toString().compare(QStringLiteral("ON"), Qt::CaseInsensitive) != 0)
        return {};
    QString self;
    if (query.exec(QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'wsrep_node_incoming_address'")) &&
        query.next())
        self = query.value(1).toString();
    if (!query.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'wsrep_incoming_addresses'")) ||
        !query.next())
        throw EDatabaseError(query.lastError().databaseText());
    QStringList nodes;
    for (const QString& address : query.value(1).toString().split(u',', Qt::SkipEmptyParts))
        if (address.trimmed() != self)
            nodes << address.trimmed();
    return nodes;
}

// Enables the watchdog event on this server alone. A cluster hands a new event to the other
// nodes disabled (it runs where it was made); the watchdog ends the sessions of its own server,
// so every node must run it, each enabling it outside replication.
void EnableWatchdogHere(QSqlDatabase& connection, const QString& database)
{
    Run(connection, QStringLiteral("SET SESSION wsrep_on = OFF"));
    Run(connection, QStringLiteral("ALTER EVENT `%1`.QZ_Station_Watchdog ENABLE").arg(database));
    Run(connection, QStringLiteral("SET SESSION wsrep_on = ON"));
}

bool EventSchedulerOn(QSqlDatabase& connection)
{
    return ServerValue(connection, QStringLiteral("SELECT @@global.event_scheduler"))
               .toString()
               .compare(QStringLiteral("ON"), Qt::CaseInsensitive) == 0;
}

// Enables the watchdog on each other node of a cluster (see EnableWatchdogHere), logging in with
// the installing account at the node's client address. A node that cannot be reached or refuses
// becomes a warning: the deployment works, but that node's stalled station sessions stay.
QStringList EnableWatchdogOnOtherNodes(const TDatabaseSettings& admin, const QString& database,
                                       const QStringList& nodes)
{
    QStringList warnings;
    int index = 0;
    for (const QString& address : nodes) {
        const qsizetype colon = address.lastIndexOf(u':');
        TDatabaseSettings node = admin;
        node.Server = colon > 0 ? address.left(colon) : address;
        if (node.Server.startsWith(u'[') && node.Server.endsWith(u']'))
            node.Server = node.Server.mid(1, node.Server.size() - 2);
        bool portOk = colon > 0;
        const uint port = portOk ? address.mid(colon + 1).toUInt(&portOk) : 0;
        node.Port = quint16(port);
        QString failure;
        bool schedulerOn = true;
        if (!portOk || port == 0 || port > 65535)
            failure = QStringLiteral("no client address (\"%1\")").arg(address);
        else
            failure = WithConnection(InstallConnection + QStringLiteral("-node-%1").arg(++index),
                                     node, [&](QSqlDatabase& connection) {
                                         EnableWatchdogHere(connection, database);
                                         schedulerOn = EventSchedulerOn(connection);
                                     });
        if (!failure.isEmpty())
            warnings << QStringLiteral("warning: the watchdog event could not be enabled on the "
                                       "cluster node %1, so its stalled station sessions are not "
                                       "ended: %2")
                            .arg(address, failure);
        else if (!schedulerOn)
            warnings
                << QStringLiteral("warning: cluster node %1: %2").arg(address, EventSchedulerOff);
    }
    return warnings;
}

} // namespace

QStringList InstallDatabase(const TDatabaseSettings& admin, const QString& database,
                            const TDeploymentAccounts& accounts)
{
    QStringList warnings;
    QStringList nodes;
    const QString failure = WithConnection(InstallConnection, admin, [&](QSqlDatabase& connection) {
        warnings << Install(connection, database, accounts);
        warnings << UnsealedExams(connection);
        if (!EventSchedulerOn(connection))
            warnings << QStringLiteral("warning: ") + EventSchedulerOff;
        nodes = OtherClusterNodes(connection);
    });
    if (!failure.isEmpty())
        throw EDatabaseError(failure);
    return warnings + EnableWatchdogOnOtherNodes(admin, database, nodes);
}

void DropDeployment(const TDatabaseSettings& admin, const QString& database,
                    const QStringList& users, const QString& accountHost)
{
    if (!IsPlainSqlIdentifier(database))
        throw EDatabaseError(QStringLiteral("Invalid database name \"%1\"").arg(database));
    for (const QString& user : users)
        CheckAccountPart(user, QStringLiteral("account"), {});
    CheckAccountPart(accountHost, QStringLiteral("account host"), QStringLiteral("%:"));
    const QString failure = WithConnection(InstallConnection, admin, [&](QSqlDatabase& connection) {
        Run(connection, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
        QStringList accounts;
        for (const QString& user : users)
            accounts << StringLiteral(connection, user) + u'@' +
                            StringLiteral(connection, accountHost);
        if (!accounts.isEmpty())
            Run(connection, QStringLiteral("DROP USER IF EXISTS ") + accounts.join(u", "));
    });
    if (!failure.isEmpty())
        throw EDatabaseError(failure);
}

QStringList SplitSqlScript(const QString& script)
{
    QStringList statements;
    QString delimiter = QStringLiteral(";");
    QString current;
    const auto finish = [&] {
        if (!current.trimmed().isEmpty())
            statements.append(current.trimmed());
        current.clear();
    };
    for (const QString& rawLine : script.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QStringLiteral("--")) || (line.isEmpty() && current.isEmpty()))
            continue;
        if (line.startsWith(QStringLiteral("DELIMITER "), Qt::CaseInsensitive)) {
            finish();
            delimiter = line.mid(10).trimmed();
            continue;
        }
        QString right = rawLine;
        while (!right.isEmpty() && right.back().isSpace())
            right.chop(1);
        if (right.endsWith(delimiter)) {
            current += right.chopped(delimiter.size());
            finish();
        } else {
            current += rawLine + u'\n';
        }
    }
    finish();
    return statements;
}
