// pollaris-admin applications list, accept, decline, results: the organizer's side of the
// examinees' applications.

#include "AdminCommand.h"
#include "AdminFiles.h"
#include "Applications.h"
#include "DateTimeText.h"
#include "ExamTree.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "ResultJson.h"
#include "ResultScorer.h"
#include "ServerAccess.h"

#include <QSqlError>

namespace {

const QString ExamFolder = QStringLiteral("QZ_EXAMS");

QString TimeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : QStringLiteral("-");
}

int RunApplicationsList(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 exam = TakeId(args, "--exam");
    const QString state = TakeOption(args, "--state");
    if (!args.isEmpty())
        throw EUsageError();
    out << "ID\tStudent\tState\tAccepted\tGroup\tNumber\tInitials\tPhone\tStart\tFinish\n";
    for (const TApplication& a : Applications::List(servers, exam, state)) {
        out << a.ID << '\t' << a.SID << '\t' << ConsoleField(QString(a.State)) << '\t'
            << (a.Accepted ? "yes" : "no") << '\t' << a.GID << '\t' << ConsoleField(a.Identity)
            << '\t' << ConsoleField(a.Initials) << '\t' << ConsoleField(a.Phone) << '\t'
            << TimeText(a.Start) << '\t' << TimeText(a.Finish) << '\n';
    }
    return 0;
}

int RunAccept(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    if (args.size() != 1)
        throw EUsageError();
    const qint64 examiner = ParseId(args.first());
    servers.Run("update QZ_Examiners set Accepted = 1 where ID = ?", {examiner});
    // An update that changed nothing may mean an accepted record or none at all.
    QSqlQuery exists = servers.Run("select count(*) from QZ_Examiners where ID = ?", {examiner});
    if (!exists.next() || exists.value(0).toInt() == 0)
        throw EPollarisError(QStringLiteral("There is no application %1").arg(examiner));
    out << "accepted " << examiner << '\n';
    return 0;
}

int RunDecline(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    if (args.size() != 1)
        throw EUsageError();
    const qint64 examiner = ParseId(args.first());
    // The station sees a declined application as a deleted record; a ticket examinee's
    // student record goes with it, a group student stays.
    Applications::Decline(servers, examiner);
    out << "declined " << examiner << '\n';
    return 0;
}

// A finish later than start + duration by more than this is marked: the station's clock and
// the upload take a moment.
constexpr qint64 OverrunGraceSeconds = 60;

QString DurationText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// One examinee's row of the report, or the reason it could not be scored.
struct TResultRow
{
    QString Columns;
    QString Note;
    bool Failed = false;
};

