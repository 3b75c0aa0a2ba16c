#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

// The settings of one load run, from the command line.
struct TLoadOptions
{
    int Stations = 100;
    // Simulated seconds per real second: the poll every 11 s comes every 11 / Compress s.
    double Compress = 10;
    int ExamMinutes = 5;
    // Simulated seconds over which the stations apply, evenly spread.
    double ApplyWindow = 120;
    // Stations per organizer: each hall has its own organizer, exam and tickets.
    int HallSize = 500;
    double WithdrawShare = 0.05;
    double ResumeShare = 0.05;
    // Simulated seconds an application waits before its organizer accepts it (the organizer
    // looks at the desk): the stations poll a few times meanwhile.
    double AcceptAfter = 30;
    int Questions = 100;
    // Simulated seconds between a running station's heartbeats; 0: none.
    double HeartbeatSeconds = 30;
    // The published project's size; the stations download it from the file store when
    // POLLARIS_FTP_* names one. 0: no file store, the station's fingerprint check alone.
    double ProjectMegabytes = 10;
    quint16 FtpPort = 0;    // where the stations download (the FTP front); 0: the server's port
    int DownloadTurns = 10; // the station's download against curl's after the run
    qint64 StationConnections = 0; // db init's --station-connections; 0: its default
    quint16 StationPort = 0;       // where the stations connect (the front); 0: the server's port
    bool Keep = false;
    quint32 Seed = 1;
};

// One organizer with one exam and the tickets of its hall.
struct THall
{
    int Index = 0;
    qint64 Organizer = 0;
    QString Login;
    qint64 Exam = 0;
    QString ExKey;
    QStringList Tickets;
    int Stations = 0;
    qint64 PublishedBytes = 0; // the sealed file on the file store; 0 without one
    std::atomic<int> Done{0}; // stations of the hall whose road has ended
};

// One simulated station: who sits there and what happens on its road.
struct TStationPlan
{
    int Index = 0;
    THall* Hall = nullptr;
    QString Ticket;
    QString Initials;
    QString Tel;
    double ApplyAt = 0;     // simulated seconds after the run's start
    bool Withdraws = false; // withdraws its first application and applies again
    bool Resumes = false;   // is killed during the exam, restarted and resumed
    double KillAt = 0.5;    // share of the exam time after which it is killed
    QByteArray Answers;     // the packed compact-answer record it uploads
};

// What a station's road came to.
struct TStationOutcome
{
    bool Uploaded = false;
    bool Withdrew = false;
    bool Resumed = false;
    qint64 Examiner = 0;
    QString Failure; // why the road ended early
};
