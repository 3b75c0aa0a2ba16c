#include "SqlOrganizerBackend.h"
#include "DataModuleMain.h"
#include "ExamSeal.h"
#include "FtpClient.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "PublishedVersion.h"
#include "ServerErrors.h"
#include "ServerTexts.h"
#include "TicketCheck.h"

#include <QBuffer>
#include <QSqlError>

namespace {

const QString ExamFolder = QStringLiteral("QZ_EXAMS");

// Whether a finished application is late, as a column of a statement over QZ_Examiners e joined
// with its exam x: the server's mark at the finish (FinishApplication), or, for a row it did not
// judge, a run longer than the exam's duration and grace by the stored times or the server's
// own stamps. The one rule of lateness for the results, the statistics and the desk.
const QString LateColumn = QStringLiteral(
    "(e.State = 'f' and coalesce(e.Late, greatest(coalesce(timestampdiff(second, "
    "e.StartDateTime, e.FinishDateTime), 0), coalesce(timestampdiff(second, "
    "e.ServerStartDateTime, e.ServerFinishDateTime), 0)) > x.Duration + x.GraceSeconds))");

TApplicationState StateOf(const QVariant& value)
{
    const QString text = value.toString();
    return ApplicationStateOf(text.isEmpty() ? QChar() : text.front());
}

// The signals a station stored with its application; text that is not a signals object reads
// as none.
TIntegritySignals SignalsFromColumn(const QVariant& value)
{
    if (value.isNull())
        return {};
    return TIntegritySignals::FromJson(value.toString().toUtf8()).value_or(TIntegritySignals());
}

QDateTime TimeOrNone(const QVariant& value)
{
    return value.isNull() ? QDateTime() : value.toDateTime();
}

QVariant TextOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Uploads under a temporary name, then renames: a reader sees the whole file or the old one.
void StoreWhole(TFtpClient& client, const QByteArray& bytes, const QString& file)
{
    const QString temporary = file + QStringLiteral(".upload");
    QByteArray copy = bytes;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    if (!client.Put(source, temporary, {}) || !client.Rename(temporary, file)) {
        const QString error = client.LastError();
        client.Delete(temporary);
        throw EPollarisError(QStringLiteral("Upload of %1 failed: %2").arg(file, error));
    }
}

} // namespace

TSqlOrganizerBackend::TSqlOrganizerBackend(TDatabaseSettingsSource database,
                                           TCloudSettingsSource cloud)
    : fDatabase(std::move(database)), fCloudSettings(std::move(cloud)), fCloud(fCloudSettings)
{
}

TSqlOrganizerBackend::~TSqlOrganizerBackend() = default;

TDataModuleMain& TSqlOrganizerBackend::Data()
{
    // The code-check functions live in the deployment's own database.
    if (!fData)
        fData = std::make_unique<TDataModuleMain>(fDatabase, fDatabase().Database);
    return *fData;
}

void TSqlOrganizerBackend::Close()
{
    if (fData)
        fData->Close();
}

QSqlDatabase TSqlOrganizerBackend::Connection()
{
    if (!Data().Connect())
        throw EConnectError(TextCouldNotConnect());
    return Data().Connection();
}

QSqlQuery TSqlOrganizerBackend::Run(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw EDatabaseError(query.lastError().databaseText());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw EDatabaseError(query.lastError().databaseText());
    return query;
}

template <typename Work>
void TSqlOrganizerBackend::InTransaction(Work work)
{
    QSqlDatabase connection = Connection();
    if (!connection.transaction())
        throw EDatabaseError(connection.lastError().databaseText());
    try {
        work();
        if (!connection.commit())
            throw EDatabaseError(connection.lastError().databaseText());
    } catch (...) {
        connection.rollback();
        throw;
    }
}

IOrganizerBackend::TInstalled
TSqlOrganizerBackend::InstallDeployment(const TDeploymentAccounts& accounts)
{
    const TDatabaseSettings admin = fDatabase();
    return {admin.Database, InstallDatabase(admin, admin.Database, accounts)};
}

qint64 TSqlOrganizerBackend::AddOrganizer(const QString& login, const QString& name)
{
    return Run("insert into QZ_Clients (Login, Name) values (?, ?)", {login, name})
        .lastInsertId()
        .toLongLong();
}

qint64 TSqlOrganizerBackend::AddGroup(qint64 organizer, const QString& name)
{
    return Run("insert into QZ_Groups (CID, Name) values (?, ?)", {organizer, name})
        .lastInsertId()
        .toLongLong();
}

