/*
 * Sets up and later removes a throwaway deployment for one load run, and runs the admin console's
 * commands inside this process. The constructor creates a uniquely named database and two
 * accounts, and writes a passphrase file and two vaults into a temporary folder. The other methods
 * read those files back: AddHall hands the organizer's vault and passphrase file to
 * RunConsoleCommand, and Stored and AddHall's branch without a file store open the servers from
 * the same arguments. Files AddHall publishes are kept in fPublished so the destructor can delete
 * them along with the database and the accounts.
 */
#include "LoadDeployment.h"
#include "AdminCommand.h"
#include "ConnectionPool.h"
#include "DatabaseInstaller.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "QVCryptorEngine.h"
#include "ServerAccess.h"
#include "ServerErrors.h"
#include "ServerFacts.h"
#include "TarvionCloud.h"
#include "VaultJson.h"
#include "VaultPassphrase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace {

// Ten hex characters of a fresh UUID, since Id128 has no braces or dashes. One tag names the
// database and both accounts; each password joins two more fresh tags.
QString Tag()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(10);
}

void WriteVault(const QString& file, const QString& passphrase, const TDatabaseSettings& settings,
                const TCloudSettings& cloud)
{
    // Each vault row is an object of key, kind and value; the kind tells the vault how to read the
    // value.
    const auto entry = [](const char* key, const char* kind, const QJsonValue& value) {
        return QJsonObject{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("kind"), QString::fromLatin1(kind)},
                           {QStringLiteral("value"), value}};
    };
    TQVCryptorEngine vault(passphrase);
    // The database entries are always written. Ports go in as int so that the JSON holds a number.
    QJsonArray entries{entry("SQL_Provider", "String", settings.Provider),
                       entry("SQL_Server", "String", settings.Server),
                       entry("SQL_Port", "UInt16", int(settings.Port)),
                       entry("SQL_UserName", "String", settings.UserName),
                       entry("SQL_Password", "String", settings.Password),
                       entry("SQL_Database", "String", settings.Database),
                       entry("TLS_CA_File", "String", settings.CaFile)};
    // File store entries are written only when a host is set, so a vault without them means no
    // file store, as FileStore() also judges by the host.
    if (!cloud.Host.isEmpty()) {
        entries.append(entry("FTP_Host", "String", cloud.Host));
        entries.append(entry("FTP_Port", "UInt16", int(cloud.Port)));
        entries.append(entry("FTP_Username", "String", cloud.UserName));
        entries.append(entry("FTP_Password", "String", cloud.Password));
        entries.append(entry("Ftp_Path", "String", cloud.Path));
    }
    // The vault is built with the passphrase, so the console can read it back only when given the
    // same passphrase file.
    VaultFromJson(vault, entries);
    vault.SaveToFile(file);
}

} // namespace

QString RunConsoleCommand(const QString& words, const QStringList& args)
{
    // Finds the command whose Words match exactly, such as "exam create". Its output goes into a
    // string instead of the console.
    for (const TAdminCommand& command : TAdminCommandRegistry::All()) {
        if (command.Words != words)
            continue;
        QString text;
        QTextStream out(&text);
        int status = 1;
        try {
            status = command.Run(args, out);
        } catch (const EUsageError&) {
            throw EPollarisError(QStringLiteral("pollaris-admin %1: usage").arg(words));
        }
        // QTextStream buffers its writes; without the flush, text could lack the command's last
        // output.
        out.flush();
        if (status != 0)
            throw EPollarisError(
                QStringLiteral("pollaris-admin %1 ended with %2").arg(words).arg(status));
        // Trimmed so that output holding a single number parses with toLongLong.
        return text.trimmed();
    }
    throw EPollarisError(QStringLiteral("pollaris-admin has no command \"%1\"").arg(words));
}

