/*
 * Simulates one hall's organizer through the console's admin servers, opened from the vault and
 * passphrase file. Every three simulated seconds it lists the hall's applications and accepts each
 * one that has waited long enough. It stops once all of the hall's stations are done or the clock
 * stops.
 */
#include "LoadOrganizer.h"
#include "ConnectionPool.h"
#include "LoadStation.h"
#include "PollarisError.h"
#include "ServerAccess.h"

namespace {

// The desk's refresh, in simulated seconds.
constexpr double RefreshSeconds = 3;

} // namespace

void RunOrganizer(THall& hall, const QString& vaultFile, const QString& passphraseFile,
                  double acceptAfter, const TLoadClock& clock, TLoadStats& stats)
{
    {
        QStringList args{QStringLiteral("--vault"), vaultFile, QStringLiteral("--passphrase-file"),
                         passphraseFile};
        TAdminServers servers(args);
        IOrganizerBackend& backend = servers.Backend();
        while (hall.Done.load() < hall.Stations && clock.Sleep(RefreshSeconds)) {
            QList<TApplication> applications;
            try {
                applications = Timed(stats, lsOrganizerList,
                                     [&] { return backend.Applications(hall.Exam, {}); });
            } catch (const EPollarisError& error) {
                stats.Message(lsOrganizerList, error.message());
                // After a failed list the connection is closed, so the next round opens a fresh
                // one.
                backend.Close();
                continue;
            }
            for (const TApplication& application : applications) {
                // The server's clock counts whole real seconds since the application.
                if (!application.Waiting() ||
                    double(application.SecondsSinceStart) * clock.Compress() < acceptAfter)
                    continue;
                try {
                    Timed(stats, lsOrganizerAccept, [&] { backend.Accept(application.ID); });
                } catch (const EPollarisError& error) {
                    // A station may withdraw between the list and the accept.
                    if (error.message().startsWith(QStringLiteral("There is no application"))) {
                        // Counted as a refusal; the connection stays open.
                        stats.ErrorWasRefusal(lsOrganizerAccept);
                    } else {
                        stats.Message(lsOrganizerAccept, error.message());
                        backend.Close();
                    }
                }
            }
        }
    }
    TConnectionPool::Instance().Clear();
}
