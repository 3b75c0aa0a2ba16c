/*
 * Scores the applications of one server exam and turns each into a result row for the organizer's
 * listings and statistics. The constructor reads the exam header and builds one TResultScorer from
 * ScoringProject, which is the exam's project with the answer keys stored at publishing. ForEach
 * streams the backend's result records through VisitRow. VisitRow installs each record's answers
 * into that one shared scorer, fills its tree's result header and hands the row to the caller.
 * AnalyseResults reads the scorer from inside that callback. ScoredResult scores a single stored
 * application with a scorer of its own.
 */
#include "ExamResults.h"

#include "AdminFiles.h"
#include "DateTimeText.h"
#include "OrganizerBackend.h"
#include "PollarisError.h"
#include "ProjectHash.h"

// Hours are neither wrapped at 24 nor padded, while minutes and seconds take two digits. For 3909
// seconds: 3909/3600 = 1, 3909/60 % 60 = 5, 3909 % 60 = 9, giving "1:05:09". A negative count
// would give negative fields, so VisitRow clamps the taken time at zero before calling this.
QString ResultDurationText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TExamResults::TExamResults(IOrganizerBackend& backend, qint64 exam, const QString& projectFile,
                           bool all)
    : fBackend(backend), fExam(exam), fAll(all)
{
    // Duration and grace are kept in seconds for VisitRow's in-time test. For example, a 3600 s
    // exam with 300 s grace gives a limit of 3900 s; only a longer run gets the committed-in-time
    // note.
    const TExamHeader header = backend.ExamHeader(exam);
    fDuration = header.DurationSeconds;
    fOrganizerLogin = header.OrganizerLogin;
    fTitle = header.Title;
    fGrace = header.GraceSeconds;

    // The exam's project as the stations got it (or the named file, checked against it) with
    // the organizer's keys: scores count only against the project the stations were given.
    const TScoringProject project = ScoringProject(backend, exam, projectFile);
    // The scorer is made once and reused for every record ForEach visits, so its tree holds
    // whichever record was installed last.
    fScorer = std::make_unique<TResultScorer>(project);
}

TExamResults::~TExamResults() = default;

void TExamResults::ForEach(const std::function<void(const TResultRow& row)>& visit)
{
    // The tree reference is taken once, outside the callback. The scorer outlives every record,
    // and each VisitRow call reinstalls answers into this same tree.
    TExamTreeBase& tree = fScorer->Tree();
    fBackend.ForEachResult(fExam, fAll,
                           [&](const TResultRecord& record) { VisitRow(record, tree, visit); });
}

