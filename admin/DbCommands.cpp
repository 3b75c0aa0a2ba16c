// pollaris-admin db init, organizer add, group add, student add: setting up a deployment's
// database and the people in it.

#include "AdminCommand.h"
#include "PollarisError.h"
#include "ServerAccess.h"

namespace {

// A password of the environment, so it never shows in a process list.
QString PasswordFromEnvironment(const char* name)
{
    const QString password = qEnvironmentVariable(name);
    // An unset variable and one set to an empty string both count as missing, so no account gets
    // an empty password.
    if (password.isEmpty())
        throw EPollarisError(QStringLiteral("Set %1 to the account's password").arg(name));
    return password;
}

int RunDbInit(const QStringList& arguments, QTextStream& out)
{
    // Options are taken out of this copy one by one; anything still left afterwards is an
    // unrecognised argument and makes a usage error.
    QStringList args = arguments;
    TAdminServers servers(args);
    TDeploymentAccounts accounts;
    accounts.StationUser = TakeOption(args, "--station-user", "pollaris_station");
    accounts.OrganizerUser = TakeOption(args, "--organizer-user", "pollaris_organizer");
    accounts.AccountHost = TakeOption(args, "--account-host", "%");
    bool connectionsOk = false;
    // toLongLong leaves connectionsOk false for text such as "ten", and a negative count is
    // refused below; the default 0 is passed on to the backend as it is.
    accounts.StationConnections =
        TakeOption(args, "--station-connections", "0").toLongLong(&connectionsOk);
    if (!args.isEmpty() || !connectionsOk || accounts.StationConnections < 0)
        throw EUsageError();
    // The passwords are read only after the arguments pass, so a usage error is reported before a
    // missing password.
    accounts.StationPassword = PasswordFromEnvironment("POLLARIS_STATION_PASSWORD");
    accounts.OrganizerPassword = PasswordFromEnvironment("POLLARIS_ORGANIZER_PASSWORD");
    const IOrganizerBackend::TInstalled installed = servers.Backend().InstallDeployment(accounts);
    // Installation warnings are printed one per line before the summary and do not change the exit
    // status.
    for (const QString& warning : installed.Warnings)
        out << warning << '\n';
    out << "database " << installed.Database << " ready; accounts " << accounts.StationUser << ", "
        << accounts.OrganizerUser << '\n';
    return 0;
}

int RunOrganizerAdd(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    // The name is optional and defaults to empty; exactly one positional argument, the login, must
    // remain, and a blank login is refused.
    const QString name = TakeOption(args, "--name", QStringLiteral(""));
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        throw EUsageError();
    out << servers.Backend().AddOrganizer(args.first(), name) << '\n';
    return 0;
}

int RunGroupAdd(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 organizer = TakeId(args, "--organizer");
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        throw EUsageError();
    out << servers.Backend().AddGroup(organizer, args.first()) << '\n';
    return 0;
}

int RunStudentAdd(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 group = TakeId(args, "--group");
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        throw EUsageError();
    // The initials are trimmed before they are stored, while the group name and the login above
    // are passed untrimmed.
    const TGroupStudent student = servers.Backend().AddGroupStudent(group, args.first().trimmed());
    // The ID and the work number are separated by one space, for example "17 4032".
    out << student.ID << ' ' << student.WorkNumber << '\n';
    return 0;
}

// Each registration holds the command words, the usage line, the help text and the runner
// function, in that order.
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
