#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What the workflow knows of the examinee's exam: the chosen exam from the list, the
// application's records and the times of the run.
struct TExamSession
{
    // The exam, from the list row.
    qint64 CID = 0;      // organizer
    qint64 EID = 0;      // exam
    qint32 Duration = 0; // minutes
    bool ShowAutoResult = false;
    QString SelectedOrganizer;
    QString SelectedExKey;

    // The application.
    bool ProposalAsGroupStudent = false;
    qint64 SID = 0;  // student record
    qint64 SEID = 0; // examiner record
    // The application's secret, needed for every act on it after applying; never shown or
    // logged. Kept in the data folder beside the journal (ApplicationSecret.h).
    QString Secret;
    QString Initials;
    // The published exam's fingerprint and its seal's keys (ExamSeal.h), in memory only: the
    // advert key from the download on, the key of the project from the start on. Never logged.
    QString PublishedProjectHash;
    QByteArray AdvertKey;
    QByteArray SealKey;

    // The run.
    QDateTime StartDateTime;
    QDateTime FinishDateTime;
};
