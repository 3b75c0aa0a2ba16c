#pragma once

#include "ExamSeal.h"
#include "LoadPlan.h"
#include "ServerFacts.h"
#include "ServerSettings.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// A deployment of its own for one load run, on the server of admin (an account with every
// right): a database with a unique name made by the installer `pollaris-admin db init` runs,
// the station's and the organizer's accounts with their limits, the vaults a station and the
// organizer's console read, and one organizer, exam and set of tickets per hall made with the
// console's own commands. With a file store (organizer's account in cloud, the stations' read-only
// account in stationCloud; an empty Host: none) the vaults name it too, in a folder of the run's
// own, and each hall's exam is published there with `exam publish`. The destructor drops the
// database and both accounts, and deletes the published files, unless kept.
class TLoadDeployment
{
public:
    TLoadDeployment(const TDatabaseSettings& admin, const TCloudSettings& cloud,
                    const TCloudSettings& stationCloud, const TLoadOptions& options);
    ~TLoadDeployment();
    TLoadDeployment(const TLoadDeployment&) = delete;
    TLoadDeployment& operator=(const TLoadDeployment&) = delete;

    const QString& Database() const { return fDatabase; }
    const QString& StationUser() const { return fStationUser; }
    const QStringList& Warnings() const { return fWarnings; }
    const QString& Passphrase() const { return fPassphrase; }
    QString StationVault() const { return fFolder.filePath(QStringLiteral("station.qvz")); }
    QString OrganizerVault() const { return fFolder.filePath(QStringLiteral("organizer.qvz")); }
    // The vaults' passphrase as the console takes it (--passphrase-file), owner-only.
    QString PassphraseFile() const { return fFolder.filePath(QStringLiteral("passphrase")); }

    bool FileStore() const { return !fCloud.Host.isEmpty(); }
    // The stations' file-store settings as their vault names them.
    const TCloudSettings& StationCloud() const { return fStationCloud; }

    // One organizer with an active exam of the given length and `stations` tickets; its project
    // is published with `exam publish` on the file store, or only its fingerprint stored without
    // one.
    // Without a file store the keys of sealed (the project sealed once for every hall) are
    // stored with the fingerprint, as `exam publish` stores them.
    std::unique_ptr<THall> AddHall(int index, int stations, int examMinutes,
                                   const QByteArray& project, const TSealedExam& sealed);
    // The published file of a hall on the file store, in the folder QZ_EXAMS.
    static QString ProjectFile(const THall& hall);

    // A stored application as the organizer's account reads it back.
    struct TStored
    {
        qint64 ID = 0;
        QChar State;
        bool Annulled = false;
        QByteArray Answers;
    };
    // The hall's applications by ticket.
    QMultiHash<QString, TStored> Stored(const THall& hall);

    // The all-rights account's view of the server: its settings, its counters, its sessions now.
    TServerFacts ServerFacts();
    TServerCounters ServerCounters();
    int ServerSessions();

private:
    TDatabaseSettings fAdmin;
    TCloudSettings fCloud;
    TCloudSettings fStationCloud;
    TLoadOptions fOptions;
    QStringList fPublished;
    QString fDatabase;
    QString fStationUser;
    QString fOrganizerUser;
    QString fPassphrase;
    QStringList fWarnings;
    QTemporaryDir fFolder;
};

// Runs one command of pollaris-admin in this process; its standard output, trimmed.
QString RunConsoleCommand(const QString& words, const QStringList& args);
