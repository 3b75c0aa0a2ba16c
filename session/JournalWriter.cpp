/*
 * Hands journal bytes from the posting thread to one writer thread through a slot guarded by a
 * mutex. Post replaces the pending bytes and raises fPosted. Run takes the newest bytes, writes
 * them with the lock released, then records fKept, fLastFailed and fDone under the lock. Flush
 * waits until fDone catches up with fPosted, and the destructor's fStopping lets Run return only
 * once nothing is pending.
 */
#include "JournalWriter.h"

// fThread is declared last, so the journal, lock and counters are all built before Run starts on
// it.
TJournalWriter::TJournalWriter(QString fileName)
    : fFileName(std::move(fileName)), fJournal(fFileName), fThread([this] { Run(); })
{
}

TJournalWriter::~TJournalWriter()
{
    {
        std::lock_guard guard(fLock);
        fStopping = true;
    }
    fChanged.notify_all();
    fThread.join();
}

quint64 TJournalWriter::Post(QByteArray bytes)
{
    quint64 generation = 0;
    {
        std::lock_guard guard(fLock);
        fPending = std::move(bytes);
        generation = ++fPosted;
    }
    fChanged.notify_all();
    return generation;
}

quint64 TJournalWriter::Kept() const
{
    std::lock_guard guard(fLock);
    return fKept;
}

bool TJournalWriter::Flush()
{
    std::unique_lock guard(fLock);
    fChanged.wait(guard, [this] { return fDone == fPosted; });
    return !fLastFailed;
}

void TJournalWriter::Run()
{
    std::unique_lock guard(fLock);
    for (;;) {
        fChanged.wait(guard, [this] { return fStopping || fDone != fPosted; });
        if (fDone == fPosted)
            return; // stopping with nothing pending
        // Bytes posted while this write runs land in fPending under a higher generation, so the
        // loop goes round again for them.
        const QByteArray bytes = std::move(fPending);
        fPending.clear();
        const quint64 generation = fPosted;
        guard.unlock();
        const bool written = fJournal.WriteEncoded(bytes);
        const QString error = written ? QString() : fJournal.Error();
        guard.lock();
        fLastFailed = !written;
        if (written)
            fKept = generation;
        guard.unlock();
        if (written)
            emit Written(generation);
        else
            emit Failed(error);
        // Done only once told, so that Flush returns after the signal went out.
        guard.lock();
        fDone = generation;
        fChanged.notify_all();
    }
}
