/*
 * Declares the station backend, which holds its data module by value and keeps only a cloud
 * settings source for downloads. The module is built from the database settings source and the
 * schema of the station's functions. It stays alive and connected across calls until Close. The
 * cloud source is called only when DownloadProject runs, and each download makes its own client
 * from it.
 */
#pragma once

#include "DataModuleMain.h"
#include "ServerSettings.h"
#include "StationBackend.h"

// The station's servers of a deployment: the MariaDB routines through the data module and the
// published projects on the FTP file store.
class TSqlStationBackend : public IStationBackend
{
public:
    // As TDataModuleMain: functionSchema names the database of the station's functions.
    TSqlStationBackend(TDatabaseSettingsSource database, QString functionSchema,
                       TCloudSettingsSource cloud);

    // The data module underneath, for the statements of tests and tools.
    TDataModuleMain& Data() { return fData; }

    // Connect opens the data module's connection and passes on its answer or its exception.
    bool Connect() override;
    void Close() override;
    quint32 PublishedVersion() override;
    QList<QSqlRecord> ExamList(const QString& login, const QString& exKey) override;
    bool TicketExists(const QString& ticket, qint64 exam, qint64 organizer) override;
    bool WorkNumberExists(const QString& workNumber, qint64 organizer) override;
    TApplied ApplyWithTicket(const QString& initials, const QString& phone, const QString& ticket,
                             qint64 organizer, qint64 exam, const QString& secret) override;
    TApplied ApplyAsGroupStudent(const QString& workNumber, qint64 organizer, qint64 exam,
                                 const QString& secret) override;
    TApplicationState Poll(qint64 application, const QString& secret) override;
    TStart Start(qint64 application, const QString& secret) override;
    TApplicationState Heartbeat(qint64 application, const QString& secret, int answered,
                                int flagged, const QString& signalsJson) override;
    void StoreSignals(qint64 application, const QString& secret,
                      const QByteArray& signalsJson) override;
    bool Finish(qint64 application, const QString& secret, const QByteArray& answers) override;
    bool CommitAnswers(qint64 application, const QString& secret,
                       const QString& answersSha256) override;
    TAnswerReceipt Receipt(qint64 application, const QString& secret) override;
    bool Annul(qint64 application, const QString& secret) override;
    bool Withdraw(qint64 application, const QString& secret) override;
    QString PublishedProjectHash(qint64 application, const QString& secret) override;
    QByteArray AdvertKey(qint64 application, const QString& secret) override;
    QByteArray DownloadProject(qint64 application, const QString& secret, qint64 organizer,
                               qint64 exam, ICloudProgress* progress) override;
    QByteArray AnswerKeys(qint64 application, const QString& secret) override;

private:
    // Held by value, so it lives as long as the backend. Data() returns this same instance, so
    // statements from tests share its connection.
    TDataModuleMain fData;
    // Only the settings source is kept. Each DownloadProject builds its TTarvionCloud from it.
    TCloudSettingsSource fCloud;
};