TGroupStudent TSqlOrganizerBackend::AddGroupStudent(qint64 group, const QString& initials)
{
    QSqlQuery owner = Run("select CID from QZ_Groups where ID = ?", {group});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no group %1").arg(group));
    const qint64 organizer = owner.value(0).toLongLong();
    owner = QSqlQuery();
    TGroupStudent student;
    for (int attempt = 0; attempt < 100 && student.WorkNumber.isEmpty(); ++attempt) {
        const QString number = NewTicketNumber();
        if (Data().ExistsGroupStudent(organizer, number) == 0)
            student.WorkNumber = number;
    }
    if (student.WorkNumber.isEmpty())
        throw EPollarisError(QStringLiteral("No free work number found"));
    student.ID = Run("insert into QZ_Students (GID, Identity, Initials) values (?, ?, ?)",
                     {group, student.WorkNumber, initials})
                     .lastInsertId()
                     .toLongLong();
    return student;
}

qint64 TSqlOrganizerBackend::CreateExam(const TNewExam& exam)
{
    return Run("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active, AutoResult) "
               "values (?, ?, ?, ?, ?, ?)",
               {exam.Organizer, exam.Title, exam.DurationSeconds, exam.ExKey,
                QString(exam.Active ? "Y" : "N"), QString(exam.AutoResult ? "Y" : "N")})
        .lastInsertId()
        .toLongLong();
}

