#include "ConnectionPool.h"
#include "ServerErrors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

namespace {

// Qt's connection names are one registry for the whole process, so the pools of several
// threads draw their names from one counter.
std::atomic<quint64> gConnectionCounter{0};

QString DriverName(const QString& provider)
{
    if (provider.compare(u"MySQL", Qt::CaseInsensitive) == 0 ||
        provider.compare(u"MariaDB", Qt::CaseInsensitive) == 0)
        return QStringLiteral("QMYSQL");
    throw EDatabaseError(QStringLiteral("Unknown data-access provider \"%1\"").arg(provider));
}

} // namespace

TConnectionPool& TConnectionPool::Instance()
{
    thread_local TConnectionPool pool;
    return pool;
}

TConnectionPool::TConnectionPool() = default;

TConnectionPool::~TConnectionPool()
{
    // Qt's own connection registry may already be gone at process exit; it logs out whatever
    // is left, so nothing is touched here.
}

QSqlDatabase TConnectionPool::Acquire(const TDatabaseSettings& settings)
{
    const TClock::time_point now = TClock::now();
    // Newest first: the most recently used connection is the one most likely alive.
    for (std::size_t i = fIdle.size(); i-- > 0;) {
        if (!(fIdle[i].Settings == settings))
            continue;
        const TIdle idle = fIdle[i];
        fIdle.erase(fIdle.begin() + std::ptrdiff_t(i));
        QSqlDatabase connection = QSqlDatabase::database(idle.Name, false);
        const auto idleFor = now - idle.Since;
        if (idleFor < fHoldIdle && connection.isOpen() &&
            (idleFor < CheckAfterIdle || StillAlive(connection))) {
            fBusy.push_back({idle.Name, settings});
            return connection;
        }
        connection = QSqlDatabase();
        Remove(idle.Name);
    }
    return Open(settings);
}

QSqlDatabase TConnectionPool::Open(const TDatabaseSettings& settings)
{
    const QString driver = DriverName(settings.Provider);
    const QString name = QStringLiteral("pollaris-pool-%1").arg(++gConnectionCounter);
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(driver, name);
        connection.setHostName(settings.Server);
        connection.setPort(settings.Port);
        connection.setUserName(settings.UserName);
        connection.setPassword(settings.Password);
        connection.setDatabaseName(settings.Database);
        // A server that does not answer must not block the station for ever.
        connection.setConnectOptions(DatabaseConnectOptions(settings, 10, 120));
        if (connection.open()) {
            fBusy.push_back({name, settings});
            return connection;
        }
        const QString message = DatabaseConnectFailure(settings, connection.lastError().text());
        connection = QSqlDatabase();
        Remove(name);
        throw EDatabaseError(message);
    }
}

void TConnectionPool::Release(QSqlDatabase& connection)
{
    const QString name = connection.connectionName();
    const auto busy = std::find_if(fBusy.begin(), fBusy.end(),
                                   [&](const TBusy& entry) { return entry.Name == name; });
    if (busy == fBusy.end()) {
        connection = QSqlDatabase();
        return;
    }
    const TDatabaseSettings settings = busy->Settings;
    fBusy.erase(busy);
    const bool reusable = connection.isOpen();
    connection = QSqlDatabase();
    if (!reusable) {
        Remove(name);
        return;
    }
    // A full pool gives up its longest-idle connection for the one just used.
    if (fIdle.size() >= MaxIdle) {
        Remove(fIdle.front().Name);
        fIdle.erase(fIdle.begin());
    }
    fIdle.push_back({name, settings, TClock::now()});
    ScheduleLogOut();
}

void TConnectionPool::Clear()
{
    for (const TIdle& idle : fIdle)
        Remove(idle.Name);
    fIdle.clear();
    ScheduleLogOut();
}

void TConnectionPool::LogOutIdle()
{
    const TClock::time_point now = TClock::now();
    // Oldest first: fIdle is in the order the connections came back.
    while (!fIdle.empty() && now - fIdle.front().Since >= fHoldIdle) {
        Remove(fIdle.front().Name);
        fIdle.erase(fIdle.begin());
    }
    ScheduleLogOut();
}

void TConnectionPool::ScheduleLogOut()
{
    if (fIdle.empty()) {
        if (fLogOutTimer)
            fLogOutTimer->stop();
        return;
    }
    if (!fLogOutTimer) {
        // A timer fires only while its thread runs an event loop.
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        fLogOutTimer = std::make_unique<QTimer>();
        fLogOutTimer->setSingleShot(true);
        QObject::connect(fLogOutTimer.get(), &QTimer::timeout, [this] { LogOutIdle(); });
    }
    const auto due = fIdle.front().Since + fHoldIdle - TClock::now();
    fLogOutTimer->start(std::max<std::chrono::milliseconds>(
        std::chrono::ceil<std::chrono::milliseconds>(due), std::chrono::milliseconds(1)));
}

bool TConnectionPool::StillAlive(QSqlDatabase& connection)
{
    QSqlQuery ping(connection);
    return ping.exec(QStringLiteral("DO 1"));
}

void TConnectionPool::Remove(const QString& name)
{
    {
        QSqlDatabase connection = QSqlDatabase::database(name, false);
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
}
