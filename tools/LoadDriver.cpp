// pollaris-load: many simulated stations on one deployment, each walking an examinee's whole
// road through the station's own data module, with the organizers accepting through the
// console's own operations; then every examinee's stored answers are checked against what the
// station sent. See docs/scale.md.
#include "CompactAnswers.h"
#include "ConnectionPool.h"
#include "ExamTree.h"
#include "LoadDeployment.h"
#include "LoadDownload.h"
#include "LoadOrganizer.h"
#include "LoadStation.h"
#include "PageContent.h"
#include "PageItems.h"
#include "PollarisError.h"
#include "ProjectHash.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// The status for "no server to run against", which ctest reads as a skip.
constexpr int NoServerStatus = 77;

// One stream on stdout shared by Run and ReportDownloads; callers flush it after each block so the
// report shows while the run is still going.
QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

// Printed to stdout for --help, with status 0, and to stderr when ParseOptions rejects the
// arguments, with status 2.
const char* const Usage =
    "usage: pollaris-load [--stations N] [--compress F] [--exam-minutes M] [--apply-window S]\n"
    "                     [--hall-size H] [--accept-after S] [--withdraw-share P]\n"
    "                     [--resume-share P] [--questions Q] [--station-connections C]\n"
    "                     [--heartbeat-seconds S] [--station-port P] [--project-mb M]\n"
    "                     [--ftp-port P] [--download-turns T] [--seed S] [--keep]\n"
    "The server is the one of POLLARIS_SQL_HOST, POLLARIS_SQL_PORT, POLLARIS_SQL_USER and\n"
    "POLLARIS_SQL_PASSWORD (an account with every right), as scripts/services.sh prints them;\n"
    "the servers' certificates are checked against POLLARIS_CA_FILE. The stations connect to\n"
    "--station-port (the front, POLLARIS_SQL_FRONT_PORT) when given, else to the server.\n"
    "POLLARIS_LOAD_STATION_USER and POLLARIS_LOAD_STATION_PASSWORD name the stations' account\n"
    "(else a random one).\n"
    "With POLLARIS_FTP_HOST, POLLARIS_FTP_PORT, POLLARIS_FTP_USER, POLLARIS_FTP_PASSWORD (the\n"
    "organizer's account) and POLLARIS_FTP_STATION_USER, POLLARIS_FTP_STATION_PASSWORD set, each\n"
    "hall's project of --project-mb megabytes (10; 0: no file store) is published there and\n"
    "every station downloads it, through --ftp-port (the front, POLLARIS_FTP_FRONT_PORT) when\n"
    "given; after the run the station's download and curl's take --download-turns (10) turns.\n";

