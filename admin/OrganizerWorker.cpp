#include "OrganizerWorker.h"
#include "OrganizerBackend.h"

TOrganizerWorker::TOrganizerWorker(std::unique_ptr<IOrganizerBackend> backend)
    : fBackend(std::move(backend)), fContext(std::make_unique<QObject>())
{
    fThread.setObjectName(QStringLiteral("OrganizerBackend"));
    fContext->moveToThread(&fThread);
    fThread.start();
}

TOrganizerWorker::~TOrganizerWorker()
{
    // The backend goes on its own thread, where its connection was opened, after the jobs
    // given before.
    QMetaObject::invokeMethod(
        fContext.get(), [this] { fBackend.reset(); }, Qt::BlockingQueuedConnection);
    fThread.quit();
    fThread.wait();
    fContext.reset();
}

void TOrganizerWorker::Post(std::function<void()> work)
{
    QMetaObject::invokeMethod(fContext.get(), std::move(work), Qt::QueuedConnection);
}
