/*
 * Implements the organizer's application operations over the exam database and file store: listing
 * an exam's applications with heartbeat and lateness, accepting, declining, annulling, and loading
 * a published project and a finished application's answers for scoring. Each operation sends its
 * SQL through TAdminServers::Run and turns an absent row into an EPollarisError naming the exam or
 * application. Decline runs in a transaction with the row locked, while Accept and Annul check the
 * row first and then update it. ScoringProject supplies the project and keys that ScoredResult
 * scores one application against.
 */
#include "Applications.h"
#include "AdminFiles.h"
#include "DateTimeText.h"
#include "ExamSeal.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "ResultScorer.h"
#include "ServerAccess.h"
#include "ServerErrors.h"

#include <QSqlError>

qint64 TApplication::RemainingSeconds() const
{
    // Not running gives 0, and so does a running exam past its duration, for example one 3600 s
    // long at 3700 s since the start.
    return Running() ? qMax<qint64>(0, DurationSeconds - SecondsSinceStart) : 0;
}

bool TApplication::Silent() const
{
    // A station never heard from (SecondsSinceHeard -1) is timed from the start: running 100 s
    // with no heartbeat counts as silent, since 100 >= 95.
    const qint64 quiet = SecondsSinceHeard >= 0 ? SecondsSinceHeard : SecondsSinceStart;
    return Running() && quiet >= SilentSeconds;
}

QString TApplication::StateText() const
{
    // Annulled is checked before the state because Annul also sets the state to finished;
    // otherwise an annulled run would read "finished".
    if (Annulled)
        return QStringLiteral("annulled");
    switch (State) {
    case TApplicationState::Waiting:
        return Accepted ? QStringLiteral("accepted") : QStringLiteral("waiting");
    case TApplicationState::Admitted:
        return QStringLiteral("admitted");
    case TApplicationState::Running:
        return QStringLiteral("running");
    case TApplicationState::Finished:
        return QStringLiteral("finished");
    default:
        return QString(ApplicationStateLetter(State));
    }
}

namespace Applications {

namespace {

TApplicationState StateOf(const QVariant& value)
{
    const QString text = value.toString();
    return ApplicationStateOf(text.isEmpty() ? QChar() : text.front());
}

TApplication Find(TAdminServers& servers, qint64 examiner)
{
    // Reads only the fields that Accept and Annul need; the rest of the returned TApplication
    // keeps its defaults.
    QSqlQuery query = servers.Run(
        "select SID, State, Accepted, Annulled from QZ_Examiners where ID = ?", {examiner});
    if (!query.next())
        throw EPollarisError(QStringLiteral("There is no application %1").arg(examiner));
    TApplication application;
    application.ID = examiner;
    application.SID = query.value(0).toLongLong();
    application.State = StateOf(query.value(1));
    application.Accepted = query.value(2).toBool();
    application.Annulled = query.value(3).toBool();
    return application;
}

} // namespace

// For a finished row the server's stored Late mark wins; when it is NULL, the longer of the two
// run lengths is compared with duration plus grace, each NULL length counting as 0. Example:
// stored times 3700 s apart, server stamps 3650 s apart, duration 3600 and grace 60 give 3700 >
// 3660, so the row is late. An unfinished row is not late.
const char* const LateColumn =
    "(e.State = 'f' and coalesce(e.Late, greatest(coalesce(timestampdiff(second, "
    "e.StartDateTime, e.FinishDateTime), 0), coalesce(timestampdiff(second, "
    "e.ServerStartDateTime, e.ServerFinishDateTime), 0)) > x.Duration + x.GraceSeconds))";

void CheckExamExists(TAdminServers& servers, qint64 exam)
{
    QSqlQuery known = servers.Run("select count(*) from QZ_Exams where ID = ?", {exam});
    // count(*) returns one row, so the check is on a count of 0.
    if (!known.next() || known.value(0).toLongLong() == 0)
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
}

QList<TApplication> List(TAdminServers& servers, qint64 exam, const QString& state)
{
    CheckExamExists(servers, exam);
    // The elapsed time comes from the server's clock, the one that stamps the times.
    QString statement =
        "select e.ID, e.SID, e.State, e.Accepted, e.Annulled, s.GID, s.Identity, s.Initials, "
        "s.Tel, e.StartDateTime, e.FinishDateTime, "
        "timestampdiff(second, e.StartDateTime, now(3)), x.Duration, e.Signals, "
        "h.AnsweredCount, h.FlaggedCount, timestampdiff(second, h.HeardDateTime, now(3)), "
        "h.Signals, " +
        QString::fromLatin1(LateColumn) +
        " from QZ_Examiners e join QZ_Students s on s.ID = e.SID "
        "join QZ_Exams x on x.ID = e.EID left join QZ_Heartbeats h on h.ExaminerID = e.ID "
        "where e.EID = ?";
    // The exam ID is the first bound value; the state, when asked for, binds to the second
    // placeholder.
    QVariantList values{exam};
    // Without a state every application is listed; an absent value would reach the server as
    // NULL, so the condition is only there when a state is asked for.
    if (!state.isEmpty()) {
        statement += " and e.State = ?";
        values << state;
    }
    QSqlQuery query = servers.Run(statement + " order by e.ID", values);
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
        // The heartbeat is a left join: without a heartbeat row its columns are NULL, and
        // Answered, Flagged and SecondsSinceHeard keep -1, 0 and -1, which Silent reads as never
        // heard.
        if (!query.value(14).isNull()) {
            a.Answered = query.value(14).toInt();
            a.Flagged = query.value(15).toInt();
            a.SecondsSinceHeard = query.value(16).toLongLong();
        }
        // The LateColumn expression, which is false for any application that has not finished.
        a.Late = query.value(18).toBool();
        applications << a;
    }
    return applications;
}

