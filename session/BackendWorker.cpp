#include "BackendWorker.h"
#include "PollarisError.h"
#include "ServerTexts.h"
#include "StationBackend.h"

TBackendWorker::TBackendWorker(std::unique_ptr<IStationBackend> backend)
    : fBackend(std::move(backend)), fContext(std::make_unique<QObject>()),
      fHasBackend(fBackend != nullptr)
{
    fThread.setObjectName(QStringLiteral("StationBackend"));
    fContext->moveToThread(&fThread);
    fThread.start();
}

TBackendWorker::~TBackendWorker()
{
    // The backend goes on its own thread, where its connections were opened, after the jobs
    // given before (a withdrawal at the close among them).
    QMetaObject::invokeMethod(
        fContext.get(), [this] { fBackend.reset(); }, Qt::BlockingQueuedConnection);
    fThread.quit();
    fThread.wait();
    fContext.reset();
}

void TBackendWorker::Post(std::function<void()> work)
{
    ++fPending;
    QMetaObject::invokeMethod(
        fContext.get(),
        [this, work = std::move(work)] {
            work();
            --fPending;
        },
        Qt::QueuedConnection);
}

void TBackendWorker::SetBackend(std::unique_ptr<IStationBackend> backend)
{
    fHasBackend = backend != nullptr;
    // Set on the worker's thread, after the jobs given before; a backend it replaces ends there.
    QMetaObject::invokeMethod(
        fContext.get(), [this, &backend] { fBackend = std::move(backend); },
        Qt::BlockingQueuedConnection);
}

void TBackendWorker::NoBackend()
{
    throw EPollarisError(TextUnableToConnect(),
                         QStringLiteral("the station has no server settings"));
}