void TExamResults::VisitRow(const TResultRecord& record, TExamTreeBase& tree,
                            const std::function<void(const TResultRow& row)>& visit)
{
    // The row is built in a fixed order: copied fields, the taken time, the late, acceptance and
    // signal notes, then scoring. Annulled or empty-answer records return early with Outcome left
    // at roNotScored. A scoring error becomes roFailed with its reason placed first among the
    // notes. On each of these paths visit is called once.
    TResultRow row;
    row.ID = record.ID;
    row.Initials = record.Initials;
    row.Number = record.Number;
    row.State = record.State;
    row.Accepted = record.Accepted;
    row.Start = record.Start;
    row.Finish = record.Finish;

    // Taken stays "-" and seconds stays -1 unless both times are stored. A finish before the start
    // gives a negative secsTo, shown as 0:00:00 by the clamp. The seconds variable itself keeps
    // the raw value for the late comparison below.
    row.Taken = QStringLiteral("-");
    qint64 seconds = -1;
    if (row.Start.isValid() && row.Finish.isValid()) {
        seconds = row.Start.secsTo(row.Finish);
        row.Taken = ResultDurationText(qMax<qint64>(seconds, 0));
    }
    // Why a row is late, for the organizer: the server's mark, else the longer of the stored
    // times and the server's own stamps.
    const qint64 served = record.ServerSeconds;
    // longest is the larger of the server's count and the stored run. For example, a stored run of
    // 3500 s against 3720 s seen by the server gives 3720, and the note then says "the server saw"
    // because served > seconds. With a time missing, seconds is -1, so served wins.
    const qint64 longest = qMax(served, seconds);
    row.Late = record.Late;
    // The first matching case wins. The cases are: late with the server's mark; late without it;
    // or not late but past duration plus grace with a commitment, which is noted as in time rather
    // than late.
    if (row.Late && record.LateMarked)
        row.Notes << QStringLiteral("LATE: stored %1 after the start, after the exam's %2 "
                                    "and its grace")
                         .arg(ResultDurationText(longest), ResultDurationText(fDuration));
    else if (row.Late)
        row.Notes << QStringLiteral("LATE: %1 %2 for the exam's %3")
                         .arg(served > seconds ? QStringLiteral("the server saw")
                                               : QStringLiteral("finished after"),
                              ResultDurationText(longest), ResultDurationText(fDuration));
    else if (longest > fDuration + fGrace && record.Committed)
        row.Notes << QStringLiteral("in time by the answers it committed to before the "
                                    "deadline, stored %1 after the start")
                         .arg(ResultDurationText(longest));
    if (fAll && !row.Accepted)
        row.Notes << QStringLiteral("not accepted");
    row.Signals = record.Signals;
    const QStringList signalLines = row.Signals.Describe();
    // An empty description adds no note; otherwise all its lines go into a single note.
    if (!signalLines.isEmpty())
        row.Notes << QStringLiteral("signals: ") + signalLines.join(QStringLiteral(", "));

    if (record.Annulled || record.Answers.isEmpty()) {
        // prepend puts the reason before any late or signal note, so the first note tells why the
        // row has no score.
        row.Notes.prepend(record.Annulled ? QStringLiteral("annulled")
                                          : QStringLiteral("no answers"));
        visit(row);
        return;
    }
    try {
        const TInstalledRecord installed = fScorer->Install(record.Answers);
        // A nonzero ResumedEntries count adds a note with that count.
        if (installed.ResumedEntries > 0)
            row.Notes << QStringLiteral("read on past %1 GUID(s) beginning with 00")
                             .arg(installed.ResumedEntries);
        // Outcome becomes roScored only after Install returns, so a throw leaves it to the
        // catches. Every scored row then overwrites all four header fields of the shared tree, so
        // a visitor reading the tree sees this row's organizer, initials and times.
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
    // The title and the take-late flag are copied into source before any row is visited. Late
    // counts scored late rows even when they are not taken in. The analysis adds the scorer inside
    // the callback, the only moment it holds this row's answers. Annulled and empty rows count
    // nowhere. For example, one in-time row, one scored late row and one failed row, with late
    // rows not taken, give Late 1, Failed 1 and one analysed row.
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

TScoringProject ScoringProject(IOrganizerBackend& backend, qint64 exam, const QString& projectFile)
{
    // Without projectFile, the published project is used as is and no hash check runs here. With a
    // file whose fingerprint differs from the publication's, the file is reread as a project with
    // its answer keys split off, and the result must then match or CheckProjectHash rejects it. In
    // either case the keys come from the publication, never from the file.
    TScoringProject project;
    project.Packed =
        projectFile.isEmpty() ? backend.PublishedProject(exam) : ReadInputFile(projectFile);
    const TPublication publication = backend.Publication(exam);
    // The published file itself, or the organizer's own project it was made of: published
    // without its keys, that one packs to the same bytes once they are taken out.
    if (!projectFile.isEmpty()) {
        if (ProjectHashText(project.Packed) != publication.Hash)
            project.Packed = ReadFileAs(ExamProjectFile, projectFile, [](const QByteArray& bytes) {
                return SplitAnswerKeys(bytes).Packed;
            });
        CheckProjectHash(project.Packed, publication.Hash);
    }
    // Null stored keys leave project.Keys at its default. Damaged JSON is rethrown with the exam
    // number and advice to publish again.
    if (!publication.AnswerKeys.isNull()) {
        try {
            project.Keys = TAnswerKeys::FromJson(publication.AnswerKeys.toString().toUtf8());
        } catch (const EPollarisError& error) {
            throw EPollarisError(QStringLiteral("The stored answer keys of exam %1 are damaged: "
                                                "%2; publish the exam again")
                                     .arg(exam)
                                     .arg(error.message()));
        }
    }
    return project;
}

std::unique_ptr<TResultScorer> ScoredResult(IOrganizerBackend& backend,
                                            const TScoringProject& project, qint64 application)
{
    // Only state "f", not annulled and with stored answers, passes; every other case raises the
    // same message. Unlike VisitRow, Install errors here reach the caller. Each call makes a new
    // scorer, so no TExamResults scorer is touched.
    const TStoredResult stored = backend.StoredResult(application);
    if (stored.State != u"f" || stored.Annulled || stored.Answers.isNull())
        throw EPollarisError(QStringLiteral("Application %1 has no result").arg(application));
    auto scorer = std::make_unique<TResultScorer>(project);
    scorer->Install(stored.Answers);
    TResultHeader& header = scorer->Tree().ResultHeader();
    header.Organizer = stored.OrganizerLogin;
    header.Examiner = stored.Initials;
    header.StartDateTime = stored.Start.isValid() ? DateTimeToValue(stored.Start) : 0;
    header.FinishDateTime = stored.Finish.isValid() ? DateTimeToValue(stored.Finish) : 0;
    return scorer;
}
