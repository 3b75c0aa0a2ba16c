#pragma once

#include "ServerSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

class QTimer;

// Logged-in database connections kept for reuse: closing a connection hands it back here
// instead of logging out, and the next open with the same settings takes it again while the
// server still answers on it. One pool per thread, since a connection belongs to the thread
// that opened it.
//
// The pool keeps a connection only for the statements of one step, which follow each other at
// once: one idle for HoldIdle is logged out. So a station holds no session on the server while
// it waits (11 s between two polls, 30 s between two heartbeats of its exam), and a server of
// thousands of stations holds sessions only for those with a statement under way. On a thread
// with an event loop the pool's own timer logs them out; elsewhere whoever waits calls
// LogOutIdle().
class TConnectionPool
{
public:
    // A connection idle longer than this is asked whether it is still alive before reuse.
    static constexpr std::chrono::milliseconds CheckAfterIdle{1000};
    static constexpr std::chrono::milliseconds DefaultHoldIdle{3000};
    static constexpr std::size_t MaxIdle = 8;

    static TConnectionPool& Instance();

    TConnectionPool();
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
    // Logs out the connections idle for HoldIdle() or longer.
    void LogOutIdle();

    std::chrono::milliseconds HoldIdle() const { return fHoldIdle; }
    // How long an idle connection is kept (the load driver shortens it with its clock).
    void SetHoldIdle(std::chrono::milliseconds hold) { fHoldIdle = hold; }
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
    // Starts the timer for the next idle connection to be logged out, on a thread with an
    // event loop.
    void ScheduleLogOut();
    static bool StillAlive(QSqlDatabase& connection);
    static void Remove(const QString& name);

    std::vector<TIdle> fIdle;
    std::vector<TBusy> fBusy;
    std::chrono::milliseconds fHoldIdle = DefaultHoldIdle;
    std::unique_ptr<QTimer> fLogOutTimer;
};