// Reads the arguments after the program name as name and value pairs; --keep alone takes no value.
// Options that are not given keep the defaults of TLoadOptions. It returns false for an unknown
// name, a missing value, a number that does not parse or a number out of its range.
bool ParseOptions(const QStringList& arguments, TLoadOptions& o)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString name = arguments[i];
        if (name == QStringLiteral("--keep")) {
            o.Keep = true;
            continue;
        }
        // A value-taking name as the last argument is an error, so the loop never reads past the
        // end.
        if (i + 1 >= arguments.size())
            return false;
        // The ++i consumes the value, so the loop's own ++i moves on to the next name.
        const QString value = arguments[++i];
        // ok stays false when no branch matches the name, so any unknown option fails below.
        bool ok = false;
        if (name == QStringLiteral("--stations"))
            o.Stations = value.toInt(&ok), ok = ok && o.Stations > 0;
        else if (name == QStringLiteral("--compress"))
            o.Compress = value.toDouble(&ok), ok = ok && o.Compress > 0;
        else if (name == QStringLiteral("--exam-minutes"))
            o.ExamMinutes = value.toInt(&ok), ok = ok && o.ExamMinutes > 0;
        else if (name == QStringLiteral("--apply-window"))
            o.ApplyWindow = value.toDouble(&ok), ok = ok && o.ApplyWindow >= 0;
        else if (name == QStringLiteral("--accept-after"))
            o.AcceptAfter = value.toDouble(&ok), ok = ok && o.AcceptAfter >= 0;
        else if (name == QStringLiteral("--hall-size"))
            o.HallSize = value.toInt(&ok), ok = ok && o.HallSize > 0;
        else if (name == QStringLiteral("--withdraw-share"))
            o.WithdrawShare = value.toDouble(&ok), ok = ok && o.WithdrawShare >= 0;
        else if (name == QStringLiteral("--resume-share"))
            o.ResumeShare = value.toDouble(&ok), ok = ok && o.ResumeShare >= 0;
        else if (name == QStringLiteral("--questions"))
            o.Questions = value.toInt(&ok), ok = ok && o.Questions > 0;
        else if (name == QStringLiteral("--station-connections"))
            o.StationConnections = value.toLongLong(&ok), ok = ok && o.StationConnections >= 0;
        else if (name == QStringLiteral("--station-port"))
            o.StationPort = quint16(value.toUInt(&ok)), ok = ok && o.StationPort != 0;
        else if (name == QStringLiteral("--heartbeat-seconds"))
            o.HeartbeatSeconds = value.toDouble(&ok), ok = ok && o.HeartbeatSeconds >= 0;
        else if (name == QStringLiteral("--project-mb"))
            o.ProjectMegabytes = value.toDouble(&ok), ok = ok && o.ProjectMegabytes >= 0;
        else if (name == QStringLiteral("--ftp-port"))
            o.FtpPort = quint16(value.toUInt(&ok)), ok = ok && o.FtpPort != 0;
        else if (name == QStringLiteral("--download-turns"))
            o.DownloadTurns = value.toInt(&ok), ok = ok && o.DownloadTurns >= 0;
        else if (name == QStringLiteral("--seed"))
            o.Seed = value.toUInt(&ok);
        if (!ok)
            return false;
    }
    // This is checked after every option is read, so the order of --withdraw-share and
    // --resume-share does not matter: 0.05 and 0.05 pass, while 0.6 and 0.5 fail.
    return o.WithdrawShare + o.ResumeShare <= 1;
}

// A picture of noise, which PNG cannot shrink: about 1 MB.
QByteArray NoisePicture(QRandomGenerator& random)
{
    QImage image(600, 580, QImage::Format_RGB32);
    // fillRange counts 32-bit words, hence sizeInBytes() / 4: every pixel gets one random word.
    random.fillRange(reinterpret_cast<quint32*>(image.bits()), image.sizeInBytes() / 4);
    QByteArray png;
    // The PNG is written into png through a QBuffer, with no file on disk.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// An exam of choice questions with five variants in four subjects, as a national test has them;
// the first questions carry a picture each until the pictures make about `megabytes`.
std::unique_ptr<TExamTreeBase> MakeLoadExam(int questions, double megabytes)
{
    auto exam = std::make_unique<TExamTreeBase>(true);
    // Fewer than four questions give one subject per question, so no subject is left empty.
    const int subjects = std::min(4, questions);
    for (int s = 0; s < subjects; ++s) {
        auto& subject = exam->AddNew<TExamContainer>();
        subject.SetName(QStringLiteral("Subject %1").arg(s + 1));
        // Questions are dealt evenly and the first subjects take the remainder: 10 questions give
        // subjects of 3, 3, 2 and 2.
        const int count = questions / subjects + (s < questions % subjects ? 1 : 0);
        for (int q = 0; q < count; ++q) {
            TDocumentRecord record;
            record.QuestionType = qtChoice;
            record.AnswerType = atAlphabet;
            record.DescriptionForm = dfHorizontal;
            // Five places, one per variant A to E, with C at its own place (index 2): the same
            // layout AnswerRecord builds.
            record.TrueAnswer = QStringLiteral("  C  ");
            record.Ready = true;
            auto& doc = subject.AddNew<TExamDocument>();
            doc.SetName(QString::number(q + 1));
            doc.AssignRecord(record);
        }
    }
    // Every question shows a page: a picture while they last, then its text.
    QRandomGenerator random(7);
    qint64 pictures = 0;
    exam->ForEachDocument([&](TExamDocument& doc) {
        TPage& page = doc.Body().AddPage(std::make_unique<TPage>());
        // Pictures are added while the running byte total is below the target, so the last picture
        // overshoots it. A target of 0, as without a file store, gives every question text only.
        if (pictures < megabytes * 1e6) {
            auto picture = std::make_unique<TImageItem>();
            picture->SetContent(NoisePicture(random));
            pictures += picture->Content().size();
            page.AddItem(std::move(picture));
            // Returning here skips the text item, so a question shows either a picture or text,
            // never both.
            return;
        }
        auto text = std::make_unique<TTextItem>();
        text->SetText(QStringLiteral("Question %1: which of A to E?").arg(doc.Name()));
        page.AddItem(std::move(text));
    });
    return exam;
}

// The record a station uploads: the parameters entry, then one mark (or none) per question.
QByteArray AnswerRecord(const TExamTreeBase& exam, std::mt19937& random)
{
    static const QString marks = QStringLiteral("ABCDE");
    TExamCompactAnswers answers;
    answers.Answers.append({TGUID::NewGUID(), QStringLiteral("#")});
    exam.ForEachDocument([&](const TExamDocument& doc) {
        QString answer(5, u' ');
        // A pick of 0 to 4 marks that variant at its own place, and 5 leaves the answer blank, so
        // about one question in six is unanswered. The draw comes from Run's generator, so the
        // seed fixes every station's marks.
        const int pick = int(random() % 6);
        if (pick < 5)
            answer[pick] = marks[pick];
        answers.Answers.append({doc.GUID(), answer});
    });
    return answers.SaveToStreamZip();
}

// Returns the first three fields of /proc/loadavg, the 1, 5 and 15 minute averages, or "?" where
// the file cannot be opened.
QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readLine()).section(u' ', 0, 2);
}

