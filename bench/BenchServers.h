#pragma once

#include "ServerSettings.h"

#include <QtGlobal>

// The database account with every right that scripts/services.sh prints (POLLARIS_SQL_*),
// checked against the deployment's CA: the benchmarks set up their deployments with it.
inline TDatabaseSettings AdminSettings()
{
    TDatabaseSettings settings;
    settings.Server = qEnvironmentVariable("POLLARIS_SQL_HOST");
    settings.Port = quint16(qEnvironmentVariable("POLLARIS_SQL_PORT").toUInt());
    settings.UserName = qEnvironmentVariable("POLLARIS_SQL_USER");
    settings.Password = qEnvironmentVariable("POLLARIS_SQL_PASSWORD");
    settings.CaFile = qEnvironmentVariable("POLLARIS_CA_FILE");
    return settings;
}
