// pollaris-admin applications list, accept, decline, results: the organizer's side of the
// examinees' applications.

#include "AdminCommand.h"
#include "AdminFiles.h"
#include "AnswerReceipt.h"
#include "CsvTable.h"
#include "ExamResults.h"
#include "ExamTree.h"
#include "PollarisError.h"
#include "ResultJson.h"
#include "ResultScorer.h"
#include "ServerAccess.h"

namespace {

// Invalid times, such as the finish of an unfinished application, print as "-" so a console column
// is never empty.
QString TimeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : QStringLiteral("-");
}

int RunApplicationsList(const QStringList& arguments, QTextStream& out)
{
    // A copy, because TakeId, TakeOption and TakeFlag remove what they consume and the leftover
    // check below needs the shrunken list.
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 exam = TakeId(args, "--exam");
    const QString state = TakeOption(args, "--state");
    // Any argument still left is unknown or misplaced, and is a usage error rather than ignored.
    if (!args.isEmpty())
        throw EUsageError();
    // Ten tab-separated columns, matching the ten values written for each application below.
    out << "ID\tStudent\tState\tAccepted\tGroup\tNumber\tInitials\tPhone\tStart\tFinish\n";
    IOrganizerBackend& backend = servers.Backend();
    for (const TApplication& a : backend.Applications(exam, state)) {
        // Text from the database goes through ConsoleField so an embedded tab, line feed or escape
        // sequence cannot add a column, forge a row or reach the terminal; numbers and fixed words
        // need no escaping.
        out << a.ID << '\t' << a.SID << '\t' << ConsoleField(QString(ApplicationStateLetter(a.State))) << '\t'
            << (a.Accepted ? "yes" : "no") << '\t' << a.GID << '\t' << ConsoleField(a.Identity)
            << '\t' << ConsoleField(a.Initials) << '\t' << ConsoleField(a.Phone) << '\t'
            << TimeText(a.Start) << '\t' << TimeText(a.Finish) << '\n';
    }
    // Stations refused for guessing numbers cannot apply for a while: said beside the table,
    // oldest first.
    const QList<TGuessRefusal> refusals = backend.GuessRefusals(exam);
    // GuessRefusals lists the newest first, so walking it backwards prints the oldest first;
    // refusals that are already over are skipped.
    for (auto refusal = refusals.crbegin(); refusal != refusals.crend(); ++refusal)
        if (refusal->Current)
            QTextStream(stderr) << "refused for guessing numbers until " << TimeText(refusal->Until)
                                << ": " << ConsoleField(refusal->Address)
                                << " (see applications refusals)\n";
    return 0;
}

// The station addresses the server refused after too many wrong ticket or work numbers, newest
// first: who tried, for which exam (0: the organizer's work numbers), when, and how many checks
// and applications were turned away.
int RunApplicationsRefusals(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 exam = TakeId(args, "--exam");
    if (!args.isEmpty())
        throw EUsageError();
    out << "Address\tNumbers\tFrom\tUntil\tRefused\tNow\n";
    // Exam 0 marks a refusal for the organizer's work numbers and any other exam one for its
    // ticket numbers; Current tells a refusal still in force from one that has ended.
    for (const TGuessRefusal& refusal : servers.Backend().GuessRefusals(exam))
        out << ConsoleField(refusal.Address) << '\t'
            << (refusal.Exam == 0 ? "work numbers" : "tickets") << '\t' << TimeText(refusal.From)
            << '\t' << TimeText(refusal.Until) << '\t' << refusal.Refused << '\t'
            << (refusal.Current ? "refused" : "over") << '\n';
    return 0;
}

int RunAccept(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    // Exactly one argument, the application ID, must remain.
    if (args.size() != 1)
        throw EUsageError();
    const qint64 examiner = ParseId(args.first());
    servers.Backend().Accept(examiner);
    // Printed only after Accept returns; a failure is thrown and ends the command before this
    // line.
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
    servers.Backend().Decline(examiner);
    out << "declined " << examiner << '\n';
    return 0;
}

