// pollaris-admin db init, organizer add, group add, student add: setting up a deployment's
// database and the people in it.

#include "AdminCommand.h"
#include "DatabaseInstaller.h"
#include "PollarisError.h"
#include "ServerAccess.h"
#include "TicketCheck.h"
#include "VaultSettings.h"

#include <QSqlError>

namespace {

// A password of the environment, so it never shows in a process list.
QString PasswordFromEnvironment(const char* name)
{
    const QString password = qEnvironmentVariable(name);
    if (password.isEmpty())
        throw EPollarisError(QStringLiteral("Set %1 to the account's password").arg(name));
    return password;
}

int RunDbInit(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    TDeploymentAccounts accounts;
    accounts.StationUser = TakeOption(args, "--station-user", "pollaris_station");
    accounts.OrganizerUser = TakeOption(args, "--organizer-user", "pollaris_organizer");
    accounts.AccountHost = TakeOption(args, "--account-host", "%");
    bool connectionsOk = false;
    accounts.StationConnections =
        TakeOption(args, "--station-connections", "0").toLongLong(&connectionsOk);
    if (!args.isEmpty() || !connectionsOk || accounts.StationConnections < 0)
        throw EUsageError();
    accounts.StationPassword = PasswordFromEnvironment("POLLARIS_STATION_PASSWORD");
    accounts.OrganizerPassword = PasswordFromEnvironment("POLLARIS_ORGANIZER_PASSWORD");
    const TDatabaseSettings admin = DatabaseSettingsFromVault(servers.Vault());
    for (const QString& warning : InstallDatabase(admin, admin.Database, accounts))
        out << warning << '\n';
    out << "database " << admin.Database << " ready; accounts " << accounts.StationUser << ", "
        << accounts.OrganizerUser << '\n';
    return 0;
}

int RunOrganizerAdd(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const QString name = TakeOption(args, "--name", QStringLiteral(""));
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        throw EUsageError();
    QSqlQuery insert =
        servers.Run("insert into QZ_Clients (Login, Name) values (?, ?)", {args.first(), name});
    out << insert.lastInsertId().toLongLong() << '\n';
    return 0;
}

int RunGroupAdd(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 organizer = TakeId(args, "--organizer");
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        throw EUsageError();
    QSqlQuery insert =
        servers.Run("insert into QZ_Groups (CID, Name) values (?, ?)", {organizer, args.first()});
    out << insert.lastInsertId().toLongLong() << '\n';
    return 0;
}

// A work number no student of the organizer's groups holds yet.
QString NewWorkNumber(TAdminServers& servers, qint64 organizer)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString number = NewTicketNumber();
        if (servers.Data().ExistsGroupStudent(organizer, number) == 0)
            return number;
    }
    throw EPollarisError(QStringLiteral("No free work number found"));
}

int RunStudentAdd(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 group = TakeId(args, "--group");
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        throw EUsageError();
    QSqlQuery owner = servers.Run("select CID from QZ_Groups where ID = ?", {group});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no group %1").arg(group));
    const qint64 organizer = owner.value(0).toLongLong();
    owner = QSqlQuery();
    const QString number = NewWorkNumber(servers, organizer);
    QSqlQuery insert =
        servers.Run("insert into QZ_Students (GID, Identity, Initials) values (?, ?, ?)",
                    {group, number, args.first().trimmed()});
    out << insert.lastInsertId().toLongLong() << ' ' << number << '\n';
    return 0;
}

const TAdminCommandRegistration dbInit{
    {"db init",
     "--vault V [--station-user U] [--organizer-user U] [--account-host H] "
     "[--station-connections N]",
     "create or update the database named in the vault (tables, routines, triggers) and the "
     "station's and organizer's accounts (two different names); the vault's account needs every "
     "right; passwords come from POLLARIS_STATION_PASSWORD and POLLARIS_ORGANIZER_PASSWORD; the "
     "stations together get N connections (default: the server's maximum less 10)",
     &RunDbInit}};
const TAdminCommandRegistration organizerAdd{{"organizer add", "--vault V [--name NAME] LOGIN",
                                              "add an exam organizer; prints its ID",
                                              &RunOrganizerAdd}};
const TAdminCommandRegistration groupAdd{{"group add", "--vault V --organizer ID NAME",
                                          "add a student group; prints its ID", &RunGroupAdd}};
const TAdminCommandRegistration studentAdd{
    {"student add", "--vault V --group ID INITIALS",
     "add a group student with a new work number; prints the student's ID and work number",
     &RunStudentAdd}};

} // namespace
