#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

class IOrganizerBackend;

// Runs the desk's server work on a thread of its own, so that a slow statement (one waiting on
// a lock, or on an unreachable server's read timeout) never holds the window. Built like the
// station's TBackendWorker: the backend lives on that thread from its first call to its
// destruction (a database connection belongs to the thread that opened it), and jobs run one
// after another in the order they were given.
class TOrganizerWorker
{
public:
    explicit TOrganizerWorker(std::unique_ptr<IOrganizerBackend> backend);
    // Lets the jobs given so far run, then ends the backend on its thread.
    ~TOrganizerWorker();
    TOrganizerWorker(const TOrganizerWorker&) = delete;
    TOrganizerWorker& operator=(const TOrganizerWorker&) = delete;

    // A job's outcome: returns its value or raises its error.
    template <typename T> using TResult = std::function<T()>;

    // Runs job on the worker; done receives the outcome on receiver's thread, unless receiver
    // is gone by then.
    template <typename T>
    void Run(QObject* receiver, std::function<T(IOrganizerBackend&)> job,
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

private:
    template <typename T> TResult<T> Capture(std::function<T(IOrganizerBackend&)>& job)
    {
        try {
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

    std::unique_ptr<IOrganizerBackend> fBackend;
    QThread fThread;
    // Lives on fThread: the jobs are its queued calls.
    std::unique_ptr<QObject> fContext;
};