// results --verify: an examinee's receipt against the stored row. Status 0 when it matches.
int VerifyReceipt(IOrganizerBackend& backend, const QString& text, QTextStream& out)
{
    QTextStream err(stderr);
    // Parse yields nothing for text not shaped like a receipt; that is an input error, so the
    // command ends with status 1 and the message rather than a NO MATCH line.
    const std::optional<TAnswerReceipt> receipt = TAnswerReceipt::Parse(text);
    if (!receipt)
        throw EAdminInputError(
            QStringLiteral("\"%1\" is not a receipt: it reads like 57-3F2A9C1D7B04E6F1-"
                           "20261213T140509 (application, fingerprint, the server's finish)")
                .arg(ConsoleField(text)));
    const std::optional<TStoredReceipt> row = backend.Receipt(receipt->Application);
    const QString id = QString::number(receipt->Application);
    // An ID that no application carries cannot match; the verdict goes to standard error with
    // status 1.
    if (!row) {
        err << "NO MATCH: there is no application " << id << '\n';
        return 1;
    }
    // Only a finished, not annulled application with a stored answer fingerprint can be checked;
    // otherwise the reason given is "annulled" or the state letter.
    if (row->State != u"f" || row->Annulled || row->AnswersSha256.isEmpty()) {
        err << "NO MATCH: application " << id << " has no stored answers ("
            << (row->Annulled ? QStringLiteral("annulled")
                              : QStringLiteral("state ") + ConsoleField(row->State))
            << ")\n";
        return 1;
    }
    const QString sha256 = row->AnswersSha256;
    const QString finish = row->Finish;
    const QString whose = QStringLiteral("application %1 (%2, exam %3)")
                              .arg(id, ConsoleField(row->Initials), QString::number(row->Exam));
    // Matches is given both the stored fingerprint and the server's finish; a MATCH goes to
    // standard output with status 0, and a mismatch prints both sides on standard error with
    // status 1.
    if (receipt->Matches(sha256, finish)) {
        out << "MATCH: " << whose << " stored these answers at " << finish
            << " by the server's clock; SHA-256 " << sha256 << '\n';
        return 0;
    }
    err << "NO MATCH: " << whose << " stored answers with SHA-256 " << sha256 << " at " << finish
        << "; the receipt says " << receipt->Fingerprint << "... at " << receipt->Finish << '\n';
    return 1;
}