// Each plan lands in exactly one of the four counts, so they add up to the number of stations.
struct TCheck
{
    int Stored = 0;    // exactly one finished application with the sent answers
    int Missing = 0;   // no finished application
    int Twice = 0;     // more than one application
    int Different = 0; // stored answers differ from the sent ones
};

// Reads each hall's stored rows once, keyed by ticket, then sorts every plan in order. More than
// one row counts as Twice whatever their states. No row, a row not in state 'f', or an annulled
// row counts as Missing. Otherwise the stored bytes are compared with the bytes the station sent.
TCheck CheckStored(TLoadDeployment& deployment, const std::vector<std::unique_ptr<THall>>& halls,
                   const std::vector<TStationPlan>& plans)
{
    TCheck check;
    QHash<const THall*, QMultiHash<QString, TLoadDeployment::TStored>> stored;
    for (const auto& hall : halls)
        stored.insert(hall.get(), deployment.Stored(*hall));
    for (const TStationPlan& plan : plans) {
        // Every plan's hall is one of halls, so this lookup finds a map inserted above.
        const QList<TLoadDeployment::TStored> rows = stored[plan.Hall].values(plan.Ticket);
        if (rows.size() > 1)
            ++check.Twice;
        else if (rows.isEmpty() || rows.front().State != u'f' || rows.front().Annulled)
            ++check.Missing;
        else if (rows.front().Answers != plan.Answers)
            ++check.Different;
        else
            ++check.Stored;
    }
    return check;
}

// The median of the turns and their spread.
QString Spread(std::vector<double> values)
{
    // values is taken by copy, so sorting leaves the caller's vectors in turn order, which
    // ReportDownloads needs to pair the turns.
    std::sort(values.begin(), values.end());
    // For an even count the median is the upper middle: of 10 turns, index 5, the sixth smallest.
    return QStringLiteral("%1 MB/s (%2 to %3)")
        .arg(values[values.size() / 2], 0, 'f', 1)
        .arg(values.front(), 0, 'f', 1)
        .arg(values.back(), 0, 'f', 1);
}

