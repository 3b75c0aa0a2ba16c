/*
 * Serves what stations ask for by passing each request to one routine of the data module, usually
 * with the application's id and secret. Stored state codes are converted with ApplicationStateOf.
 * The apply methods receive the student, the application and whether the secret was taken through
 * reference parameters. DownloadProject is the only method that does not use the database: it
 * builds its own cloud client for each call and reads the sealed exam by organizer and exam. The
 * connection state lives in fData, which Connect opens and Close releases.
 */
#include "SqlStationBackend.h"
#include "PollarisError.h"
#include "ServerTexts.h"
#include "TarvionCloud.h"

#include <QLoggingCategory>

// Used only to log failed project downloads.
Q_LOGGING_CATEGORY(lcStationBackend, "pollaris.server.station")

TSqlStationBackend::TSqlStationBackend(TDatabaseSettingsSource database, QString functionSchema,
                                       TCloudSettingsSource cloud)
    : fData(std::move(database), std::move(functionSchema)), fCloud(std::move(cloud))
{
}

bool TSqlStationBackend::Connect()
{
    return fData.Connect();
}

void TSqlStationBackend::Close()
{
    fData.Close();
}

quint32 TSqlStationBackend::PublishedVersion()
{
    return fData.GetVersionFromBase();
}

QList<QSqlRecord> TSqlStationBackend::ExamList(const QString& login, const QString& exKey)
{
    return fData.ExamList(login, exKey);
}

bool TSqlStationBackend::TicketExists(const QString& ticket, qint64 exam, qint64 organizer)
{
    return fData.GetIsExistsValidTicket(ticket, exam, organizer);
}

bool TSqlStationBackend::WorkNumberExists(const QString& workNumber, qint64 organizer)
{
    return fData.GetIsExistsValidIdentity(workNumber, organizer);
}

IStationBackend::TApplied TSqlStationBackend::ApplyWithTicket(const QString& initials,
                                                              const QString& phone,
                                                              const QString& ticket,
                                                              qint64 organizer, qint64 exam,
                                                              const QString& secret)
{
    TApplied applied;
    // InsertStudentAndExaminer fills applied.Student, applied.Application and applied.SecretTaken
    // through its reference parameters. Its return value is the stored state, converted here.
    applied.State = ApplicationStateOf(
        fData.InsertStudentAndExaminer(initials, phone, ticket, organizer, exam, secret,
                                       applied.Student, applied.Application, applied.SecretTaken));
    return applied;
}

IStationBackend::TApplied TSqlStationBackend::ApplyAsGroupStudent(const QString& workNumber,
                                                                  qint64 organizer, qint64 exam,
                                                                  const QString& secret)
{
    TApplied applied;
    // This call takes its arguments in a different order: organizer, exam, then the work number.
    applied.State = ApplicationStateOf(
        fData.InsertOrUpdateGroupExaminer(organizer, exam, workNumber, secret, applied.Student,
                                          applied.Application, applied.SecretTaken));
    return applied;
}

TApplicationState TSqlStationBackend::Poll(qint64 application, const QString& secret)
{
    return ApplicationStateOf(fData.PollApplication(application, secret));
}

IStationBackend::TStart TSqlStationBackend::Start(qint64 application, const QString& secret)
{
    // Copies field by field from the data module's own start record into the interface's TStart.
    const TDataModuleMain::TStart stored = fData.StartApplication(application, secret);
    TStart start;
    start.State = ApplicationStateOf(stored.State);
    start.ElapsedSeconds = stored.ElapsedSeconds;
    start.Initials = stored.Initials;
    start.SealKey = stored.SealKey;
    return start;
}

TApplicationState TSqlStationBackend::Heartbeat(qint64 application, const QString& secret,
                                                int answered, int flagged,
                                                const QString& signalsJson)
{
    return ApplicationStateOf(
        fData.StationHeartbeat(application, secret, answered, flagged, signalsJson));
}

void TSqlStationBackend::StoreSignals(qint64 application, const QString& secret,
                                      const QByteArray& signalsJson)
{
    fData.StoreExaminerSignals(application, secret, signalsJson);
}

bool TSqlStationBackend::Finish(qint64 application, const QString& secret,
                                const QByteArray& answers)
{
    return fData.FinishApplication(application, secret, answers);
}

bool TSqlStationBackend::CommitAnswers(qint64 application, const QString& secret,
                                       const QString& answersSha256)
{
    // The routine answers '+' when the commitment is on record. Any other character counts as
    // false.
    return fData.CommitAnswers(application, secret, answersSha256) == u'+';
}

TAnswerReceipt TSqlStationBackend::Receipt(qint64 application, const QString& secret)
{
    const TDataModuleMain::TReceipt stored = fData.ApplicationReceipt(application, secret);
    // The receipt is built from the stored fingerprint and finish time; FromStored produces an
    // empty receipt when none exists.
    return TAnswerReceipt::FromStored(application, stored.Fingerprint, stored.Finish);
}

bool TSqlStationBackend::Annul(qint64 application, const QString& secret)
{
    return fData.AnnulateExaminerResult(application, secret);
}

bool TSqlStationBackend::Withdraw(qint64 application, const QString& secret)
{
    return fData.WithdrawApplication(application, secret);
}

QString TSqlStationBackend::PublishedProjectHash(qint64 application, const QString& secret)
{
    return fData.ApplicationProjectHash(application, secret);
}

QByteArray TSqlStationBackend::DownloadProject(qint64, const QString&, qint64 organizer, qint64 exam,
                                               ICloudProgress* progress)
{
    // The file name uses the same "<organizer>_<exam>" form as PublishExam, so the file is found
    // by organizer and exam alone.
    const QString file = QStringLiteral("%1_%2").arg(organizer).arg(exam);
    // A new cloud client for each call ties this download's progress reports to this caller's
    // receiver.
    TTarvionCloud cloud(fCloud, progress);
    const std::unique_ptr<QBuffer> stream =
        cloud.DownloadStream(QStringLiteral("QZ_EXAMS"), file);
    // Failure is judged by the cloud's last error, not by the size, so a file that downloads empty
    // without an error is returned as empty bytes.
    if (!cloud.LastError().isEmpty()) {
        qCWarning(lcStationBackend) << "Download of" << file << "failed:" << cloud.LastError();
        throw EPollarisError(TextUnableToConnect(), cloud.LastError());
    }
    // buffer() returns the whole content, even though Download leaves the read position at the
    // end.
    return stream->buffer();
}

QByteArray TSqlStationBackend::AdvertKey(qint64 application, const QString& secret)
{
    return fData.ApplicationAdvertKey(application, secret);
}

QByteArray TSqlStationBackend::AnswerKeys(qint64 application, const QString& secret)
{
    return fData.ApplicationAnswerKeys(application, secret);
}
