#pragma once

#include "ServerSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <chrono>
#include <vector>

// Logged-in database connections kept for reuse: closing a connection hands it back here
// instead of logging out, and the next open with the same settings takes it again while the
// server still answers on it. One pool per thread, since a connection belongs to the thread
// that opened it.
class TConnectionPool
{
public:
    // A connection idle longer than this is asked whether it is still alive before reuse.
    static constexpr std::chrono::milliseconds CheckAfterIdle{1000};
    // A connection idle longer than this is logged out instead of reused.
    static constexpr std::chrono::minutes IdleLifetime{5};
    static constexpr std::size_t MaxIdle = 8;

    static TConnectionPool& Instance();

    TConnectionPool() = default;
    ~TConnectionPool();
    TConnectionPool(const TConnectionPool&) = delete;
    TConnectionPool& operator=(const TConnectionPool&) = delete;

    // An open connection for these settings: a living idle one, or a new login. Throws
    // EDatabaseError with the driver's message when no connection can be opened.
    QSqlDatabase Acquire(const TDatabaseSettings& settings);
    // Hands an acquired connection back and leaves `connection` empty. The caller has ended
    // any transaction it began.
    void Release(QSqlDatabase& connection);
    // Logs out every idle connection.
    void Clear();

    std::size_t IdleCount() const { return fIdle.size(); }

private:
    using TClock = std::chrono::steady_clock;
    struct TIdle
    {
        QString Name;
        TDatabaseSettings Settings;
        TClock::time_point Since;
    };
    struct TBusy
    {
        QString Name;
        TDatabaseSettings Settings;
    };

    QSqlDatabase Open(const TDatabaseSettings& settings);
    static bool StillAlive(QSqlDatabase& connection);
    static void Remove(const QString& name);

    std::vector<TIdle> fIdle;
    std::vector<TBusy> fBusy;
};
