#pragma once

#include <QList>
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <exception>
#include <functional>

class IStationBackend;
class TBackendWorker;

// What the station asks its servers before an application: whether they can be reached at
// all, the newest published station version, and the organizer's exams that a login and an
// exam password open. Every call runs on the backend's worker and answers by a signal, so the
// window paints and takes input while a slow server thinks.
class TExamSearch : public QObject
{
    Q_OBJECT

public:
    explicit TExamSearch(TBackendWorker& backend, QObject* parent = nullptr);

    // Calls given and not yet answered.
    int Busy() const { return fBusy; }
    // Finds given and not yet answered; they answer in the order they were given.
    int Finding() const { return fFinding; }

    // One connection tried and handed back again: Connected, or ConnectFailed when the servers
    // are out of reach.
    void Connect();
    // The newest published station version: VersionPublished, 0 when none can be read.
    void AskPublishedVersion();
    // The organizer's active exams with this password: Found (no rows when there are none),
    // or FindFailed.
    void Find(const QString& login, const QString& exKey);
    // Hands back the connection the search held; nothing waits for it.
    void Release();

signals:
    void Connected(bool open);
    void VersionPublished(quint32 version);
    void Found(const QString& login, const QString& exKey, const QList<QSqlRecord>& rows);
    void ConnectFailed(std::exception_ptr error);
    void FindFailed(std::exception_ptr error);

private:
    // Runs job on the worker; done gets its outcome here (counted in Busy()).
    template <typename T>
    void Call(std::function<T(IStationBackend&)> job, std::function<void(std::function<T()>)> done);

    TBackendWorker& fBackend;
    int fBusy = 0;
    int fFinding = 0;
};
