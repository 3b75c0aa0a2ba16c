#pragma once

#include "OrganizerBackend.h"
#include "ServerSettings.h"
#include "TarvionCloud.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <memory>

class TDataModuleMain;

// The organizer's servers of a deployment: the tables of MariaDB through the organizer's account
// (which reads and writes them; the stations only call routines) and the FTP file store of the
// published exams and station versions. In three files: SqlOrganizerBackend.cpp (the connection,
// the deployment, its people and exams), SqlOrganizerPublishing.cpp, SqlOrganizerApplications.cpp
// (the applications and their results).
class TSqlOrganizerBackend : public IOrganizerBackend
{
public:
    // Both sources are asked when a server is first needed, so a command that needs only one
    // of them runs with a vault that names only that one.
    TSqlOrganizerBackend(TDatabaseSettingsSource database, TCloudSettingsSource cloud);
    ~TSqlOrganizerBackend() override;

    void Close() override;
    TInstalled InstallDeployment(const TDeploymentAccounts& accounts) override;
    qint64 AddOrganizer(const QString& login, const QString& name) override;
    qint64 AddGroup(qint64 organizer, const QString& name) override;
    TGroupStudent AddGroupStudent(qint64 group, const QString& initials) override;
    qint64 CreateExam(const TNewExam& exam) override;
    qint64 ExamOrganizer(qint64 exam) override;
    void ActivateExam(qint64 exam) override;
    QStringList IssueTickets(qint64 exam, int count) override;
    TExamHeader ExamHeader(qint64 exam) override;
    TPublication Publication(qint64 exam) override;
    void RecordPublication(qint64 exam, const TPublication& publication) override;
    QString PublishExam(qint64 exam, const QByteArray& sealedFile,
                        const TPublication& publication) override;
    QByteArray PublishedProject(qint64 exam) override;
    QString PublishStationVersion(quint32 version, const QByteArray& signature,
                                  const QByteArray& packedExecutable) override;
    QList<TApplication> Applications(qint64 exam, const QString& state) override;
    void Accept(qint64 application) override;
    void Decline(qint64 application) override;
    void Annul(qint64 application) override;
    QList<TGuessRefusal> GuessRefusals(qint64 exam) override;
    void ForEachResult(qint64 exam, bool all, const TResultVisit& visit) override;
    TStoredResult StoredResult(qint64 application) override;
    std::optional<TStoredReceipt> Receipt(qint64 application) override;

    // Applications the results read from the database at a time.
    static constexpr int ResultPageRows = 500;

private:
    TDataModuleMain& Data();
    // The organizer's connection, opened if it is not; raises EConnectError when it cannot be.
    QSqlDatabase Connection();
    // Runs one statement with values bound to "?" in order; raises EDatabaseError with the
    // server's message.
    QSqlQuery Run(const QString& statement, const QVariantList& values = {});
    // Runs work in one transaction on the organizer's connection: committed when it returns,
    // rolled back when it raises.
    void InTransaction(const std::function<void()>& work);

    TDatabaseSettingsSource fDatabase;
    TCloudSettingsSource fCloudSettings;
    std::unique_ptr<TDataModuleMain> fData;
    TTarvionCloud fCloud;
};
