#pragma once

#include "DatabaseInstaller.h"
#include "OrganizerRecords.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

// What the organizer's console, desk and load driver ask the deployment's servers: setting up
// the deployment and its people, exams and their publishing, the applications, and the stored
// results. The organizer's account is trusted; every value still reaches the server bound.
//
// Failures: servers out of reach raise EConnectError; a refused statement raises EDatabaseError
// with the server's message; what the organizer asked wrong raises EPollarisError with a text
// that names the exam or application ("There is no exam 7"). One backend is used from one
// thread at a time.
class IOrganizerBackend
{
public:
    virtual ~IOrganizerBackend() = default;

    // Hands back the connection; the next call connects again.
    virtual void Close() = 0;

    // Creates or brings up to date the deployment's database and its two accounts with the
    // account of the settings (InstallDatabase); the database's name and the server's warnings.
    struct TInstalled
    {
        QString Database;
        QStringList Warnings;
    };
    virtual TInstalled InstallDeployment(const TDeploymentAccounts& accounts) = 0;

    // The people: each answers the new record's ID.
    virtual qint64 AddOrganizer(const QString& login, const QString& name) = 0;
    virtual qint64 AddGroup(qint64 organizer, const QString& name) = 0;
    // A student of the group with a work number no student of the organizer's groups holds yet.
    virtual TGroupStudent AddGroupStudent(qint64 group, const QString& initials) = 0;

    virtual qint64 CreateExam(const TNewExam& exam) = 0;
    // The organizer of the exam; raises when there is no such exam.
    virtual qint64 ExamOrganizer(qint64 exam) = 0;
    virtual void ActivateExam(qint64 exam) = 0;
    // Issues count new ticket numbers for the exam, all or none.
    virtual QStringList IssueTickets(qint64 exam, int count) = 0;
    virtual TExamHeader ExamHeader(qint64 exam) = 0;

    // What is stored of the exam's publishing (an empty record for none).
    virtual TPublication Publication(qint64 exam) = 0;
    // Stores the fingerprint and all the keys together: a station never finds the fingerprint
    // of one publish beside the keys of another.
    virtual void RecordPublication(qint64 exam, const TPublication& publication) = 0;
    // Publishes the sealed exam file with its record: the file goes to the file store under a
    // temporary name, the record is stored, and only then is the file renamed over the
    // published one. A failure at any step puts back what was there and raises a text that says
    // what did and did not happen. Answers the published file's folder and name.
    virtual QString PublishExam(qint64 exam, const QByteArray& sealedFile,
                                const TPublication& publication) = 0;
    // The published project of the exam as the stations get it (without its answer keys):
    // downloaded, unsealed with the stored key, checked against its fingerprint. Raises
    // EExamNotSealed for an exam published before exams were sealed.
    virtual QByteArray PublishedProject(qint64 exam) = 0;

    // Offers a station version to the updaters: the signature and the packed executable go to
    // the file store (each whole or not at all), then the version is recorded. Answers the
    // executable's folder and name.
    virtual QString PublishStationVersion(quint32 version, const QByteArray& signature,
                                          const QByteArray& packedExecutable) = 0;

    // The exam's applications in the order they came; an empty state lists every one. Raises
    // when the exam does not exist: a mistyped number is not "nobody applied".
    virtual QList<TApplication> Applications(qint64 exam, const QString& state) = 0;
    virtual void Accept(qint64 application) = 0;
    // The station sees a declined application as a deleted record; a ticket examinee's student
    // record goes with it, a group student stays. A finished application keeps its result.
    virtual void Decline(qint64 application) = 0;
    // Ends a running exam without a result.
    virtual void Annul(qint64 application) = 0;
    // The addresses refused for guessing numbers of the exam or its organizer, newest first.
    virtual QList<TGuessRefusal> GuessRefusals(qint64 exam) = 0;

    // The exam's applications with their stored answers, in the order they came, visited one
    // page of the database at a time (the memory stays that of one page however many examinees
    // the exam had). With all, every application; else the finished, accepted, not annulled.
    using TResultVisit = std::function<void(const TResultRecord& record)>;
    virtual void ForEachResult(qint64 exam, bool all, const TResultVisit& visit) = 0;
    // The application's stored result; raises when there is no application.
    virtual TStoredResult StoredResult(qint64 application) = 0;
    // What a receipt of the application is checked against; nullopt without the application.
    virtual std::optional<TStoredReceipt> Receipt(qint64 application) = 0;
};