TLoadDeployment::TLoadDeployment(const TDatabaseSettings& admin, const TCloudSettings& cloud,
                                 const TCloudSettings& stationCloud, const TLoadOptions& options)
    : fAdmin(admin), fCloud(cloud), fStationCloud(stationCloud), fOptions(options),
      fPassphrase(VaultPassphrase())
{
    // fFolder is constructed before this body runs; if it could not be made, there is nowhere to
    // put the passphrase or the vaults.
    if (!fFolder.isValid())
        throw EFileError(QStringLiteral("No temporary folder for the vaults"));
    QFile passphrase(PassphraseFile());
    // NewOnly fails if the file already exists, and the permissions give only the owner read and
    // write. A failed write or flush also throws.
    if (!passphrase.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        passphrase.write(fPassphrase.toUtf8() + '\n') < 0 || !passphrase.flush())
        throw EFileError(QStringLiteral("Cannot write \"%1\": %2")
                             .arg(PassphraseFile(), passphrase.errorString()));
    const QString tag = Tag();
    fDatabase = QStringLiteral("pollaris_load_") + tag;
    // The run's own folder of the file store.
    fCloud.Path = fStationCloud.Path = fDatabase;
    TDeploymentAccounts accounts;
    // A flood test logs in as the stations' account too, so it may name it.
    accounts.StationUser = fStationUser =
        qEnvironmentVariable("POLLARIS_LOAD_STATION_USER", QStringLiteral("load_st_") + tag);
    // The stations' password can also come from the environment. Otherwise it is "st-" plus two
    // tags, which is 20 hex characters.
    accounts.StationPassword = qEnvironmentVariable("POLLARIS_LOAD_STATION_PASSWORD",
                                                    QStringLiteral("st-") + Tag() + Tag());
    accounts.OrganizerUser = fOrganizerUser = QStringLiteral("load_or_") + tag;
    accounts.OrganizerPassword = QStringLiteral("or-") + Tag() + Tag();
    accounts.StationConnections = options.StationConnections;
    // InstallDatabase creates the database and accounts; its warnings are kept for Warnings().
    fWarnings = InstallDatabase(admin, fDatabase, accounts);

    TDatabaseSettings station = admin;
    station.Database = fDatabase;
    station.UserName = accounts.StationUser;
    station.Password = accounts.StationPassword;
    // The organizer is copied before the station's port is replaced, so the organizer keeps
    // admin's port while stations may use StationPort.
    TDatabaseSettings organizer = station;
    // The stations come through the deployment's front where there is one; the organizer
    // connects to the database server itself.
    if (fOptions.StationPort != 0)
        station.Port = fOptions.StationPort;
    // The station's vault names the stations' file-store account, and the organizer's vault names
    // the organizer's account.
    WriteVault(StationVault(), fPassphrase, station, fStationCloud);
    organizer.UserName = accounts.OrganizerUser;
    organizer.Password = accounts.OrganizerPassword;
    WriteVault(OrganizerVault(), fPassphrase, organizer, fCloud);
}

TLoadDeployment::~TLoadDeployment()
{
    // With Keep set, the database, the accounts and the published files all stay for inspection.
    if (fOptions.Keep)
        return;
    // The organizer's settings are used, the account AddHall published with.
    TTarvionCloud cloud([this] { return fCloud; });
    for (const QString& file : fPublished)
        cloud.DeleteCloudFile(QStringLiteral("QZ_EXAMS"), file);
    // A failed drop is swallowed so that the destructor does not throw; the connection pool is
    // still cleared afterwards.
    try {
        DropDeployment(fAdmin, fDatabase, {fStationUser, fOrganizerUser});
    } catch (const EPollarisError&) {
        // The names are printed at the start; a server that went away keeps them.
    }
    TConnectionPool::Instance().Clear();
}

QString TLoadDeployment::ProjectFile(const THall& hall)
{
    // For example, organizer 7 and exam 12 give "7_12". AddHall records the same name in
    // fPublished for the destructor to delete.
    return QStringLiteral("%1_%2").arg(hall.Organizer).arg(hall.Exam);
}