qint64 TSqlOrganizerBackend::ExamOrganizer(qint64 exam)
{
    QSqlQuery query = Run("select CID from QZ_Exams where ID = ?", {exam});
    if (!query.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    return query.value(0).toLongLong();
}

void TSqlOrganizerBackend::ActivateExam(qint64 exam)
{
    Run("update QZ_Exams set Active = 'Y' where ID = ?", {exam});
}

QStringList TSqlOrganizerBackend::IssueTickets(qint64 exam, int count)
{
    const qint64 organizer = ExamOrganizer(exam);
    QStringList tickets;
    InTransaction([&] {
        while (tickets.size() < count) {
            const QString ticket = NewTicketNumber();
            QSqlQuery taken =
                Run("select count(*) from QZ_Tickets where EID = ? and Code = ?", {exam, ticket});
            if (taken.next() && taken.value(0).toInt() > 0)
                continue;
            Run("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                {organizer, exam, ticket});
            tickets << ticket;
        }
    });
    return tickets;
}

TExamHeader TSqlOrganizerBackend::ExamHeader(qint64 exam)
{
    QSqlQuery owner = Run("select x.Duration, c.Login, x.Exam, x.GraceSeconds "
                          "from QZ_Exams x join QZ_Clients c on c.ID = x.CID where x.ID = ?",
                          {exam});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    TExamHeader header;
    header.DurationSeconds = owner.value(0).toLongLong();
    header.OrganizerLogin = owner.value(1).toString();
    header.Title = owner.value(2).toString();
    header.GraceSeconds = owner.value(3).toLongLong();
    return header;
}

TPublication TSqlOrganizerBackend::Publication(qint64 exam)
{
    TPublication publication;
    QSqlQuery current = Run(
        "select x.ProjectHash, k.SealKey, k.AdvertKey, a.AnswerKeys from QZ_Exams x "
        "left join QZ_ExamSeals k on k.ExamID = x.ID left join QZ_ExamKeys a on a.EID = x.ID "
        "where x.ID = ?",
        {exam});
    if (current.next()) {
        publication.Hash = current.value(0).toString();
        publication.SealKey = current.value(1).toString();
        publication.AdvertKey = current.value(2).toString();
        publication.AnswerKeys = current.value(3);
    }
    return publication;
}

void TSqlOrganizerBackend::RecordPublication(qint64 exam, const TPublication& publication)
{
    InTransaction([&] {
        Run("update QZ_Exams set ProjectHash = ? where ID = ?", {TextOrNull(publication.Hash), exam});
        if (publication.SealKey.isEmpty())
            Run("delete from QZ_ExamSeals where ExamID = ?", {exam});
        else
            Run("insert into QZ_ExamSeals (ExamID, SealKey, AdvertKey) values (?, ?, ?) "
                "on duplicate key update SealKey = values(SealKey), AdvertKey = values(AdvertKey)",
                {exam, publication.SealKey, publication.AdvertKey});
        Run("insert into QZ_ExamKeys (EID, AnswerKeys) values (?, ?) "
            "on duplicate key update AnswerKeys = values(AnswerKeys)",
            {exam, publication.AnswerKeys.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                   : publication.AnswerKeys});
    });
}

QString TSqlOrganizerBackend::PublishExam(qint64 exam, const QByteArray& sealedFile,
                                          const TPublication& publication)
{
    const QString file = QStringLiteral("%1_%2").arg(ExamOrganizer(exam)).arg(exam);
    QByteArray bytes = sealedFile;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    const QString temporary = fCloud.StoreTemporary(stream, ExamFolder, file);
    if (temporary.isEmpty())
        throw EPollarisError(QStringLiteral("Upload of %1 failed: %2; the published exam is "
                                            "unchanged")
                                 .arg(file, fCloud.LastError()));
    const auto dropTemporary = [&] {
        return fCloud.DeleteCloudFile(ExamFolder, temporary)
                   ? QString()
                   : QStringLiteral(" (the uploaded copy %1 is left on the file store)")
                         .arg(temporary);
    };

    TPublication before;
    try {
        before = Publication(exam);
        RecordPublication(exam, publication);
    } catch (const EPollarisError& error) {
        throw EPollarisError(QStringLiteral("Storing the project's fingerprint, seal and answer "
                                            "keys failed: %1; the published exam is unchanged%2")
                                 .arg(error.message(), dropTemporary()));
    }
    if (!fCloud.MoveOver(ExamFolder, temporary, file, sealedFile.size())) {
        const QString why = fCloud.LastError();
        QString restored;
        try {
            RecordPublication(exam, before);
        } catch (const EPollarisError& error) {
            restored = QStringLiteral("; putting back the old fingerprint and keys failed too "
                                      "(%1), so stations refuse the old file until the exam is "
                                      "published again")
                           .arg(error.message());
        }
        throw EPollarisError(QStringLiteral("Replacing %1 failed: %2; the published exam is "
                                            "unchanged%3%4")
                                 .arg(file, why, restored, dropTemporary()));
    }
    return ExamFolder + u'/' + file;
}

QByteArray TSqlOrganizerBackend::PublishedProject(qint64 exam)
{
    QSqlQuery owner = Run("select x.CID, x.ProjectHash, k.SealKey from QZ_Exams x "
                          "left join QZ_ExamSeals k on k.ExamID = x.ID where x.ID = ?",
                          {exam});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    const QString file = QStringLiteral("%1_%2").arg(owner.value(0).toLongLong()).arg(exam);
    const QString hash = owner.value(1).toString();
    const QByteArray key = ExamSeal::KeyFromText(owner.value(2).toString());
    owner = QSqlQuery();
    if (hash.isEmpty())
        throw EPollarisError(QStringLiteral("Exam %1 has no published project").arg(exam));
    const QByteArray sealed = fCloud.DownloadStream(ExamFolder, file)->data();
    if (sealed.isEmpty())
        throw EPollarisError(QStringLiteral("Cannot download %1/%2: %3")
                                 .arg(ExamFolder, file, fCloud.LastError()));
    if (key.isEmpty() || !ExamSeal::IsSealed(sealed))
        throw EExamNotSealed(ExamNotSealedText(exam));
    const QByteArray project = ExamSeal::Open(sealed, ExamSeal::spProject, key);
    // Scores count only against the project the stations were given.
    CheckProjectHash(project, hash);
    return project;
}

QString TSqlOrganizerBackend::PublishStationVersion(quint32 version, const QByteArray& signature,
                                                    const QByteArray& packedExecutable)
{
    // The signature first: until the executable is renamed into place nothing new is offered,
    // and until the version row exists no updater asks for either file.
    const TCloudSettings settings = fCloudSettings();
    TFtpClient client(settings, TFtpTimeouts{});
    const QString folder = VersionsRemoteFolder(settings.Path);
    client.ChangeDir(folder); // created by the first upload when it is missing
    StoreWhole(client, signature, VersionSignatureName(version));
    StoreWhole(client, packedExecutable, VersionFileName(version));
    Run("insert into QZ_Pollaris_versions (version) values (?) "
        "on duplicate key update version = version",
        {version});
    return folder + u'/' + VersionFileName(version);
}

QList<TApplication> TSqlOrganizerBackend::Applications(qint64 exam, const QString& state)
{
    // A mistyped number is not "nobody applied".
    QSqlQuery known = Run("select count(*) from QZ_Exams where ID = ?", {exam});
    if (!known.next() || known.value(0).toLongLong() == 0)
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    known = QSqlQuery();
    // The elapsed time comes from the server's clock, the one that stamps the times.
    QString statement =
        "select e.ID, e.SID, e.State, e.Accepted, e.Annulled, s.GID, s.Identity, s.Initials, "
        "s.Tel, e.StartDateTime, e.FinishDateTime, "
        "timestampdiff(second, e.StartDateTime, now(3)), x.Duration, e.Signals, "
        "h.AnsweredCount, h.FlaggedCount, timestampdiff(second, h.HeardDateTime, now(3)), "
        "h.Signals, " +
        LateColumn +
        " from QZ_Examiners e join QZ_Students s on s.ID = e.SID "
        "join QZ_Exams x on x.ID = e.EID left join QZ_Heartbeats h on h.ExaminerID = e.ID "
        "where e.EID = ?";
    QVariantList values{exam};
    // Without a state every application is listed; an absent value would reach the server as
    // NULL, so the condition is only there when a state is asked for.
    if (!state.isEmpty()) {
        statement += " and e.State = ?";
        values << state;
    }
    QSqlQuery query = Run(statement + " order by e.ID", values);
    QList<TApplication> applications;
    while (query.next()) {
        TApplication a;
        a.ID = query.value(0).toLongLong();
        a.SID = query.value(1).toLongLong();
        a.State = StateOf(query.value(2));
        a.Accepted = query.value(3).toBool();
        a.Annulled = query.value(4).toBool();
        a.GID = query.value(5).toLongLong();
        a.Identity = query.value(6).toString();
        a.Initials = query.value(7).toString();
        a.Phone = query.value(8).toString();
        a.Start = query.value(9).toDateTime();
        // The application carries a provisional finish time; only a finished one is real.
        if (a.State == TApplicationState::Finished)
            a.Finish = query.value(10).toDateTime();
        a.SecondsSinceStart = query.value(11).toLongLong();
        a.DurationSeconds = query.value(12).toLongLong();
        // The signals stored at the finish are the run's last word; until then the last
        // heartbeat's are the latest the organizer can see.
        a.Signals = SignalsFromColumn(query.value(13).isNull() ? query.value(17) : query.value(13));
        if (!query.value(14).isNull()) {
            a.Answered = query.value(14).toInt();
            a.Flagged = query.value(15).toInt();
            a.SecondsSinceHeard = query.value(16).toLongLong();
        }
        a.Late = query.value(18).toBool();
        applications << a;
    }
    return applications;
}

void TSqlOrganizerBackend::Accept(qint64 application)
{
    Run("update QZ_Examiners set Accepted = 1 where ID = ?", {application});
    // An update that changed nothing may mean an accepted record or none at all.
    QSqlQuery exists = Run("select count(*) from QZ_Examiners where ID = ?", {application});
    if (!exists.next() || exists.value(0).toInt() == 0)
        throw EPollarisError(QStringLiteral("There is no application %1").arg(application));
}

void TSqlOrganizerBackend::Decline(qint64 application)
{
    // The row is locked while it is checked and deleted: an exam that finishes in between is a
    // result, and keeps it.
    InTransaction([&] {
        QSqlQuery row = Run("select SID from QZ_Examiners where ID = ? for update", {application});
        if (!row.next())
            throw EPollarisError(QStringLiteral("There is no application %1").arg(application));
        const qint64 student = row.value(0).toLongLong();
        const QSqlQuery removed = Run(
            "delete from QZ_Examiners where ID = ? and State <> 'f' and Annulled = 0", {application});
        if (removed.numRowsAffected() != 1)
            throw EPollarisError(
                QStringLiteral("Application %1 is finished; its result is kept").arg(application));
        // A ticket examinee's student row goes with the application; a group student stays.
        Run("delete from QZ_Students where ID = ? and GID = 0", {student});
    });
}

void TSqlOrganizerBackend::Annul(qint64 application)
{
    QSqlQuery found = Run("select State from QZ_Examiners where ID = ?", {application});
    if (!found.next())
        throw EPollarisError(QStringLiteral("There is no application %1").arg(application));
    if (StateOf(found.value(0)) != TApplicationState::Running)
        throw EPollarisError(
            QStringLiteral("Application %1 is not running an exam; only a running exam can be "
                           "annulled")
                .arg(application));
    found = QSqlQuery();
    const QSqlQuery annulled =
        Run("update QZ_Examiners set Annulled = 1, State = 'f', Answers = NULL, "
            "FinishDateTime = now(3) where ID = ? and State = 'p' and Annulled = 0",
            {application});
    if (annulled.numRowsAffected() != 1)
        throw EPollarisError(QStringLiteral("Annulling %1 failed").arg(application));
}

QList<TGuessRefusal> TSqlOrganizerBackend::GuessRefusals(qint64 exam)
{
    QSqlQuery rows = Run(
        "select r.Address, r.EID, r.RefusedFrom, r.RefusedUntil, r.Refused, "
        "r.RefusedUntil > now(3) from QZ_Guess_Refusals r "
        "where r.EID = ? or (r.EID = 0 and r.CID = (select x.CID from QZ_Exams x where x.ID = ?)) "
        "order by r.RefusedFrom desc, r.ID desc",
        {exam, exam});
    QList<TGuessRefusal> refusals;
    while (rows.next()) {
        TGuessRefusal refusal;
        refusal.Address = rows.value(0).toString();
        refusal.Exam = rows.value(1).toLongLong();
        refusal.From = rows.value(2).toDateTime();
        refusal.Until = rows.value(3).toDateTime();
        refusal.Refused = rows.value(4).toLongLong();
        refusal.Current = rows.value(5).toInt() == 1;
        refusals << refusal;
    }
    return refusals;
}

void TSqlOrganizerBackend::ForEachResult(qint64 exam, bool all, const TResultVisit& visit)
{
    QString statement = "select e.ID, s.Initials, s.Identity, e.State, e.Accepted, e.Annulled, "
                        "e.StartDateTime, e.FinishDateTime, e.Answers, "
                        "timestampdiff(second, e.ServerStartDateTime, e.ServerFinishDateTime), "
                        "e.Signals, e.Late, e.Commitment is not null, " +
                        LateColumn +
                        " from QZ_Examiners e join QZ_Students s on s.ID = e.SID "
                        "join QZ_Exams x on x.ID = e.EID where e.EID = ?";
    if (!all)
        statement += " and e.State = 'f' and e.Accepted = 1 and e.Annulled = 0";
    // A page of applications at a time, each page after the last one's ID.
    statement += " and e.ID > ? order by e.ID limit " + QString::number(ResultPageRows);
    qint64 after = 0;
    for (;;) {
        QSqlQuery records = Run(statement, {exam, after});
        int rows = 0;
        while (records.next()) {
            ++rows;
            TResultRecord record;
            record.ID = after = records.value(0).toLongLong();
            record.Initials = records.value(1).toString();
            record.Number = records.value(2).toString();
            record.State = records.value(3).toString();
            record.Accepted = records.value(4).toBool();
            record.Annulled = records.value(5).toBool();
            record.Start = TimeOrNone(records.value(6));
            record.Finish = TimeOrNone(records.value(7));
            record.Answers = records.value(8).toByteArray();
            record.ServerSeconds = records.value(9).isNull() ? -1 : records.value(9).toLongLong();
            record.Signals = SignalsFromColumn(records.value(10));
            record.LateMarked = !records.value(11).isNull();
            record.Committed = records.value(12).toBool();
            record.Late = records.value(13).toBool();
            visit(record);
        }
        if (rows < ResultPageRows)
            break;
    }
}

TStoredResult TSqlOrganizerBackend::StoredResult(qint64 application)
{
    QSqlQuery query = Run(
        "select e.State, e.Annulled, e.Answers, e.StartDateTime, e.FinishDateTime, s.Initials, "
        "c.Login from QZ_Examiners e join QZ_Students s on s.ID = e.SID "
        "join QZ_Clients c on c.ID = e.CID where e.ID = ?",
        {application});
    if (!query.next())
        throw EPollarisError(QStringLiteral("There is no application %1").arg(application));
    TStoredResult result;
    result.State = query.value(0).toString();
    result.Annulled = query.value(1).toBool();
    if (!query.value(2).isNull())
        result.Answers = query.value(2).toByteArray();
    result.Start = TimeOrNone(query.value(3));
    result.Finish = TimeOrNone(query.value(4));
    result.Initials = query.value(5).toString();
    result.OrganizerLogin = query.value(6).toString();
    return result;
}

std::optional<TStoredReceipt> TSqlOrganizerBackend::Receipt(qint64 application)
{
    QSqlQuery row = Run(
        "select sha2(e.Answers, 256), date_format(e.FinishDateTime, '%Y-%m-%d %H:%i:%s'), "
        "e.State, e.Annulled, s.Initials, e.EID from QZ_Examiners e "
        "join QZ_Students s on s.ID = e.SID where e.ID = ?",
        {application});
    if (!row.next())
        return std::nullopt;
    TStoredReceipt receipt;
    receipt.AnswersSha256 = row.value(0).toString();
    receipt.Finish = row.value(1).toString();
    receipt.State = row.value(2).toString();
    receipt.Annulled = row.value(3).toBool();
    receipt.Initials = row.value(4).toString();
    receipt.Exam = row.value(5).toLongLong();
    return receipt;
}
