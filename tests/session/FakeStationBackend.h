/*
 * Stands in for the station's server connection in session tests. Each override notes its name,
 * and any secret it got, in a mutex-guarded list, then returns a public field the test set
 * beforehand. Fault runs after the note, so a throwing Fault leaves the call recorded but replaces
 * its answer with the error. What the session sent, the stored answers, the committed hash, the
 * last heartbeat and the last secret, is kept under the same mutex. The test thread reads these
 * through the accessor methods.
 */
#pragma once

#include "ServerErrors.h"
#include "StationBackend.h"

#include <QMutex>
#include <QStringList>
#include <functional>

// A backend whose answers the test sets, recording every call by name. Calls arrive on the
// session's worker thread; the test reads after the session has its answers.
class TFakeStationBackend : public IStationBackend
{
public:
    // Each call may be made to fail by its name: the error thrown instead of the answer.
    std::function<void(const QString& call)> Fault;

    quint32 Version = 0;
    QList<QSqlRecord> Exams;
    bool CodeExists = true;
    // The server refuses the numbers of this address (too many wrong ones).
    bool CodesRefused = false;
    // 42 is the application the tests find as fRecords.SEID and under which the secret is saved;
    // the last member is the flag the apply table sets as SecretTaken.
    TApplied Applied{TApplicationState::Waiting, 7, 42, true};
    TApplicationState PollState = TApplicationState::Waiting;
    // Running with 0 elapsed seconds, the initials, and the project key the session keeps as
    // SealKey.
    TStart Started{TApplicationState::Running, 0, QStringLiteral("A.B."), "project key"};
    TApplicationState HeartbeatState = TApplicationState::Running;
    bool FinishStores = true;
    bool AnnulOk = true;
    bool WithdrawOk = true;
    QByteArray Project = "project bytes";
    QByteArray Adverts = "advert key";
    QString ProjectHash = QStringLiteral("c0ffee");
    QByteArray Keys; // released answer keys

    QStringList Calls() const
    {
        QMutexLocker lock(&fMutex);
        return fCalls;
    }
    QByteArray StoredAnswers() const
    {
        QMutexLocker lock(&fMutex);
        return fStored;
    }
    // The last heartbeat's answered and flagged counts and signals, "|" between them.
    QString LastHeartbeat() const
    {
        QMutexLocker lock(&fMutex);
        return fHeartbeat;
    }
    QString LastSecret() const
    {
        QMutexLocker lock(&fMutex);
        return fSecret;
    }

    // The comma operator notes the call before the value is returned, so a throwing Fault returns
    // nothing.
    bool Connect() override { return Note("Connect"), true; }
    // Close is not noted, so it never shows in Calls().
    void Close() override {}
    quint32 PublishedVersion() override { return Note("PublishedVersion"), Version; }
    QList<QSqlRecord> ExamList(const QString&, const QString&) override
    {
        return Note("ExamList"), Exams;
    }
    bool TicketExists(const QString&, qint64, qint64) override
    {
        Note("TicketExists");
        // Noted before refusing, so the refused try still counts as a call.
        if (CodesRefused)
            throw EGuessingRefused(QStringLiteral("refused for a while"));
        return CodeExists;
    }
    bool WorkNumberExists(const QString&, qint64) override
    {
        return Note("WorkNumberExists"), CodeExists;
    }
    TApplied ApplyWithTicket(const QString&, const QString&, const QString&, qint64, qint64,
                             const QString& secret) override
    {
        return Note("ApplyWithTicket", secret), Applied;
    }
    TApplied ApplyAsGroupStudent(const QString&, qint64, qint64, const QString& secret) override
    {
        return Note("ApplyAsGroupStudent", secret), Applied;
    }
    TApplicationState Poll(qint64, const QString& secret) override
    {
        return Note("Poll", secret), PollState;
    }
    TStart Start(qint64, const QString& secret) override { return Note("Start", secret), Started; }
    TApplicationState Heartbeat(qint64, const QString& secret, int answered, int flagged,
                                const QString& signalsJson) override
    {
        // A Heartbeat failing through Fault throws before the counts are kept, so LastHeartbeat
        // holds the last heartbeat that got through.
        Note("Heartbeat", secret);
        QMutexLocker lock(&fMutex);
        fHeartbeat = QStringLiteral("%1|%2|%3").arg(answered).arg(flagged).arg(signalsJson);
        return HeartbeatState;
    }
    void StoreSignals(qint64, const QString& secret, const QByteArray&) override
    {
        Note("StoreSignals", secret);
    }
    bool Finish(qint64, const QString& secret, const QByteArray& answers) override
    {
        Note("Finish", secret);
        QMutexLocker lock(&fMutex);
        // With FinishStores false the answers are not kept and false answers, as from a server
        // that did not store them.
        if (FinishStores)
            fStored = answers;
        return FinishStores;
    }
    bool CommitAnswers(qint64, const QString& secret, const QString& answersSha256) override
    {
        Note("CommitAnswers", secret);
        QMutexLocker lock(&fMutex);
        // Keeps the hash the session sent, which Receipt gives back.
        fCommitted = answersSha256;
        return true;
    }
    // The receipt of what was stored, as the server would give it.
    TAnswerReceipt Receipt(qint64 application, const QString& secret) override
    {
        Note("Receipt", secret);
        QMutexLocker lock(&fMutex);
        // Built from whatever CommitAnswers kept, empty if it was never called, with a fixed
        // finish time the tests compare.
        return TAnswerReceipt::FromStored(application, fCommitted,
                                          QStringLiteral("2026-12-13 10:45:00"));
    }
    bool Annul(qint64, const QString& secret) override { return Note("Annul", secret), AnnulOk; }
    bool Withdraw(qint64, const QString& secret) override
    {
        return Note("Withdraw", secret), WithdrawOk;
    }
    QString PublishedProjectHash(qint64, const QString& secret) override
    {
        return Note("PublishedProjectHash", secret), ProjectHash;
    }
    QByteArray AdvertKey(qint64, const QString& secret) override
    {
        return Note("AdvertKey", secret), Adverts;
    }
    QByteArray DownloadProject(qint64, const QString& secret, qint64, qint64,
                               ICloudProgress*) override
    {
        return Note("DownloadProject", secret), Project;
    }
    QByteArray AnswerKeys(qint64, const QString& secret) override
    {
        return Note("AnswerKeys", secret), Keys;
    }

private:
    void Note(const QString& call, const QString& secret = {})
    {
        {
            QMutexLocker lock(&fMutex);
            fCalls << call;
            // Only a non-empty secret replaces fSecret, so calls without one leave the last secret
            // in place.
            if (!secret.isEmpty())
                fSecret = secret;
        }
        // Fault runs after the lock is released, so a throwing Fault leaves the mutex free and the
        // call already noted.
        if (Fault)
            Fault(call);
    }

    // mutable so the const accessors can lock it.
    mutable QMutex fMutex;
    QStringList fCalls;
    QByteArray fStored;
    QString fCommitted;
    QString fSecret;
    QString fHeartbeat;
};