int RunResults(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const QString projectFile = TakeOption(args, "--project");
    const QString jsonFile = TakeOption(args, "--json");
    const bool all = TakeFlag(args, "--all");
    if (args.size() != 1)
        throw EUsageError();
    const qint64 exam = ParseId(args.first());
    QSqlQuery owner = servers.Run("select x.CID, x.Duration, c.Login from QZ_Exams x "
                                  "join QZ_Clients c on c.ID = x.CID where x.ID = ?",
                                  {exam});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    const qint64 organizer = owner.value(0).toLongLong();
    const qint64 duration = owner.value(1).toLongLong();
    const QString organizerLogin = owner.value(2).toString();
    owner = QSqlQuery();

    // The exam's project as the stations got it, unless a file is named.
    QByteArray project;
    if (!projectFile.isEmpty()) {
        project = ReadInputFile(projectFile);
    } else {
        const QString file = QStringLiteral("%1_%2").arg(organizer).arg(exam);
        project = servers.Cloud().DownloadStream(ExamFolder, file)->data();
        if (project.isEmpty())
            throw EPollarisError(QStringLiteral("Cannot download %1/%2: %3")
                                     .arg(ExamFolder, file, servers.Cloud().LastError()));
    }
    // Scores count only against the project the stations were given.
    CheckProjectHash(project, servers.Data().GetExamProjectHash(exam));
    TResultScorer scorer(project);
    TExamTreeBase& tree = scorer.Tree();

    // By default only the results: finished, accepted and not annulled.
    QString statement = "select e.ID, s.Initials, s.Identity, e.State, e.Accepted, e.Annulled, "
                        "e.StartDateTime, e.FinishDateTime, e.Answers, "
                        "timestampdiff(second, e.ServerStartDateTime, e.ServerFinishDateTime), "
                        "e.Signals "
                        "from QZ_Examiners e join QZ_Students s on s.ID = e.SID where e.EID = ?";
    if (!all)
        statement += " and e.State = 'f' and e.Accepted = 1 and e.Annulled = 0";
    QSqlQuery records = servers.Run(statement + " order by e.ID", {exam});

    out << "ID\tInitials\tNumber\tState\tStart\tFinish\tDuration\tScore\tMaxScore\tCorrect\t"
           "Questions\tNote\n";
    QStringList jsonRecords;
    int failed = 0;
    int rows = 0;
    // An empty note is "-", so every row has all its columns.
    const auto noteText = [](const QStringList& notes) {
        return notes.isEmpty() ? QStringLiteral("-")
                               : ConsoleField(notes.join(QStringLiteral("; ")));
    };
    while (records.next()) {
        const qint64 id = records.value(0).toLongLong();
        const QString initials = records.value(1).toString();
        const QString state = records.value(3).toString();
        const bool accepted = records.value(4).toBool();
        const bool annulled = records.value(5).toBool();
        const QDateTime start = records.value(6).toDateTime();
        const QDateTime finish = records.value(7).toDateTime();
        const QByteArray answers = records.value(8).toByteArray();
        ++rows;

        QStringList notes;
        QString taken = QStringLiteral("-");
        bool overran = false;
        if (!records.value(6).isNull() && !records.value(7).isNull()) {
            const qint64 seconds = start.secsTo(finish);
            taken = DurationText(qMax<qint64>(seconds, 0));
            overran = seconds > duration + OverrunGraceSeconds;
            if (overran)
                notes << QStringLiteral("OVERRUN: finished %1 after the exam's %2")
                             .arg(DurationText(seconds), DurationText(duration));
        }
        // The station's times are its own word; the server stamped the start and the finish
        // itself, and a run it saw last longer overran whatever the station says.
        if (!overran && !records.value(9).isNull()) {
            const qint64 served = records.value(9).toLongLong();
            if (served > duration + OverrunGraceSeconds)
                notes << QStringLiteral("OVERRUN: the server saw %1 for the exam's %2")
                             .arg(DurationText(served), DurationText(duration));
        }
        if (all && !accepted)
            notes << QStringLiteral("not accepted");
        const QStringList signalLines = Applications::SignalsFromColumn(records.value(10)).Describe();
        if (!signalLines.isEmpty())
            notes << QStringLiteral("signals: ") + signalLines.join(QStringLiteral(", "));
        out << id << '\t' << ConsoleField(initials) << '\t'
            << ConsoleField(records.value(2).toString()) << '\t' << ConsoleField(state) << '\t'
            << TimeText(records.value(6).toDateTime()) << '\t'
            << TimeText(records.value(7).toDateTime()) << '\t' << taken << '\t';

        if (annulled || answers.isEmpty()) {
            notes.prepend(annulled ? QStringLiteral("annulled") : QStringLiteral("no answers"));
            out << "-\t-\t-\t-\t" << noteText(notes) << '\n';
            continue;
        }
        try {
            const TAnswerRecord record = scorer.Install(answers);
            if (record.ResumedEntries > 0)
                notes << QStringLiteral("read on past %1 GUID(s) beginning with 00")
                             .arg(record.ResumedEntries);
            out << tree.Score() << '\t' << scorer.MaxScore() << '\t' << tree.CorrectCount() << '\t'
                << scorer.QuestionCount() << '\t' << noteText(notes) << '\n';
            if (!jsonFile.isEmpty()) {
                TResultHeader& header = tree.ResultHeader();
                header.Organizer = organizerLogin;
                header.Examiner = initials;
                header.StartDateTime = records.value(6).isNull() ? 0 : DateTimeToValue(start);
                header.FinishDateTime = records.value(7).isNull() ? 0 : DateTimeToValue(finish);
                jsonRecords << ResultRecordJson(tree, int(jsonRecords.size()) + 1);
            }
        } catch (const EPollarisError& e) {
            // One bad record is reported on its own row; the others are still scored.
            ++failed;
            notes.prepend(QStringLiteral("FAILED: ") + e.message());
            out << "-\t-\t-\t-\t" << noteText(notes) << '\n';
        } catch (const std::bad_alloc&) {
            ++failed;
            notes.prepend(QStringLiteral("FAILED: out of memory"));
            out << "-\t-\t-\t-\t" << noteText(notes) << '\n';
        }
    }
    if (!jsonFile.isEmpty())
        WriteResultJSONRecords(jsonFile, jsonRecords);
    if (failed > 0) {
        QTextStream(stderr) << failed << " of " << rows
                            << " answer records could not be scored: see the rows marked FAILED\n";
        return 1;
    }
    return 0;
}

const TAdminCommandRegistration applicationsList{
    {"applications list", "--vault V --exam ID [--state LETTER]",
     "list the applications to an exam with their state and acceptance", &RunApplicationsList}};
const TAdminCommandRegistration accept{
    {"accept", "--vault V APPLICATION_ID",
     "accept an application: the waiting station admits the examinee at its next poll",
     &RunAccept}};
const TAdminCommandRegistration decline{
    {"decline", "--vault V APPLICATION_ID",
     "decline an application not yet finished: its record is deleted and the waiting station "
     "ends (a running exam is ended)",
     &RunDecline}};
const TAdminCommandRegistration results{
    {"results", "--vault V [--project FILE] [--all] [--json F] EXAM_ID",
     "score the finished, accepted answer records of an exam against its project (downloaded "
     "from the file store unless FILE is given); --all shows every application with its state; "
     "--json writes every result as one record of the station's JSON result file; a record "
     "that cannot be scored is reported on its row and the command ends with status 1",
     &RunResults}};

} // namespace
