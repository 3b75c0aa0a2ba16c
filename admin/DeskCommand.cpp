// pollaris-admin desk: the organizer's window on one exam's applications.

#include "AdminCommand.h"
#include "ExamResults.h"
#include "OrganizerDesk.h"
#include "QtTranslations.h"
#include "ResultScorer.h"
#include "ResultWindow.h"
#include "ServerAccess.h"
#include "StatisticsView.h"
#include "Texts.h"
#include "TranslateTable.h"

#include <QApplication>

namespace {

int RunDesk(const QStringList& arguments, QTextStream&)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 exam = TakeId(args, QStringLiteral("--exam"));
    bool ok = false;
    const int language = TakeOption(args, QStringLiteral("--language"), "0").toInt(&ok);
    if (!args.isEmpty() || !ok || language < 0 || language >= LanguageCount)
        throw EUsageError();
    // The desk, its results and their print and save dialogs speak the language.
    UseQtTranslations(language);
    UseTextTranslation(language);
    IOrganizerBackend& backend = servers.Backend();
    backend.ExamOrganizer(exam); // a mistyped exam is said at once, not by an empty desk
    // The desk's list and acts go through a backend of their own, on the desk's worker thread;
    // results and statistics are read here.
    TOrganizerDesk desk(servers.NewBackend(), exam);
    TScoringProject project; // downloaded once, when the first result is opened
    desk.OpenResult = [&](const TApplication& application) {
        if (project.Packed.isEmpty())
            project = ScoringProject(backend, exam);
        QStringList notes = application.Signals.Describe();
        if (application.Late)
            notes.prepend(QStringLiteral("LATE: finished after the deadline, left out of the "
                                         "statistics"));
        auto* window = new TResultWindow(ScoredResult(backend, project, application.ID), language,
                                         notes.join(QStringLiteral("; ")), &desk);
        window->setWindowFlag(Qt::Window);
        window->show();
    };
    desk.OpenStatistics = [&] {
        auto* view = new TStatisticsView(
            [&backend, exam](TStatsSource& source) {
                TExamResults results(backend, exam, {}, false);
                source.Exam = exam;
                return AnalyseResults(results, source);
            },
            &desk);
        view->setWindowFlag(Qt::Window);
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->show();
    };
    desk.show();
    return QApplication::exec();
}

const TAdminCommandRegistration registration({
    QStringLiteral("desk"),
    QStringLiteral("--vault FILE --exam ID [--language 0-3]"),
    QStringLiteral("a window on the exam's applications, refreshed live: accept, decline, annul, "
                   "open results"),
    RunDesk,
    true,
});

} // namespace