TIntegritySignals SignalsFromColumn(const QVariant& value)
{
    // NULL and text that FromJson rejects both give default-constructed signals.
    if (value.isNull())
        return {};
    return TIntegritySignals::FromJson(value.toString().toUtf8()).value_or(TIntegritySignals());
}

void Accept(TAdminServers& servers, qint64 examiner)
{
    // Find raises for an unknown ID, where the update alone would change no row and report
    // nothing. The state is not checked, so any existing application can be marked accepted.
    Find(servers, examiner);
    servers.Run("update QZ_Examiners set Accepted = 1 where ID = ?", {examiner});
}

void Decline(TAdminServers& servers, qint64 examiner)
{
    // The row is locked while it is checked and deleted: an exam that finishes in between is a
    // result, and keeps it.
    QSqlDatabase connection = servers.Connection();
    // The lock taken by select ... for update holds only inside this transaction, so the
    // transaction must begin first.
    if (!connection.transaction())
        throw EDatabaseError(connection.lastError().databaseText());
    try {
        QSqlQuery row =
            servers.Run("select SID from QZ_Examiners where ID = ? for update", {examiner});
        if (!row.next())
            throw EPollarisError(QStringLiteral("There is no application %1").arg(examiner));
        const qint64 student = row.value(0).toLongLong();
        // Only an application that is neither finished nor annulled is removed; otherwise no row
        // is affected.
        const QSqlQuery removed = servers.Run(
            "delete from QZ_Examiners where ID = ? and State <> 'f' and Annulled = 0", {examiner});
        // Any count other than one throws, and the catch below rolls back, so the student row is
        // left as well.
        if (removed.numRowsAffected() != 1)
            throw EPollarisError(
                QStringLiteral("Application %1 is finished; its result is kept").arg(examiner));
        // A ticket examinee's student row goes with the application; a group student stays.
        servers.Run("delete from QZ_Students where ID = ? and GID = 0", {student});
        if (!connection.commit())
            throw EDatabaseError(connection.lastError().databaseText());
    } catch (...) {
        // Rolls back on every exception, including the EPollarisError thrown above, then rethrows
        // it unchanged.
        connection.rollback();
        throw;
    }
}

void Annul(TAdminServers& servers, qint64 examiner)
{
    const TApplication application = Find(servers, examiner);
    // The running check on the fetched row gives a clear message; the update repeats it in SQL.
    if (!application.Running())
        throw EPollarisError(
            QStringLiteral("Application %1 is not running an exam; only a running exam can be "
                           "annulled")
                .arg(examiner));
    // The conditions repeat the checks, so a row that finished or was annulled after Find matches
    // nothing and the update fails with the message below. The NULL Answers and the Annulled mark
    // both make ScoredResult refuse the application later.
    const QSqlQuery annulled =
        servers.Run("update QZ_Examiners set Annulled = 1, State = 'f', Answers = NULL, "
                    "FinishDateTime = now(3) where ID = ? and State = 'p' and Annulled = 0",
                    {examiner});
    if (annulled.numRowsAffected() != 1)
        throw EPollarisError(QStringLiteral("Annulling %1 failed").arg(examiner));
}

