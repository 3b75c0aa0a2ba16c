// pollaris-admin exam create, exam publish, tickets generate: an organizer's exams, their
// projects on the file store and their tickets.

#include "AdminCommand.h"
#include "AdminFiles.h"
#include "AnswerKeys.h"
#include "ExamCheck.h"
#include "ExamSeal.h"
#include "ExamTree.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "ServerAccess.h"

namespace {

// The findings of the check on a stream, one a line, and how many were errors.
int WriteFindings(const QList<TExamFinding>& findings, QTextStream& stream)
{
    int errors = 0;
    for (const TExamFinding& finding : findings) {
        stream << ConsoleText(FindingLine(finding)) << '\n';
        errors += finding.Error ? 1 : 0;
    }
    return errors;
}

TExamTreeBase& LoadProject(const QString& file, TExamTreeBase& tree)
{
    ReadFileAs(ExamProjectFile, file, [&tree](const QByteArray& bytes) {
        tree.LoadFromStreamZip(bytes);
    });
    return tree;
}

int RunExamCheck(const QStringList& arguments, QTextStream& out)
{
    if (arguments.size() != 1)
        throw EUsageError();
    TExamTreeBase tree(false);
    const QList<TExamFinding> findings = CheckExam(LoadProject(arguments.first(), tree));
    const int errors = WriteFindings(findings, out);
    out << errors << " errors, " << findings.size() - errors << " warnings\n";
    return errors > 0 ? 1 : 0;
}

int RunExamCreate(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 organizer = TakeId(args, "--organizer");
    const QString title = TakeOption(args, "--title");
    const QString key = TakeOption(args, "--key");
    bool minutesOk = false;
    const int minutes = TakeOption(args, "--minutes").toInt(&minutesOk);
    // How long after start + duration a finish still counts as on time; a station's clock and
    // the network's delay at the finish need a little.
    bool graceOk = false;
    const int grace = TakeOption(args, "--grace", QStringLiteral("60")).toInt(&graceOk);
    const bool active = TakeFlag(args, "--active");
    const bool autoResult = TakeFlag(args, "--auto-result");
    if (!args.isEmpty() || title.isEmpty() || !minutesOk || minutes <= 0 || minutes > 100000)
        throw EUsageError();
    if (!graceOk || grace < 0 || grace > 3600)
        throw EPollarisError(QStringLiteral("The grace must be 0 to 3600 seconds"));
    // The station's password box takes exactly eight characters.
    if (key.size() != 8)
        throw EPollarisError(QStringLiteral("The exam password must have 8 characters"));
    const qint64 id = servers.Backend().CreateExam(
        {organizer, title, qint64(minutes) * 60, grace, key, active, autoResult});
    out << id << '\n';
    return 0;
}

// Publishing never leaves the stations without a usable exam (IOrganizerBackend::PublishExam).
int RunExamPublish(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 exam = TakeId(args, "--exam");
    const bool activate = TakeFlag(args, "--activate");
    const bool force = TakeFlag(args, "--force");
    if (args.size() != 1)
        throw EUsageError();
    {
        // What the station would show wrong stops the publishing, unless forced.
        TExamTreeBase tree(false);
        QTextStream err(stderr);
        const int errors = WriteFindings(CheckExam(LoadProject(args.first(), tree)), err);
        if (errors > 0 && !force)
            throw EPollarisError(QStringLiteral("%1 errors in the project (above); the published "
                                                "exam is unchanged. Mend them, or publish "
                                                "anyway with --force")
                                     .arg(errors));
    }
    // Only a project the station can read goes out, and without its answer keys: those wait in
    // the database until each station's own finish.
    const TKeylessProject published =
        ReadFileAs(ExamProjectFile, args.first(),
                   [](const QByteArray& bytes) { return SplitAnswerKeys(bytes); });
    QByteArray packed = published.Packed;

    // The fingerprint is the project's inside the seal: the readers check it after opening.
    const QString hash = ProjectHashText(packed);
    const TSealedExam sealed = SealExam(packed);
    const QString file = servers.Backend().PublishExam(
        exam, sealed.File,
        {hash, ExamSeal::KeyText(sealed.ProjectKey), ExamSeal::KeyText(sealed.AdvertKey),
         QString::fromUtf8(published.Keys.ToJson())});
    out << file << ' ' << packed.size() << " bytes, sealed in " << sealed.File.size()
        << ", SHA-256 " << hash << '\n';
    if (activate) {
        try {
            servers.Backend().ActivateExam(exam);
        } catch (const EPollarisError& error) {
            throw EPollarisError(QStringLiteral("The project is published, but activating exam "
                                                "%1 failed: %2")
                                     .arg(exam)
                                     .arg(error.message()));
        }
    }
    return 0;
}

int RunTicketsGenerate(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 exam = TakeId(args, "--exam");
    bool countOk = false;
    const int count = TakeOption(args, "--count", "1").toInt(&countOk);
    if (!args.isEmpty() || !countOk || count <= 0 || count > 100000)
        throw EUsageError();
    const QStringList tickets = servers.Backend().IssueTickets(exam, count);
    for (const QString& ticket : tickets)
        out << ticket << '\n';
    return 0;
}

const TAdminCommandRegistration examCreate{
    {"exam create",
     "--vault V --organizer ID --title TITLE --minutes N --key PASSWORD8 [--grace SECONDS] "
     "[--active] [--auto-result]",
     "add an exam of an organizer; prints its ID. A finish later than the server's start + "
     "the minutes + the grace (60 s unless given) is stored but marked late",
     &RunExamCreate}};
const TAdminCommandRegistration examCheck{
    {"exam check", "PROJECT",
     "list what the station would show wrong of a packed exam project: keys no answer can match, "
     "questions without a key, empty pages, names the question list cuts off; status 1 when "
     "there are errors",
     &RunExamCheck, true}};
const TAdminCommandRegistration examPublish{
    {"exam publish", "--vault V --exam ID [--activate] [--force] PROJECT",
     "check a packed exam project (refused on errors unless --force), take its answer keys out, "
     "seal it under fresh keys, upload it as QZ_EXAMS/<organizer ID>_<exam ID> under Ftp_Path "
     "and store its SHA-256, the seal's keys and the answer keys with the exam (a station gets "
     "the answer keys only after its finish); the published exam stays usable if any step fails",
     &RunExamPublish, true}};
const TAdminCommandRegistration ticketsGenerate{
    {"tickets generate", "--vault V --exam ID [--count N]",
     "issue new ticket numbers for an exam; prints one per line", &RunTicketsGenerate}};

} // namespace
