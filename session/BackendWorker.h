#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

class IStationBackend;

// Runs the station's server work on a thread of its own, so that a slow or unreachable server
// never holds the window: a statement may wait for its server's read timeout (two minutes).
// The backend lives on that thread from its first call to its destruction (a database
// connection belongs to the thread that opened it); jobs run one after another in the order
// they were given.
class TBackendWorker
{
public:
    explicit TBackendWorker(std::unique_ptr<IStationBackend> backend = nullptr);
    // Lets the jobs given so far run, then ends the backend on its thread.
    ~TBackendWorker();
    TBackendWorker(const TBackendWorker&) = delete;
    TBackendWorker& operator=(const TBackendWorker&) = delete;

    // A job's outcome: returns its value or raises its error.
    template <typename T> using TResult = std::function<T()>;

    // Runs job on the worker; done receives the outcome on receiver's thread, unless receiver
    // is gone by then.
    template <typename T>
    void Run(QObject* receiver, std::function<T(IStationBackend&)> job,
             std::function<void(TResult<T>)> done)
    {
        QPointer<QObject> guard(receiver);
        Post([this, job = std::move(job), done = std::move(done), guard]() mutable {
            TResult<T> result = Capture<T>(job);
            if (!guard)
                return;
            QMetaObject::invokeMethod(
                guard.data(),
                [done = std::move(done), result = std::move(result)] { done(result); },
                Qt::QueuedConnection);
        });
    }

    // Runs job on the worker and waits for it, for the few calls whose caller cannot go on
    // without the answer. The calling thread sleeps meanwhile: nothing of it runs.
    template <typename T> T Wait(std::function<T(IStationBackend&)> job)
    {
        std::promise<TResult<T>> promise;
        std::future<TResult<T>> future = promise.get_future();
        Post([this, &job, &promise] { promise.set_value(Capture<T>(job)); });
        return future.get()();
    }

    // The servers to work with from now on; until there are some, every job raises
    // EPollarisError("Unable to connect to the server!").
    void SetBackend(std::unique_ptr<IStationBackend> backend);
    bool HasBackend() const { return fHasBackend; }

    // Jobs given and not yet run.
    int Pending() const { return fPending.load(); }

private:
    template <typename T> TResult<T> Capture(std::function<T(IStationBackend&)>& job)
    {
        try {
            if (!fBackend)
                NoBackend();
            if constexpr (std::is_void_v<T>) {
                job(*fBackend);
                return [] {};
            } else {
                return [value = job(*fBackend)] { return value; };
            }
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            return [error]() -> T { std::rethrow_exception(error); };
        }
    }
    void Post(std::function<void()> work);
    [[noreturn]] static void NoBackend();

    std::unique_ptr<IStationBackend> fBackend;
    QThread fThread;
    // Lives on fThread: the jobs are its queued calls.
    std::unique_ptr<QObject> fContext;
    std::atomic<int> fPending{0};
    std::atomic<bool> fHasBackend{false};
};