int RunResults(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    // --verify is taken first; when present the command only verifies, and any argument still
    // left, including an exam ID or a results option, is a usage error.
    const QString receipt = TakeOption(args, "--verify");
    if (!receipt.isEmpty()) {
        if (!args.isEmpty())
            throw EUsageError();
        return VerifyReceipt(servers.Backend(), receipt, out);
    }
    const QString projectFile = TakeOption(args, "--project");
    const QString jsonFile = TakeOption(args, "--json");
    const QString csvFile = TakeOption(args, "--csv");
    const bool all = TakeFlag(args, "--all");
    const bool late = TakeFlag(args, "--late");
    // After the options, exactly the exam ID must remain.
    if (args.size() != 1)
        throw EUsageError();
    const qint64 exam = ParseId(args.first());
    TExamResults results(servers.Backend(), exam, projectFile, all);
    // Set before ForEach; inside it, Counts decides for each scored row whether it goes into the
    // JSON file.
    results.SetTakeLate(late);
    TResultScorer& scorer = results.Scorer();

    // The console table and the CSV table carry the same twelve columns in the same order.
    out << "ID\tInitials\tNumber\tState\tStart\tFinish\tDuration\tScore\tMaxScore\tCorrect\t"
           "Questions\tNote\n";
    QStringList jsonRecords;
    TCsvTable csv;
    for (const char* title : {"ID", "Initials", "Number", "State", "Start", "Finish", "Duration",
                              "Score", "MaxScore", "Correct", "Questions", "Note"})
        csv.Text(QString::fromLatin1(title));
    csv.EndRow();
    int failed = 0;
    int rows = 0;
    int lateLeftOut = 0;
    // The scorer is read inside the callback and only for rows whose Outcome is roScored; other
    // rows get "-" on the console and empty cells in the CSV, so each row keeps twelve columns.
    results.ForEach([&](const TResultRow& row) {
        ++rows;
        // The CSV writes IDs and scores as numbers and leaves an invalid time or a "-" duration as
        // an empty cell, where the console prints "-".
        csv.Number(double(row.ID))
            .Text(row.Initials)
            .Text(row.Number)
            .Text(row.State)
            .Text(row.Start.isValid() ? TimeText(row.Start) : QString())
            .Text(row.Finish.isValid() ? TimeText(row.Finish) : QString())
            .Text(row.Taken == u"-" ? QString() : row.Taken);
        if (row.Outcome == TResultRow::roScored)
            csv.Number(scorer.Score())
                .Number(scorer.MaxScore())
                .Number(scorer.CorrectCount())
                .Number(scorer.QuestionCount());
        else
            csv.Empty().Empty().Empty().Empty();
        // Several notes share one cell, joined with "; "; an empty list gives an empty cell.
        csv.Text(row.Notes.join(QStringLiteral("; ")));
        csv.EndRow();
        out << row.ID << '\t' << ConsoleField(row.Initials) << '\t' << ConsoleField(row.Number)
            << '\t' << ConsoleField(row.State) << '\t' << TimeText(row.Start) << '\t'
            << TimeText(row.Finish) << '\t' << row.Taken << '\t';
        if (row.Outcome == TResultRow::roScored) {
            out << scorer.Score() << '\t' << scorer.MaxScore() << '\t' << scorer.CorrectCount()
                << '\t' << scorer.QuestionCount() << '\t';
            // Records are numbered from 1 in the order they enter the file, so a row left out
            // takes no number: if the second scored row is left out, the third gets number 2.
            if (!jsonFile.isEmpty() && results.Counts(row))
                jsonRecords << ResultRecordJson(scorer.Tree(), int(jsonRecords.size()) + 1);
            // A scored row that Counts rejects is tallied whether or not --json was given; the
            // tally is reported only when it was.
            lateLeftOut += !results.Counts(row);
        } else {
            out << "-\t-\t-\t-\t";
        }
        // Only roFailed rows count as failures; a row shown without a score for another outcome
        // does not change the status.
        failed += row.Outcome == TResultRow::roFailed;
        // An empty note is "-", so every row has all its columns.
        out << (row.Notes.isEmpty() ? QStringLiteral("-")
                                    : ConsoleField(row.Notes.join(QStringLiteral("; "))))
            << '\n';
    });
    if (!jsonFile.isEmpty()) {
        // The JSON and CSV files are written after every row has been visited, and are still
        // written when some rows failed.
        WriteResultJSONRecords(jsonFile, jsonRecords);
        if (lateLeftOut > 0)
            QTextStream(stderr) << lateLeftOut << " late result(s) left out of " << jsonFile
                                << " (the rows marked LATE): --late takes them in\n";
    }
    if (!csvFile.isEmpty())
        WriteFileAtomically(csvFile, csv.Bytes());
    // Failures are reported after the files are written, for example "2 of 10 answer records could
    // not be scored", and make the status 1.
    if (failed > 0) {
        QTextStream(stderr) << failed << " of " << rows
                            << " answer records could not be scored: see the rows marked FAILED\n";
        return 1;
    }
    return 0;
}

// Each registration object adds its command to the registry during static initialization; the
// usage and summary strings become the help text.
const TAdminCommandRegistration applicationsList{
    {"applications list", "--vault V --exam ID [--state LETTER]",
     "list the applications to an exam with their state and acceptance; addresses refused for "
     "guessing numbers just now are named on standard error",
     &RunApplicationsList}};
const TAdminCommandRegistration applicationsRefusals{
    {"applications refusals", "--vault V --exam ID",
     "list the station addresses refused for a while after five wrong ticket numbers for the "
     "exam, or five wrong work numbers of its organizer, within a minute: when, until when and "
     "how many tries were turned away",
     &RunApplicationsRefusals}};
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
    {"results",
     "--vault V [--project FILE] [--all] [--late] [--json F] [--csv F] EXAM_ID | "
     "--vault V --verify RECEIPT",
     "score the finished, accepted answer records of an exam against its project (downloaded "
     "from the file store unless FILE is given); --all shows every application with its state; "
     "--json writes every result as one record of the station's JSON result file; --csv writes the "
     "rows as a spreadsheet (RFC 4180, UTF-8 with a byte order mark); a record "
     "that cannot be scored is reported on its row and the command ends with status 1. A finish "
     "after the deadline (start + duration + the exam's grace, by the server's clock) is marked "
     "LATE with its score and left out of --json unless --late takes late finishes in. "
     "--verify checks an examinee's receipt (as the result card shows it) against the stored "
     "answers: status 0 when it matches",
     &RunResults}};

} // namespace
