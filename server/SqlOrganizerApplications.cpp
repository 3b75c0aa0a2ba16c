// The organizer's backend: the applications, their acts and their stored results.
#include "PollarisError.h"
#include "SqlOrganizerBackend.h"

namespace {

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

} // namespace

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
        const QSqlQuery removed =
            Run("delete from QZ_Examiners where ID = ? and State <> 'f' and Annulled = 0",
                {application});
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
    QSqlQuery query =
        Run("select e.State, e.Annulled, e.Answers, e.StartDateTime, e.FinishDateTime, s.Initials, "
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
    QSqlQuery row =
        Run("select sha2(e.Answers, 256), date_format(e.FinishDateTime, '%Y-%m-%d %H:%i:%s'), "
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
