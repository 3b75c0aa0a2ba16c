#pragma once

#include "AnswerJournal.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

// Writes the answer journal on a thread of its own, so the window never waits for the disk. The
// window encodes the journal after each change (TAnswerJournal::Encode, microseconds) and hands
// the bytes over; the writer replaces the file with them and forces them to the disk before it
// counts them as kept (Kept(), Written), so a power cut loses nothing kept. Bytes handed over
// while a write runs replace each other: the next write takes only the newest.
class TJournalWriter : public QObject
{
    Q_OBJECT

public:
    explicit TJournalWriter(QString fileName);
    // Writes what is still pending, then ends the thread.
    ~TJournalWriter() override;
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    const QString& FileName() const { return fFileName; }
    // Hands over the journal's bytes; answers their generation (1, 2, ...).
    quint64 Post(QByteArray bytes);
    // The newest generation on the disk (0: none yet).
    quint64 Kept() const;
    // Blocks until everything handed over is on the disk or failed to get there: before the
    // journal is removed, so that no late write brings it back. False when the last write failed.
    bool Flush();

signals:
    // From the writer's thread, so queued to receivers on other threads.
    void Written(quint64 generation);
    // A write failed (the previous copy stays); error tells why.
    void Failed(const QString& error);

private:
    void Run();

    const QString fFileName;
    TAnswerJournal fJournal;
    mutable std::mutex fLock;
    std::condition_variable fChanged;
    QByteArray fPending;
    quint64 fPosted = 0;
    quint64 fKept = 0;
    quint64 fDone = 0; // the newest generation written or failed
    bool fLastFailed = false;
    bool fStopping = false;
    std::thread fThread;
};
