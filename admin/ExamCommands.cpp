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
#include "TicketCheck.h"

#include <QBuffer>
#include <QSqlError>

namespace {

const QString ExamFolder = QStringLiteral("QZ_EXAMS");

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
    QSqlQuery insert =
        servers.Run("insert into QZ_Exams (CID, Exam, Duration, GraceSeconds, ExKey, Active, "
                    "AutoResult) values (?, ?, ?, ?, ?, ?, ?)",
                    {organizer, title, minutes * 60, grace, key, QString(active ? "Y" : "N"),
                     QString(autoResult ? "Y" : "N")});
    out << insert.lastInsertId().toLongLong() << '\n';
    return 0;
}

// The organizer of an exam; raises when there is no such exam.
qint64 ExamOrganizer(TAdminServers& servers, qint64 exam)
{
    QSqlQuery query = servers.Run("select CID from QZ_Exams where ID = ?", {exam});
    if (!query.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    return query.value(0).toLongLong();
}

// What the database holds of a published exam: the fingerprint of its project, the keys of its
// seal (empty texts: none) and the answer keys taken out of the project (null when none).
struct TPublishedRecord
{
    QString Hash;
    QString SealKey;
    QString AdvertKey;
    QVariant AnswerKeys;
};

TPublishedRecord ReadPublishedRecord(TAdminServers& servers, qint64 exam)
{
    TPublishedRecord record;
    QSqlQuery current = servers.Run(
        "select x.ProjectHash, k.SealKey, k.AdvertKey, a.AnswerKeys from QZ_Exams x "
        "left join QZ_ExamSeals k on k.ExamID = x.ID left join QZ_ExamKeys a on a.EID = x.ID "
        "where x.ID = ?",
        {exam});
    if (current.next()) {
        record.Hash = current.value(0).toString();
        record.SealKey = current.value(1).toString();
        record.AdvertKey = current.value(2).toString();
        record.AnswerKeys = current.value(3);
    }
    return record;
}

// Stores the fingerprint and all the keys together, in one transaction: a station never finds
// the fingerprint of one publish beside the keys of another.
void WritePublishedRecord(TAdminServers& servers, qint64 exam, const TPublishedRecord& record)
{
    const auto orNull = [](const QString& text) {
        return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
    };
    QSqlDatabase connection = servers.Connection();
    if (!connection.transaction())
        throw EDatabaseError(connection.lastError().databaseText());
    try {
        servers.Run("update QZ_Exams set ProjectHash = ? where ID = ?", {orNull(record.Hash), exam});
        if (record.SealKey.isEmpty())
            servers.Run("delete from QZ_ExamSeals where ExamID = ?", {exam});
        else
            servers.Run("insert into QZ_ExamSeals (ExamID, SealKey, AdvertKey) values (?, ?, ?) "
                        "on duplicate key update SealKey = values(SealKey), "
                        "AdvertKey = values(AdvertKey)",
                        {exam, record.SealKey, record.AdvertKey});
        servers.Run("insert into QZ_ExamKeys (EID, AnswerKeys) values (?, ?) "
                    "on duplicate key update AnswerKeys = values(AnswerKeys)",
                    {exam, record.AnswerKeys.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                      : record.AnswerKeys});
        if (!connection.commit())
            throw EDatabaseError(connection.lastError().databaseText());
    } catch (...) {
        connection.rollback();
        throw;
    }
}

// Publishing never leaves the stations without a usable exam: the project goes to a temporary
// name, its fingerprint is stored with the exam, and only then is it renamed over the published
// file. A failure at any step puts back what was there and says what did and did not happen.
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

    const qint64 organizer = ExamOrganizer(servers, exam);
    const QString file = QStringLiteral("%1_%2").arg(organizer).arg(exam);
    // The fingerprint is the project's inside the seal: the readers check it after opening.
    const QString hash = ProjectHashText(packed);
    TSealedExam sealed = SealExam(packed);
    QBuffer stream(&sealed.File);
    stream.open(QIODevice::ReadOnly);
    const QString temporary = servers.Cloud().StoreTemporary(stream, ExamFolder, file);
    if (temporary.isEmpty())
        throw EPollarisError(QStringLiteral("Upload of %1 failed: %2; the published exam is "
                                            "unchanged")
                                 .arg(file, servers.Cloud().LastError()));
    const auto dropTemporary = [&] {
        return servers.Cloud().DeleteCloudFile(ExamFolder, temporary)
                   ? QString()
                   : QStringLiteral(" (the uploaded copy %1 is left on the file store)")
                         .arg(temporary);
    };

    TPublishedRecord before;
    try {
        before = ReadPublishedRecord(servers, exam);
        WritePublishedRecord(servers, exam,
                             {hash, ExamSeal::KeyText(sealed.ProjectKey),
                              ExamSeal::KeyText(sealed.AdvertKey),
                              QString::fromUtf8(published.Keys.ToJson())});
    } catch (const EPollarisError& error) {
        throw EPollarisError(QStringLiteral("Storing the project's fingerprint, seal and answer "
                                            "keys failed: %1; the published exam is unchanged%2")
                                 .arg(error.message(), dropTemporary()));
    }
    if (!servers.Cloud().MoveOver(ExamFolder, temporary, file, sealed.File.size())) {
        const QString why = servers.Cloud().LastError();
        QString restored;
        try {
            WritePublishedRecord(servers, exam, before);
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
    out << ExamFolder << '/' << file << ' ' << packed.size() << " bytes, sealed in "
        << sealed.File.size() << ", SHA-256 " << hash << '\n';
    if (activate) {
        try {
            servers.Run("update QZ_Exams set Active = 'Y' where ID = ?", {exam});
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
    const qint64 organizer = ExamOrganizer(servers, exam);
    QStringList tickets;
    QSqlDatabase connection = servers.Data().Connection();
    connection.transaction();
    try {
        while (tickets.size() < count) {
            const QString ticket = NewTicketNumber();
            QSqlQuery taken = servers.Run(
                "select count(*) from QZ_Tickets where EID = ? and Code = ?", {exam, ticket});
            if (taken.next() && taken.value(0).toInt() > 0)
                continue;
            servers.Run("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                        {organizer, exam, ticket});
            tickets << ticket;
        }
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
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
