#pragma once

#include "LoadPlan.h"
#include "LoadStats.h"

#include <QString>
#include <atomic>

// Sleeps in simulated time: Compress simulated seconds pass in one real second. A stop request
// ends every sleep early.
class TLoadClock
{
public:
    explicit TLoadClock(double compress) : fCompress(compress) {}
    double Compress() const { return fCompress; }
    // False once the run was asked to stop.
    bool Sleep(double simulatedSeconds) const;
    void RequestStop() { fStop = true; }
    bool Stopping() const { return fStop; }

private:
    double fCompress;
    std::atomic<bool> fStop{false};
};

// What every station shares: its vault (as each station has one beside it) and the exam.
struct TStationContext
{
    QString VaultFile;
    QString Passphrase;
    QByteArray Project;
    QString ProjectHash;
    // The project sealed as published (ExamSeal.h), for a run without a file store; its keys
    // are the deployment's, a station gets them from the server.
    QByteArray SealedProject;
    // The stations download the published project from the file store, and check it as the
    // station does; otherwise they check the project they were given against the fingerprint.
    bool FileStore = false;
    double ExamSeconds = 0;      // simulated
    double HeartbeatSeconds = 0; // simulated; 0: no heartbeat
    TLoadClock* Clock = nullptr;
};

// One station's whole road through the station's own servers (IStationBackend), on the calling thread:
// start, search, exam list, ticket check, application, the poll every 11 s until the
// organizer accepts, the download check, the countdown, the start, the exam and the upload of
// the answers; withdrawing and applying again, or being killed and resumed, as planned.
// Statements that fail are tried again as an examinee would, after a pause.
TStationOutcome RunStation(const TStationPlan& plan, const TStationContext& context,
                           TLoadStats& stats);
