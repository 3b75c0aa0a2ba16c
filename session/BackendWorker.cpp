#include "BackendWorker.h"
#include "StationBackend.h"

TBackendWorker::TBackendWorker(std::unique_ptr<IStationBackend> backend)
    : fBackend(std::move(backend)), fContext(std::make_unique<QObject>())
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
