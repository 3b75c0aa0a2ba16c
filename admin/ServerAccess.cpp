/*
 * Opens the organizer's servers for one admin command. The constructor takes the vault passphrase
 * options and then the --vault file out of the argument list, loads the vault from that file, and
 * builds a TSqlOrganizerBackend from the database and cloud settings sources on it. NewBackend
 * builds further backends from the same vault. ParseId and TakeId read positive IDs from the
 * command line.
 */
#include "ServerAccess.h"
#include "AdminCommand.h"
#include "PassphraseInput.h"
#include "ServerErrors.h"
#include "SqlOrganizerBackend.h"
#include "VaultSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString TakeVaultFile(QStringList& args)
{
    // A missing --vault is a usage error. A name that is not an existing regular file raises
    // EFileError, with the path in native separators.
    const QString file = TakeOption(args, QStringLiteral("--vault"));
    if (file.isEmpty())
        throw EUsageError();
    if (!QFileInfo(file).isFile())
        throw EFileError(QStringLiteral("Cannot open file \"%1\". No such file")
                             .arg(QDir::toNativeSeparators(file)));
    return file;
}

} // namespace

// fVault is built in the initializer list, so the passphrase options leave args before
// TakeVaultFile removes --vault.
TAdminServers::TAdminServers(QStringList& args) : fVault(TakeVaultPassphrase(args))
{
    fVault.LoadFromFile(TakeVaultFile(args));
    fBackend = std::make_unique<TSqlOrganizerBackend>(DatabaseSettingsSource(fVault),
                                                      CloudSettingsSource(fVault));
}

std::unique_ptr<IOrganizerBackend> TAdminServers::NewBackend() const
{
    // Each call builds a new backend from the vault's current settings. Nothing is shared with
    // fBackend except the vault.
    return std::make_unique<TSqlOrganizerBackend>(DatabaseSettingsSource(fVault),
                                                  CloudSettingsSource(fVault));
}

TAdminServers::~TAdminServers() = default;

IOrganizerBackend& TAdminServers::Backend()
{
    return *fBackend;
}

qint64 ParseId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // Rejects anything but a positive whole number. "12" gives 12, while "0", "-3", "12a" and an
    // empty text raise EUsageError. An empty text is what TakeId receives when the option is
    // absent.
    if (!ok || id <= 0)
        throw EUsageError();
    return id;
}

qint64 TakeId(QStringList& args, const QString& option)
{
    return ParseId(TakeOption(args, option));
}
