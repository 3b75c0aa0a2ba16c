/*
 * Reads a database server's settings and status counters for a report, through a pooled connection
 * of the given account. Each reader borrows a connection when it is built and returns it when it
 * is destroyed, so each entry point holds one only for its own statements. Every lookup is one
 * prepared statement whose result is the first column of its first row. A failed prepare or
 * execute, or no row, gives an invalid value, which reads as "?" in text and 0 in a counter.
 */
#include "ServerFacts.h"
#include "ConnectionPool.h"

#include <QSqlQuery>
#include <QVariantList>

namespace {

// One value of a statement on a pooled connection of the account; an invalid QVariant when the
// server does not answer it.
class TFactReader
{
public:
    // Acquire here pairs with Release in the destructor; copying is deleted so no copy returns the
    // same connection a second time.
    explicit TFactReader(const TDatabaseSettings& admin)
        : fConnection(TConnectionPool::Instance().Acquire(admin))
    {
    }
    ~TFactReader() { TConnectionPool::Instance().Release(fConnection); }
    TFactReader(const TFactReader&) = delete;
    TFactReader& operator=(const TFactReader&) = delete;

    QVariant Value(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery query(fConnection);
        query.setForwardOnly(true);
        if (!query.prepare(statement))
            return {};
        // Values bind by position, in the order of the statement's ? marks.
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec() || !query.next())
            return {};
        return query.value(0);
    }
    QString Text(const QString& statement, const QVariantList& values = {})
    {
        const QVariant value = Value(statement, values);
        return value.isValid() ? value.toString() : QStringLiteral("?");
    }
    qint64 Status(const QString& name)
    {
        // An invalid value, including a status name the server does not list, converts to 0.
        return Value(QStringLiteral("select VARIABLE_VALUE from information_schema.GLOBAL_STATUS "
                                    "where VARIABLE_NAME = ?"),
                     {name})
            .toLongLong();
    }

private:
    QSqlDatabase fConnection;
};

} // namespace

TServerFacts ReadServerFacts(const TDatabaseSettings& admin, const QString& stationUser)
{
    TFactReader server(admin);
    TServerFacts facts;
    facts.Version = server.Text(QStringLiteral("select VERSION()"));
    facts.MaxConnections = server.Text(QStringLiteral("select @@max_connections"));
    // limit 1 takes one row when the account exists under several hosts; a user with no row reads
    // as "?".
    facts.StationMaxUserConnections = server.Text(
        QStringLiteral("select max_user_connections from mysql.user where User = ? limit 1"),
        {stationUser});
    facts.StationMaxStatementTime = server.Text(
        QStringLiteral("select max_statement_time from mysql.user where User = ? limit 1"),
        {stationUser});
    facts.ThreadHandling = server.Text(QStringLiteral("select @@thread_handling"));
    facts.BufferPoolMB =
        server.Text(QStringLiteral("select @@innodb_buffer_pool_size div 1048576"));
    facts.FlushLogAtTrxCommit =
        server.Text(QStringLiteral("select @@innodb_flush_log_at_trx_commit"));
    return facts;
}

TServerCounters ReadServerCounters(const TDatabaseSettings& admin)
{
    TFactReader server(admin);
    TServerCounters counters;
    counters.Deadlocks = server.Status(QStringLiteral("INNODB_DEADLOCKS"));
    counters.Logins = server.Status(QStringLiteral("CONNECTIONS"));
    counters.Threads = server.Text(QStringLiteral(
        "select group_concat(concat(VARIABLE_NAME, ' ', VARIABLE_VALUE)) from "
        "information_schema.GLOBAL_STATUS where VARIABLE_NAME in ('THREADS_CREATED', "
        "'THREADPOOL_THREADS')"));
    return counters;
}

int ServerSessions(const TDatabaseSettings& admin)
{
    // The temporary reader returns its connection at the end of this full expression, after the
    // count is converted.
    return TFactReader(admin)
        .Value(QStringLiteral("select count(*) from information_schema.PROCESSLIST"))
        .toInt();
}
