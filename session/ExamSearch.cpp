/*
 * Wraps each query to the servers in a job for the backend's worker and a completion that turns
 * its outcome into one signal. A failed connect or find becomes ConnectFailed or FindFailed
 * carrying the exception. An unreadable version becomes 0, and a failed release is only logged.
 * Call keeps the Busy count around every job, and Find keeps its own Finding count beside it.
 */
#include "ExamSearch.h"
#include "BackendWorker.h"
#include "PollarisError.h"
#include "StationBackend.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExamSearch, "pollaris.search")

TExamSearch::TExamSearch(TBackendWorker& backend, QObject* parent)
    : QObject(parent), fBackend(backend)
{
}

// The count rises before the job is handed over and falls before done runs, so anything reached
// from done already sees this call as answered.
template <typename T>
void TExamSearch::Call(std::function<T(IStationBackend&)> job,
                       std::function<void(std::function<T()>)> done)
{
    ++fBusy;
    fBackend.Run<T>(this, std::move(job), [this, done = std::move(done)](std::function<T()> r) {
        --fBusy;
        done(r);
    });
}

void TExamSearch::Connect()
{
    Call<bool>(
        [](IStationBackend& backend) {
            // The connection is only tried, then handed back at once, so the test leaves nothing
            // held.
            const bool open = backend.Connect();
            backend.Close();
            return open;
        },
        [this](std::function<bool()> result) {
            bool open = false;
            try {
                // result may throw; whatever it throws goes out whole as an exception_ptr, so the
                // receiver can still tell the kind of failure.
                open = result();
            } catch (...) {
                emit ConnectFailed(std::current_exception());
                return;
            }
            emit Connected(open);
        });
}

void TExamSearch::AskPublishedVersion()
{
    Call<quint32>([](IStationBackend& backend) { return backend.PublishedVersion(); },
                  [this](std::function<quint32()> result) {
                      // Stays 0 when result throws an EPollarisError, and the receiver reads 0 as
                      // no update.
                      quint32 version = 0;
                      try {
                          version = result();
                      } catch (const EPollarisError& error) {
                          // A version that cannot be read offers no update.
                          qCInfo(lcExamSearch) << "No published version:" << error.Explained();
                      }
                      emit VersionPublished(version);
                  });
}

void TExamSearch::Find(const QString& login, const QString& exKey)
{
    ++fFinding;
    Call<QList<QSqlRecord>>(
        [login, exKey](IStationBackend& backend) { return backend.ExamList(login, exKey); },
        [this, login, exKey](std::function<QList<QSqlRecord>()> result) {
            // Counted down before the outcome is looked at, so Finding is already lower when Found
            // or FindFailed arrives.
            --fFinding;
            QList<QSqlRecord> rows;
            try {
                rows = result();
            } catch (...) {
                emit FindFailed(std::current_exception());
                return;
            }
            // login and exKey go back with the rows, so the receiver can match them to the find it
            // gave.
            emit Found(login, exKey, rows);
        });
}

void TExamSearch::Release()
{
    // A failed close is only logged; nothing waits for this call and no signal follows it.
    Call<void>([](IStationBackend& backend) { backend.Close(); },
               [](std::function<void()> result) {
                   try {
                       result();
                   } catch (const EPollarisError& error) {
                       qCInfo(lcExamSearch)
                           << "The connection was not handed back:" << error.Explained();
                   }
               });
}
