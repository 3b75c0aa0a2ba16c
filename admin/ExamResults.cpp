#include "ExamResults.h"

#include "Applications.h"
#include "DateTimeText.h"
#include "PollarisError.h"
#include "ServerAccess.h"

#include <QSqlQuery>

QString ResultDurationText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TExamResults::TExamResults(TAdminServers& servers, qint64 exam, const QString& projectFile,
                           bool all)
    : fServers(servers), fExam(exam), fAll(all)
{
    QSqlQuery owner = servers.Run("select x.Duration, c.Login, x.Exam, x.GraceSeconds "
                                  "from QZ_Exams x join QZ_Clients c on c.ID = x.CID "
                                  "where x.ID = ?",
                                  {exam});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    fDuration = owner.value(0).toLongLong();
    fOrganizerLogin = owner.value(1).toString();
    fTitle = owner.value(2).toString();
    fGrace = owner.value(3).toLongLong();
    owner = QSqlQuery();

    // The exam's project as the stations got it (or the named file, checked against it) with
    // the organizer's keys: scores count only against the project the stations were given.
    const TScoringProject project = Applications::ScoringProject(servers, exam, projectFile);
    fScorer = std::make_unique<TResultScorer>(project);
}

TExamResults::~TExamResults() = default;

void TExamResults::ForEach(const std::function<void(const TResultRow& row)>& visit)
{
    QString statement = "select e.ID, s.Initials, s.Identity, e.State, e.Accepted, e.Annulled, "
                        "e.StartDateTime, e.FinishDateTime, e.Answers, "
                        "timestampdiff(second, e.ServerStartDateTime, e.ServerFinishDateTime), "
                        "e.Signals, e.Late, e.Commitment is not null, " +
                        QString::fromLatin1(Applications::LateColumn) +
                        " from QZ_Examiners e join QZ_Students s on s.ID = e.SID "
                        "join QZ_Exams x on x.ID = e.EID where e.EID = ?";
    if (!fAll)
        statement += " and e.State = 'f' and e.Accepted = 1 and e.Annulled = 0";
    // A page of applications at a time, each page after the last one's ID: the memory stays
    // that of one page however many examinees the exam had.
    statement += " and e.ID > ? order by e.ID limit " + QString::number(ResultPageRows);
    TExamTreeBase& tree = fScorer->Tree();
    qint64 after = 0;
    for (;;) {
        QSqlQuery records = fServers.Run(statement, {fExam, after});
        int rows = 0;
        while (records.next()) {
            ++rows;
            after = records.value(0).toLongLong();
            VisitRow(records, tree, visit);
        }
        if (rows < ResultPageRows)
            break;
    }
}

void TExamResults::VisitRow(const QSqlQuery& records, TExamTreeBase& tree,
                            const std::function<void(const TResultRow& row)>& visit)
{
    TResultRow row;
    row.ID = records.value(0).toLongLong();
    row.Initials = records.value(1).toString();
    row.Number = records.value(2).toString();
    row.State = records.value(3).toString();
    row.Accepted = records.value(4).toBool();
    const bool annulled = records.value(5).toBool();
    if (!records.value(6).isNull())
        row.Start = records.value(6).toDateTime();
    if (!records.value(7).isNull())
        row.Finish = records.value(7).toDateTime();
    const QByteArray answers = records.value(8).toByteArray();

    row.Taken = QStringLiteral("-");
    qint64 seconds = -1;
    if (row.Start.isValid() && row.Finish.isValid()) {
        seconds = row.Start.secsTo(row.Finish);
        row.Taken = ResultDurationText(qMax<qint64>(seconds, 0));
    }
    // Why a row is late, for the organizer: the server's mark, else the longer of the stored
    // times and the server's own stamps.
    const qint64 served = records.value(9).isNull() ? -1 : records.value(9).toLongLong();
    const qint64 longest = qMax(served, seconds);
    row.Late = records.value(13).toBool();
    if (row.Late && !records.value(11).isNull())
        row.Notes << QStringLiteral("LATE: stored %1 after the start, after the exam's %2 "
                                    "and its grace")
                         .arg(ResultDurationText(longest), ResultDurationText(fDuration));
    else if (row.Late)
        row.Notes << QStringLiteral("LATE: %1 %2 for the exam's %3")
                         .arg(served > seconds ? QStringLiteral("the server saw")
                                               : QStringLiteral("finished after"),
                              ResultDurationText(longest), ResultDurationText(fDuration));
    else if (longest > fDuration + fGrace && records.value(12).toBool())
        row.Notes << QStringLiteral("in time by the answers it committed to before the "
                                    "deadline, stored %1 after the start")
                         .arg(ResultDurationText(longest));
    if (fAll && !row.Accepted)
        row.Notes << QStringLiteral("not accepted");
    row.Signals = Applications::SignalsFromColumn(records.value(10));
    const QStringList signalLines = row.Signals.Describe();
    if (!signalLines.isEmpty())
        row.Notes << QStringLiteral("signals: ") + signalLines.join(QStringLiteral(", "));

    if (annulled || answers.isEmpty()) {
        row.Notes.prepend(annulled ? QStringLiteral("annulled") : QStringLiteral("no answers"));
        visit(row);
        return;
    }
    try {
        const TInstalledRecord record = fScorer->Install(answers);
        if (record.ResumedEntries > 0)
            row.Notes << QStringLiteral("read on past %1 GUID(s) beginning with 00")
                             .arg(record.ResumedEntries);
        row.Outcome = TResultRow::roScored;
        TResultHeader& header = tree.ResultHeader();
        header.Organizer = fOrganizerLogin;
        header.Examiner = row.Initials;
        header.StartDateTime = row.Start.isValid() ? DateTimeToValue(row.Start) : 0;
        header.FinishDateTime = row.Finish.isValid() ? DateTimeToValue(row.Finish) : 0;
    } catch (const EPollarisError& e) {
        // One bad record is reported on its own row; the others are still scored.
        row.Outcome = TResultRow::roFailed;
        row.Notes.prepend(QStringLiteral("FAILED: ") + e.message());
    } catch (const std::bad_alloc&) {
        row.Outcome = TResultRow::roFailed;
        row.Notes.prepend(QStringLiteral("FAILED: out of memory"));
    }
    visit(row);
}

TExamStats AnalyseResults(TExamResults& results, TStatsSource& source)
{
    TItemAnalysis analysis;
    source.Title = results.Title();
    source.LateTaken = results.TakeLate();
    results.ForEach([&](const TResultRow& row) {
        if (row.Outcome == TResultRow::roScored)
            source.Late += row.Late;
        if (results.Counts(row))
            analysis.Add(results.Scorer());
        else if (row.Outcome == TResultRow::roFailed)
            ++source.Failed;
    });
    return analysis.Result();
}
