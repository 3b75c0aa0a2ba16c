#pragma once

#include "ServerSettings.h"

#include <QString>
#include <QStringList>

// The two accounts of a deployment: the stations' least-privilege login and the organizer's
// console login.
struct TDeploymentAccounts
{
    QString StationUser;
    QString StationPassword;
    QString OrganizerUser;
    QString OrganizerPassword;
    QString AccountHost = QStringLiteral("%"); // where the accounts may log in from
    // Connections all stations together may hold; 0: the server's maximum less a reserve for
    // the organizer.
    qint64 StationConnections = 0;
};

// Creates or brings up to date a deployment's database: the database itself (utf8mb4, exact
// comparison), its tables, routines, triggers and watchdog event, and the two accounts with their
// rights and the station's limits. The two accounts need two names, neither the installing one.
// `admin` logs in with an account that may create all of that; it is a connection of its own,
// never a pooled one. Throws EDatabaseError with the server's message and the failing
// statement's first line.
// Answers warnings about the server that the deployment depends on (an event scheduler that is
// off leaves stalled station sessions running).
// On a node of a Galera cluster it also enables the watchdog event on every other node it can
// reach at the node's client address (wsrep_incoming_addresses) with the same login: a cluster
// runs an event only where it was made, and the watchdog ends its own node's sessions. A node it
// cannot reach becomes a warning; a node that was down during the installation gets the event
// when it is run again.
QStringList InstallDatabase(const TDatabaseSettings& admin, const QString& database,
                            const TDeploymentAccounts& accounts);

// Drops a deployment's database and its accounts (user names at accountHost), as a load run
// leaves its own; `admin` logs in as for InstallDatabase. Throws EDatabaseError.
void DropDeployment(const TDatabaseSettings& admin, const QString& database,
                    const QStringList& users, const QString& accountHost = QStringLiteral("%"));

// Splits a script into statements at the delimiter in force; "DELIMITER x" lines switch it as
// in the mysql client; "--" comment lines and blank statements are left out.
QStringList SplitSqlScript(const QString& script);