void ReportDownloads(const TDownloadComparison& comparison)
{
    QTextStream& out = Out();
    out << "\nthe station's download against curl's, " << comparison.Bytes
        << " bytes, one after the other, load average " << LoadAverage() << '\n';
    // On a failure only the reason is printed; no turn figures are shown.
    if (!comparison.Failure.isEmpty()) {
        out << "failed: " << comparison.Failure << '\n';
        return;
    }
    // Each ratio pairs the station's turn with curl's turn of the same index, so both ran under
    // like load; the median and range use Spread's index rule.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < comparison.StationMBps.size(); ++i)
        ratios.push_back(comparison.StationMBps[i] / comparison.CurlMBps[i]);
    std::sort(ratios.begin(), ratios.end());
    out << "station " << Spread(comparison.StationMBps) << ", curl " << Spread(comparison.CurlMBps)
        << "; station / curl " << QString::number(ratios[ratios.size() / 2], 'f', 2) << " ("
        << QString::number(ratios.front(), 'f', 2) << " to "
        << QString::number(ratios.back(), 'f', 2) << ") over " << ratios.size() << " turns\n";
    out.flush();
}

// Builds the exam and the deployment, plans every station and runs the organizers and stations on
// threads until all of them end or a deadline stops them. It then reports timings and checks the
// stored answers. It returns 1 when any station's answers are not stored exactly once as sent,
// else 0, and 77 or 1 when there is no server.
int Run(const TLoadOptions& o)
{
    TDatabaseSettings admin;
    admin.Server = qEnvironmentVariable("POLLARIS_SQL_HOST");
    admin.Port = quint16(qEnvironmentVariable("POLLARIS_SQL_PORT").toUInt());
    admin.UserName = qEnvironmentVariable("POLLARIS_SQL_USER");
    admin.Password = qEnvironmentVariable("POLLARIS_SQL_PASSWORD");
    admin.CaFile = qEnvironmentVariable("POLLARIS_CA_FILE");
    if (admin.Server.isEmpty() || admin.UserName.isEmpty()) {
        std::fputs("pollaris-load: POLLARIS_SQL_* not set: start the servers with "
                   "'eval \"$(scripts/services.sh start)\"'\n",
                   stderr);
        // With POLLARIS_REQUIRE_SERVERS set to exactly "1", a missing server is a failure rather
        // than a skip.
        return qEnvironmentVariable("POLLARIS_REQUIRE_SERVERS") == u'1' ? 1 : NoServerStatus;
    }

    // The file store, when there is one and the run has a project to download.
    TCloudSettings cloud, stationCloud;
    // With --project-mb 0 or no POLLARIS_FTP_HOST, cloud.Host stays empty, and the code below
    // reads that as no file store.
    if (o.ProjectMegabytes > 0 && !qEnvironmentVariable("POLLARIS_FTP_HOST").isEmpty()) {
        cloud.Host = qEnvironmentVariable("POLLARIS_FTP_HOST");
        cloud.Port = quint16(qEnvironmentVariable("POLLARIS_FTP_PORT").toUInt());
        cloud.UserName = qEnvironmentVariable("POLLARIS_FTP_USER");
        cloud.Password = qEnvironmentVariable("POLLARIS_FTP_PASSWORD");
        cloud.CaFile = admin.CaFile;
        // The stations share the host and CA but use their own account, plus the front port when
        // --ftp-port is given; cloud keeps POLLARIS_FTP_PORT.
        stationCloud = cloud;
        stationCloud.UserName = qEnvironmentVariable("POLLARIS_FTP_STATION_USER");
        stationCloud.Password = qEnvironmentVariable("POLLARIS_FTP_STATION_PASSWORD");
        if (o.FtpPort != 0)
            stationCloud.Port = o.FtpPort;
    }

    // One generator for every station's KillAt draw and answer marks, drawn in station order, so
    // the same seed gives the same plans.
    std::mt19937 random(o.Seed);
    const std::unique_ptr<TExamTreeBase> exam =
        MakeLoadExam(o.Questions, cloud.Host.isEmpty() ? 0 : o.ProjectMegabytes);
    TStationContext context;
    context.Project = exam->SaveToStreamZip();
    // The fingerprint is taken of the unsealed project; a station checks it after opening the
    // sealed file with its start key.
    context.ProjectHash = ProjectHashText(context.Project);
    const TSealedExam sealed = SealExam(context.Project);
    context.SealedProject = sealed.File;
    context.FileStore = !cloud.Host.isEmpty();
    context.ExamSeconds = o.ExamMinutes * 60.0;
    context.HeartbeatSeconds = o.HeartbeatSeconds;
    // One clock for every thread, reached through context.Clock by the stations and passed to the
    // organizers; one RequestStop below stops them all.
    TLoadClock clock(o.Compress);
    context.Clock = &clock;

    TLoadDeployment deployment(admin, cloud, stationCloud, o);
    context.VaultFile = deployment.StationVault();
    context.Passphrase = deployment.Passphrase();
    QTextStream& out = Out();
    for (const QString& warning : deployment.Warnings())
        out << "server warning: " << warning << '\n';
    const TServerFacts facts = deployment.ServerFacts();
    out << "database " << deployment.Database() << " on " << admin.Server << ':' << admin.Port
        << ", " << facts.Version << '\n'
        << "server: max_connections " << facts.MaxConnections << ", station account "
        << deployment.StationUser() << " max_user_connections " << facts.StationMaxUserConnections
        << ", max_statement_time " << facts.StationMaxStatementTime << " s, thread_handling "
        << facts.ThreadHandling << ", innodb_buffer_pool_size " << facts.BufferPoolMB
        << " MB, innodb_flush_log_at_trx_commit " << facts.FlushLogAtTrxCommit << '\n';
    out.flush();

    std::vector<std::unique_ptr<THall>> halls;
    // Stations are cut into halls of HallSize, and the last hall takes what is left: 1200 stations
    // with hall size 500 make halls of 500, 500 and 200.
    for (int first = 0, index = 0; first < o.Stations; first += o.HallSize, ++index)
        halls.push_back(deployment.AddHall(index, std::min(o.HallSize, o.Stations - first),
                                           o.ExamMinutes, context.Project, sealed));

    std::vector<TStationPlan> plans(std::size_t(o.Stations));
    std::uniform_real_distribution<double> share(0, 1);
    qint64 recordBytes = 0;
    for (int i = 0; i < o.Stations; ++i) {
        TStationPlan& plan = plans[std::size_t(i)];
        plan.Index = i;
        // Station i sits in hall i / HallSize at ticket i % HallSize, matching the cut above:
        // station 1000 of that example takes hall 2's ticket 0.
        plan.Hall = halls[std::size_t(i / o.HallSize)].get();
        plan.Ticket = plan.Hall->Tickets[i % o.HallSize];
        plan.Initials = QStringLiteral("S.%1").arg(i + 1);
        // i + 1 is padded with zeros to seven digits, so every station's number differs.
        plan.Tel = QStringLiteral("+99450%1").arg(i + 1, 7, 10, QLatin1Char('0'));
        // Apply times are spread evenly from 0 to ApplyWindow: five stations over 120 s apply at
        // 0, 30, 60, 90 and 120. A single station applies at once.
        plan.ApplyAt = o.Stations > 1 ? o.ApplyWindow * i / (o.Stations - 1) : 0;
        // The shares are exact and spread over the run: station i takes a part when the
        // running count of the share steps up at i.
        // The resuming stations sit half a step apart from the withdrawing ones.
        const auto steps = [i](double part, double phase) {
            // With part 0.05 and phase 0, floor((i + 1) * 0.05) rises at i = 19, 39 and so on, so
            // one station in twenty withdraws. Phase 0.5 moves the rises to i = 9, 29 and so on.
            return std::floor((i + 1) * part + phase) > std::floor(i * part + phase);
        };
        plan.Withdraws = steps(o.WithdrawShare, 0);
        // The !Withdraws test keeps each station to at most one of the two roads.
        plan.Resumes = !plan.Withdraws && steps(o.ResumeShare, 0.5);
        // KillAt falls between 20% and 80% of the exam. It is drawn for every station, resuming or
        // not, so the generator's sequence is the same whatever the shares are.
        plan.KillAt = 0.2 + 0.6 * share(random);
        plan.Answers = AnswerRecord(*exam, random);
        recordBytes += plan.Answers.size();
    }
    out << o.Stations << " stations in " << halls.size() << " halls, time compressed " << o.Compress
        << " x (a poll every " << 11 / o.Compress << " s), applying over "
        << o.ApplyWindow / o.Compress << " s, exam " << o.ExamMinutes * 60 / o.Compress
        << " s, answer records of " << o.Questions << " questions, "
        << recordBytes / std::max(1, o.Stations) << " bytes on average\n"
        << (context.FileStore
                ? QStringLiteral("project of %1 bytes on the file store %2:%3, the stations "
                                 "download through port %4\n")
                      .arg(context.Project.size())
                      .arg(cloud.Host)
                      .arg(cloud.Port)
                      .arg(deployment.StationCloud().Port)
                : QStringLiteral("no file store: the stations check the project's fingerprint\n"))
        << "load average before: " << LoadAverage() << '\n';
    out.flush();

    // One thread per station and per organizer, each with its own pooled connection, as every
    // station is a process with its own.
    std::vector<TLoadStats> stationStats(plans.size());
    // Each thread writes only its own slot, h or i, so these vectors are sized before any thread
    // starts and are never resized.
    std::vector<TLoadStats> organizerStats(halls.size());
    std::vector<TStationOutcome> outcomes(plans.size());
    std::vector<std::unique_ptr<QThread>> threads;
    // Server counters before the run; the report prints the differences for deadlocks and logins.
    const TServerCounters before = deployment.ServerCounters();
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t h = 0; h < halls.size(); ++h) {
        // h and i are captured by value and everything else by reference; that holds because every
        // thread is waited for before Run returns.
        threads.emplace_back(QThread::create([&, h] {
            RunOrganizer(*halls[h], deployment.OrganizerVault(), deployment.PassphraseFile(),
                         o.AcceptAfter, clock, organizerStats[h]);
        }));
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
        threads.emplace_back(QThread::create([&, i] {
            outcomes[i] = RunStation(plans[i], context, stationStats[i]);
            // Done is atomic because a hall's stations run on many threads. When it reaches the
            // hall's station count, that hall's organizer loop ends.
            ++plans[i].Hall->Done;
        }));
    }
    for (auto& thread : threads) {
        // The stack size has to be set before start; every thread gets 512 KB.
        thread->setStackSize(512 * 1024);
        thread->start();
    }

    // The whole road takes about this long; a run far beyond it is stopped and reported.
    const double roadSeconds =
        (o.ApplyWindow + o.AcceptAfter + 2 * 11 + 10 + context.ExamSeconds + 60) / o.Compress;
    // Three roads plus two minutes: with the defaults, 3 * 54.2 + 120 = 282.6 s after the start.
    const auto deadline = started + std::chrono::duration<double>(3 * roadSeconds + 120);
    int peakConnections = 0;
    // Checks once a second until every thread has finished; the connection peak is only as fine as
    // that one-second sampling.
    for (;;) {
        bool running = false;
        for (auto& thread : threads)
            running = running || !thread->isFinished();
        if (!running)
            break;
        // The stop is requested once, because Stopping() is true afterwards. The sleeping stations
        // and organizers then end, and the loop keeps waiting for them.
        if (std::chrono::steady_clock::now() > deadline && !clock.Stopping()) {
            out << "the run takes too long: stopping it\n";
            clock.RequestStop();
        }
        peakConnections = std::max(peakConnections, deployment.ServerSessions());
        QThread::msleep(1000);
    }
    // isFinished above can turn true just before a thread is fully done, so each one is still
    // joined here.
    for (auto& thread : threads)
        thread->wait();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    TLoadStats all;
    for (const TLoadStats& stats : stationStats)
        all.Merge(stats);
    for (const TLoadStats& stats : organizerStats)
        all.Merge(stats);
    int withdrew = 0, resumed = 0, failed = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        withdrew += outcomes[i].Withdrew;
        resumed += outcomes[i].Resumed;
        if (!outcomes[i].Failure.isEmpty()) {
            // Only the first ten reasons are printed, while failed counts every station that gave
            // up.
            if (failed < 10)
                out << "station " << i + 1 << " gave up: " << outcomes[i].Failure << '\n';
            ++failed;
        }
    }

    quint64 statements = 0;
    double worstP99 = 0;
    out << "\n| statement | count | p50 ms | p99 ms | max ms | errors | refused |\n"
        << "|---|---:|---:|---:|---:|---:|---:|\n";
    // Transfer kinds, as IsTransfer marks them, are listed but kept out of the statement count and
    // the worst p99.
    for (int k = 0; k < lsCount; ++k) {
        const auto kind = TLoadStatement(k);
        const TLoadStats::TSummary s = all.Summary(kind);
        // Kinds that never ran get no row.
        if (s.Count == 0)
            continue;
        if (!IsTransfer(kind)) {
            statements += s.Count;
            worstP99 = std::max(worstP99, s.P99);
        }
        out << "| " << LoadStatementName(kind) << " | " << s.Count << " | "
            << QString::number(s.P50, 'f', 1) << " | " << QString::number(s.P99, 'f', 1) << " | "
            << QString::number(s.Max, 'f', 1) << " | " << s.Errors << " | " << s.Refused << " |\n";
    }
    for (int k = 0; k < lsCount; ++k) {
        for (const QString& message : all.Kind(TLoadStatement(k)).Messages)
            out << "error of " << LoadStatementName(TLoadStatement(k)) << ": " << message << '\n';
    }
    if (context.FileStore) {
        const TLoadStats::TSummary d = all.Summary(lsDownloadProject);
        const double megabytes = context.Project.size() / 1e6;
        // The rate comes from the median time in ms: a 10 MB project at a p50 of 2000 ms gives 5.0
        // MB/s. The p50 > 0 test keeps the division defined.
        if (d.Count > 0 && d.P50 > 0)
            out << "\ndownloads: " << d.Count << " of " << QString::number(megabytes, 'f', 1)
                << " MB, each at " << QString::number(megabytes / (d.P50 / 1000), 'f', 1)
                << " MB/s (p50), " << QString::number(megabytes / (d.P99 / 1000), 'f', 1)
                << " MB/s (p99)\n";
    }
    const TCheck check = CheckStored(deployment, halls, plans);
    const TServerCounters after = deployment.ServerCounters();
    // One station whose answers are missing, stored twice or different is enough to make the run
    // fail.
    const bool lost = check.Stored != o.Stations;
    out << "\n"
        << statements << " statements in " << QString::number(seconds, 'f', 1) << " s ("
        << QString::number(statements / seconds, 'f', 0) << " per second); peak " << peakConnections
        << " connections on the server; load average after: " << LoadAverage() << '\n'
        << after.Deadlocks - before.Deadlocks << " deadlocks on the server; "
        << after.Logins - before.Logins << " logins; the server's threads: " << after.Threads
        << '\n'
        << withdrew << " withdrew and applied again, " << resumed << " were killed and resumed, "
        << failed << " gave up\n"
        << "answers stored exactly once and equal to the sent ones: " << check.Stored << " of "
        << o.Stations << " (missing " << check.Missing << ", twice " << check.Twice
        << ", different " << check.Different << ")\n"
        << "worst p99 " << QString::number(worstP99, 'f', 1)
        << " ms: " << (worstP99 < 50 && !lost ? "under 50 ms and nothing lost" : "over the knee")
        << '\n';
    out.flush();
    // This runs after the load has ended, on the first hall's published file with the stations'
    // own settings.
    if (context.FileStore && o.DownloadTurns > 0)
        ReportDownloads(CompareDownloads(deployment.StationCloud(), QStringLiteral("QZ_EXAMS"),
                                         TLoadDeployment::ProjectFile(*halls.front()),
                                         halls.front()->PublishedBytes, o.DownloadTurns));
    // Only lost answers set the status; slow statements or stations that gave up with answers
    // already stored do not.
    return lost ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // `exam publish` checks the project's texts with fonts; the driver shows no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TLoadOptions options;
    // --help is looked for anywhere in the arguments before parsing, so it wins over bad options.
    if (app.arguments().contains(QStringLiteral("--help"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!ParseOptions(app.arguments(), options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // The status stays 1 when Run throws an EPollarisError.
    int status = 1;
    try {
        status = Run(options);
    } catch (const EPollarisError& error) {
        std::fprintf(stderr, "pollaris-load: %s\n", qPrintable(error.message()));
    }
    // The pool is cleared whether Run returned or threw, while app is still alive.
    TConnectionPool::Instance().Clear();
    return status;
}
