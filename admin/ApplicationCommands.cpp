// pollaris-admin applications list, accept, decline, results: the organizer's side of the
// examinees' applications.

#include "AdminCommand.h"
#include "Applications.h"
#include "AdminFiles.h"
#include "ExamTree.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "ServerAccess.h"

#include <QSqlError>

namespace {

const QString ExamFolder = QStringLiteral("QZ_EXAMS");

QString TimeText(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("-")
                          : value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int RunApplicationsList(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 exam = TakeId(args, "--exam");
    const QString state = TakeOption(args, "--state");
    if (!args.isEmpty())
        throw EUsageError();
    // An empty table for a mistyped exam number would read as "nobody applied".
    QSqlQuery known = servers.Run("select count(*) from QZ_Exams where ID = ?", {exam});
    if (!known.next() || known.value(0).toLongLong() == 0)
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    // Without --state every application is listed; the option's absent value would reach the
    // server as NULL, so the condition is only there when a state is asked for.
    QString statement = "select e.ID, e.SID, e.State, e.Accepted, s.GID, s.Identity, s.Initials, "
                        "s.Tel, e.StartDateTime, e.FinishDateTime "
                        "from QZ_Examiners e join QZ_Students s on s.ID = e.SID where e.EID = ?";
    QVariantList values{exam};
    if (!state.isEmpty()) {
        statement += " and e.State = ?";
        values << state;
    }
    QSqlQuery query = servers.Run(statement + " order by e.ID", values);
    out << "ID\tStudent\tState\tAccepted\tGroup\tNumber\tInitials\tPhone\tStart\tFinish\n";
    while (query.next()) {
        out << query.value(0).toLongLong() << '\t' << query.value(1).toLongLong() << '\t'
            << ConsoleField(query.value(2).toString()) << '\t'
            << (query.value(3).toBool() ? "yes" : "no") << '\t' << query.value(4).toLongLong()
            << '\t' << ConsoleField(query.value(5).toString()) << '\t'
            << ConsoleField(query.value(6).toString()) << '\t'
            << ConsoleField(query.value(7).toString()) << '\t'
            << TimeText(query.value(8)) << '\t'
            // The application carries a provisional finish time; only a finished one is real.
            << TimeText(query.value(2).toString() == "f" ? query.value(9) : QVariant()) << '\n';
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

int RunResults(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const QString projectFile = TakeOption(args, "--project");
    if (args.size() != 1)
        throw EUsageError();
    const qint64 exam = ParseId(args.first());
    QSqlQuery owner = servers.Run("select CID from QZ_Exams where ID = ?", {exam});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    const qint64 organizer = owner.value(0).toLongLong();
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

    QSqlQuery records =
        servers.Run("select e.ID, s.Initials, s.Identity, e.State, e.Annulled, e.Answers "
                    "from QZ_Examiners e join QZ_Students s on s.ID = e.SID "
                    "where e.EID = ? order by e.ID",
                    {exam});
    out << "ID\tInitials\tNumber\tState\tScore\tMaxScore\tCorrect\tQuestions\n";
    ExaminerMode = true;
    while (records.next()) {
        out << records.value(0).toLongLong() << '\t' << ConsoleField(records.value(1).toString())
            << '\t' << ConsoleField(records.value(2).toString()) << '\t'
            << ConsoleField(records.value(3).toString()) << '\t';
        const QByteArray answers = records.value(5).toByteArray();
        if (records.value(4).toBool() || answers.isEmpty()) {
            out << (records.value(4).toBool() ? "annulled" : "-") << "\t-\t-\t-\n";
            continue;
        }
        // A fresh tree per record, so no answer of one examinee stays for the next.
        TExamTreeBase tree(false);
        tree.LoadFromStreamZip(project);
        tree.MakeAnswerable();
        const TAnswerRecord record = LoadAnswerRecord(answers);
        CheckAnswerRecordWhole(record);
        tree.InstallCompactAnswers(record.Answers);
        out << tree.Score() << '\t' << tree.MaxScore() << '\t' << tree.CorrectCount() << '\t'
            << tree.DocumentCount() << '\n';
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
    {"results", "--vault V [--project FILE] EXAM_ID",
     "score every stored answer record of an exam against its project (downloaded from the "
     "file store unless FILE is given)",
     &RunResults}};

} // namespace