std::unique_ptr<THall> TLoadDeployment::AddHall(int index, int stations, int examMinutes,
                                                const QByteArray& project,
                                                const TSealedExam& sealed)
{
    auto hall = std::make_unique<THall>();
    hall->Index = index;
    hall->Stations = stations;
    // Numbering starts at 1: index 0 gives the login "hall-1" and the key "Ld000001".
    hall->Login = QStringLiteral("hall-%1").arg(index + 1);
    // Eight characters, as the station's password box takes them.
    hall->ExKey = QStringLiteral("Ld%1").arg(index + 1, 6, 10, QLatin1Char('0'));
    const QStringList vault{QStringLiteral("--vault"), OrganizerVault(),
                            QStringLiteral("--passphrase-file"), PassphraseFile()};
    // Output that is not a number parses as 0, which the check after the tickets turns into an
    // error.
    hall->Organizer =
        RunConsoleCommand(QStringLiteral("organizer add"), vault + QStringList{hall->Login})
            .toLongLong();
    hall->Exam =
        RunConsoleCommand(
            QStringLiteral("exam create"),
            vault + QStringList{QStringLiteral("--organizer"), QString::number(hall->Organizer),
                                QStringLiteral("--title"),
                                QStringLiteral("Load exam %1").arg(index + 1),
                                QStringLiteral("--minutes"), QString::number(examMinutes),
                                QStringLiteral("--key"), hall->ExKey, QStringLiteral("--active")})
            .toLongLong();
    // One ticket per output line, with empty lines dropped. The count must equal stations.
    hall->Tickets =
        RunConsoleCommand(QStringLiteral("tickets generate"),
                          vault + QStringList{QStringLiteral("--exam"), QString::number(hall->Exam),
                                              QStringLiteral("--count"), QString::number(stations)})
            .split(u'\n', Qt::SkipEmptyParts);
    if (hall->Organizer <= 0 || hall->Exam <= 0 || hall->Tickets.size() != stations)
        throw EPollarisError(QStringLiteral("The console did not set up hall %1").arg(index + 1));
    if (FileStore()) {
        const QString file = fFolder.filePath(QStringLiteral("project.qzp"));
        // The project is written once into the run's folder, and later halls reuse that file, so
        // every hall publishes the first call's bytes.
        if (!QFile::exists(file)) {
            QSaveFile save(file);
            if (!save.open(QIODevice::WriteOnly) || save.write(project) != project.size() ||
                !save.flush() || !save.commit())
                throw EFileError(
                    QStringLiteral("Cannot write \"%1\": %2").arg(file, save.errorString()));
        }
        // "QZ_EXAMS/<file> N bytes, sealed in M, SHA-256 …": the file on the store has M bytes.
        const QString published = RunConsoleCommand(
            QStringLiteral("exam publish"),
            vault + QStringList{QStringLiteral("--exam"), QString::number(hall->Exam), file});
        // Takes M out of the console's report. Without a match the size is 0 and the hall fails.
        const QRegularExpressionMatch sealedSize =
            QRegularExpression(QStringLiteral(", sealed in (\\d+),")).match(published);
        hall->PublishedBytes = sealedSize.hasMatch() ? sealedSize.captured(1).toLongLong() : 0;
        if (hall->PublishedBytes <= 0)
            throw EPollarisError(QStringLiteral("The console published hall %1's exam as: %2")
                                     .arg(index + 1)
                                     .arg(published));
        // Remembered so that the destructor can delete it from QZ_EXAMS.
        fPublished << ProjectFile(*hall);
        return hall;
    }
    // What `exam publish` stores besides the upload, without a file store.
    QStringList args = vault;
    // Without a file store, the servers are opened from the organizer's vault arguments and the
    // publication row is written directly.
    TAdminServers servers(args);
    // Stores the project's hash and both key texts, with the fourth field empty, as exam publish
    // would, but without an upload.
    servers.Backend().RecordPublication(hall->Exam, {ProjectHashText(project),
                                                     ExamSeal::KeyText(sealed.ProjectKey),
                                                     ExamSeal::KeyText(sealed.AdvertKey),
                                                     {}});
    return hall;
}

QMultiHash<QString, TLoadDeployment::TStored> TLoadDeployment::Stored(const THall& hall)
{
    QStringList args{QStringLiteral("--vault"), OrganizerVault(),
                     QStringLiteral("--passphrase-file"), PassphraseFile()};
    TAdminServers servers(args);
    QMultiHash<QString, TStored> stored;
    servers.Backend().ForEachResult(hall.Exam, true, [&](const TResultRecord& record) {
        TStored row;
        row.ID = record.ID;
        // An empty state becomes a null QChar; otherwise only its first character is kept.
        row.State = record.State.isEmpty() ? QChar() : record.State.front();
        row.Annulled = record.Annulled;
        row.Answers = record.Answers;
        // Keyed by ticket number; one ticket may hold several rows, hence a multi-hash.
        stored.insert(record.Number, row);
    });
    return stored;
}

TServerFacts TLoadDeployment::ServerFacts()
{
    return ReadServerFacts(fAdmin, fStationUser);
}

TServerCounters TLoadDeployment::ServerCounters()
{
    return ReadServerCounters(fAdmin);
}

int TLoadDeployment::ServerSessions()
{
    // The :: selects the free function; unqualified, the name would be this member and call
    // itself.
    return ::ServerSessions(fAdmin);
}
