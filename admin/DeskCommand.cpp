// pollaris-admin desk: the organizer's window on one exam's applications.

#include "AdminCommand.h"
#include "OrganizerDesk.h"
#include "ServerAccess.h"

#include <QApplication>

namespace {

int RunDesk(const QStringList& arguments, QTextStream&)
{
    QStringList args = arguments;
    TAdminServers servers(args);
    const qint64 exam = TakeId(args, QStringLiteral("--exam"));
    if (!args.isEmpty())
        throw EUsageError();
    Applications::CheckExamExists(servers, exam);
    TOrganizerDesk desk(servers, exam);
    desk.show();
    return QApplication::exec();
}

const TAdminCommandRegistration registration({
    QStringLiteral("desk"),
    QStringLiteral("--vault FILE --exam ID"),
    QStringLiteral("a window on the exam's applications, refreshed live: accept, decline, annul, "
                   "open results"),
    RunDesk,
    true,
});

} // namespace