QByteArray PublishedProject(TAdminServers& servers, qint64 exam)
{
    // The seal key comes from a left join, so an exam without a seal row still returns its CID and
    // hash, with a NULL key.
    QSqlQuery owner = servers.Run("select x.CID, x.ProjectHash, k.SealKey from QZ_Exams x "
                                  "left join QZ_ExamSeals k on k.ExamID = x.ID where x.ID = ?",
                                  {exam});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    const QString folder = QStringLiteral("QZ_EXAMS");
    // The stored file is named <CID>_<exam>: CID 12 and exam 57 give 12_57.
    const QString file = QStringLiteral("%1_%2").arg(owner.value(0).toLongLong()).arg(exam);
    const QString hash = owner.value(1).toString();
    const QByteArray key = ExamSeal::KeyFromText(owner.value(2).toString());
    // Assigning an empty query releases this query's result before the download and the later
    // queries.
    owner = QSqlQuery();
    // An exam with no stored project hash was never published.
    if (hash.isEmpty())
        throw EPollarisError(QStringLiteral("Exam %1 has no published project").arg(exam));
    // An empty download is taken as a failure and reported with the file store's last error.
    const QByteArray sealed = servers.Cloud().DownloadStream(folder, file)->data();
    if (sealed.isEmpty())
        throw EPollarisError(QStringLiteral("Cannot download %1/%2: %3")
                                 .arg(folder, file, servers.Cloud().LastError()));
    // Without a key or a sealed file, the exam is treated as published before sealing, which gets
    // its own exception type.
    if (key.isEmpty() || !ExamSeal::IsSealed(sealed))
        throw EExamNotSealed(ExamNotSealedText(exam));
    // Opens the sealed bytes as the project part, using the exam's key.
    const QByteArray project = ExamSeal::Open(sealed, ExamSeal::spProject, key);
    // Scores count only against the project the stations were given.
    CheckProjectHash(project, hash);
    return project;
}

TScoringProject ScoringProject(TAdminServers& servers, qint64 exam, const QString& projectFile)
{
    TScoringProject project;
    if (projectFile.isEmpty()) {
        project.Packed = PublishedProject(servers, exam);
    } else {
        // The published file itself, or the organizer's own project it was made of: published
        // without its keys, that one packs to the same bytes once they are taken out.
        project.Packed = ReadInputFile(projectFile);
        const QString published = servers.Data().GetExamProjectHash(exam);
        // A file whose hash already matches the published one is the published project; any other
        // file is tried as the organizer's own project and stripped of its answer keys.
        if (ProjectHashText(project.Packed) != published)
            project.Packed = ReadFileAs(ExamProjectFile, projectFile, [](const QByteArray& bytes) {
                return SplitAnswerKeys(bytes).Packed;
            });
        // Checked again after stripping, so a file that still differs from the published hash is
        // refused here.
        CheckProjectHash(project.Packed, published);
    }
    QSqlQuery keys = servers.Run("select AnswerKeys from QZ_ExamKeys where EID = ?", {exam});
    // No keys row, or a NULL column, leaves Keys default-constructed.
    if (keys.next() && !keys.value(0).isNull()) {
        try {
            project.Keys = TAnswerKeys::FromJson(keys.value(0).toString().toUtf8());
        } catch (const EPollarisError& error) {
            // A parse failure is rethrown naming the exam, with the parser's message after it.
            throw EPollarisError(QStringLiteral("The stored answer keys of exam %1 are damaged: "
                                                "%2; publish the exam again")
                                     .arg(exam)
                                     .arg(error.message()));
        }
    }
    return project;
}

std::unique_ptr<TResultScorer> ScoredResult(TAdminServers& servers, const TScoringProject& project,
                                            qint64 examiner)
{
    QSqlQuery query = servers.Run(
        "select e.State, e.Annulled, e.Answers, e.StartDateTime, e.FinishDateTime, s.Initials, "
        "c.Login from QZ_Examiners e join QZ_Students s on s.ID = e.SID "
        "join QZ_Clients c on c.ID = e.CID where e.ID = ?",
        {examiner});
    if (!query.next())
        throw EPollarisError(QStringLiteral("There is no application %1").arg(examiner));
    // Only a finished, not annulled application with stored answers has a result; every other case
    // gets the same message.
    if (query.value(0).toString() != u"f" || query.value(1).toBool() || query.value(2).isNull())
        throw EPollarisError(QStringLiteral("Application %1 has no result").arg(examiner));
    auto scorer = std::make_unique<TResultScorer>(project);
    // The header fields are filled from the database row after Install: the client's login as
    // organizer and the student's initials as examiner, with a NULL start or finish becoming 0.
    scorer->Install(query.value(2).toByteArray());
    TResultHeader& header = scorer->Tree().ResultHeader();
    header.Organizer = query.value(6).toString();
    header.Examiner = query.value(5).toString();
    header.StartDateTime =
        query.value(3).isNull() ? 0 : DateTimeToValue(query.value(3).toDateTime());
    header.FinishDateTime =
        query.value(4).isNull() ? 0 : DateTimeToValue(query.value(4).toDateTime());
    return scorer;
}

} // namespace Applications
