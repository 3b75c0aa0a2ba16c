// pollaris-admin stats: the item analysis of a finished exam, from the records `results` scores.

#include "AdminCommand.h"
#include "AdminFiles.h"
#include "ExamResults.h"
#include "ItemAnalysis.h"
#include "ServerAccess.h"
#include "StatsReport.h"

namespace {

int RunStats(const QStringList& arguments, QTextStream& out)
{
    // Works on a copy of the arguments. TAdminServers removes the vault options first, then the
    // exam ID, the optional files and --late are taken. Anything left over, such as a stray word,
    // is a usage error.
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 exam = TakeId(args, QStringLiteral("--exam"));
    const QString projectFile = TakeOption(args, QStringLiteral("--project"));
    const QString jsonFile = TakeOption(args, QStringLiteral("--json"));
    const QString csvFile = TakeOption(args, QStringLiteral("--csv"));
    const QString htmlFile = TakeOption(args, QStringLiteral("--html"));
    const bool late = TakeFlag(args, QStringLiteral("--late"));
    if (!args.isEmpty())
        throw EUsageError();

    TExamResults results(servers.Backend(), exam, projectFile, false);
    // Late finishes are counted only with --late. This is set before AnalyseResults reads the
    // results.
    results.SetTakeLate(late);
    // The source carries the exam ID into the analysis, which fills the late and failed counts and
    // the title that the report writers use.
    TStatsSource source;
    source.Exam = exam;
    const TExamStats stats = AnalyseResults(results, source);
    // With no scored examinee the command stops here, before any report or file is written.
    if (stats.Examinees == 0)
        throw EAdminInputError(
            QStringLiteral("Exam %1 has no scored result to analyse yet").arg(exam));

    // The text report always goes to stdout. Each requested file is written atomically and then
    // named on stdout.
    out << StatsToText(stats, source);
    if (!jsonFile.isEmpty()) {
        WriteFileAtomically(jsonFile, JsonText(StatsToJson(stats, source)).toUtf8());
        out << "wrote " << jsonFile << '\n';
    }
    if (!csvFile.isEmpty()) {
        WriteFileAtomically(csvFile, StatsToCsv(stats));
        out << "wrote " << csvFile << '\n';
    }
    if (!htmlFile.isEmpty()) {
        WriteFileAtomically(htmlFile, StatsToHtml(stats, source));
        out << "wrote " << htmlFile << '\n';
    }
    // Records that could not be scored give exit status 1, even though every report was written,
    // and their count goes to stderr.
    if (source.Failed > 0) {
        QTextStream(stderr) << source.Failed
                            << " answer records could not be scored and are left out: see "
                               "`results` for the rows marked FAILED\n";
        return 1;
    }
    return 0;
}

// Registers the command as "stats" with its usage line, help text and RunStats as the handler.
const TAdminCommandRegistration stats{
    {"stats", "--vault V --exam ID [--project FILE] [--late] [--json F] [--csv F] [--html F]",
     "item analysis of an exam's scored results (the records `results` scores; late finishes "
     "only with --late): per question "
     "facility, discrimination, the variants chosen and the unanswered share, flags for "
     "questions to check; per exam mean, median, standard deviation, Cronbach's alpha (KR-20) "
     "and a score histogram; --html writes a page with the histogram and a facility/"
     "discrimination plot, --csv a spreadsheet of the questions",
     &RunStats}};

} // namespace
