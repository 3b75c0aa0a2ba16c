#pragma once

#include "ServerSettings.h"

#include <QString>

// What an account with every right reads of a database server for a report (the load driver's):
// its settings and the station account's limits, and the counters a run moves. A value the
// server does not answer reads as "?" (or 0 for a counter).
struct TServerFacts
{
    QString Version;
    QString MaxConnections;
    QString StationMaxUserConnections;
    QString StationMaxStatementTime; // seconds
    QString ThreadHandling;
    QString BufferPoolMB;
    QString FlushLogAtTrxCommit;
};
TServerFacts ReadServerFacts(const TDatabaseSettings& admin, const QString& stationUser);

struct TServerCounters
{
    qint64 Deadlocks = 0;
    qint64 Logins = 0;
    // "THREADS_CREATED n,THREADPOOL_THREADS m"
    QString Threads;
};
TServerCounters ReadServerCounters(const TDatabaseSettings& admin);

// The sessions the server holds now, all accounts together.
int ServerSessions(const TDatabaseSettings& admin);
