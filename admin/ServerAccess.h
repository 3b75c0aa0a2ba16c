#pragma once

#include "OrganizerBackend.h"
#include "QVCryptorEngine.h"

#include <QStringList>
#include <memory>

class TSqlOrganizerBackend;

// The organizer's servers for one command: the vault named by "--vault FILE" (its passphrase as
// TakeVaultPassphrase finds it) holds the organizer's database account and the file store, in the
// keys the station reads.
class TAdminServers
{
public:
    // Takes --vault and the passphrase options out of args; a missing vault file is an error.
    explicit TAdminServers(QStringList& args);
    ~TAdminServers();

    const TQVCryptorEngine& Vault() const { return fVault; }
    // The deployment's MariaDB and file store as the vault names them.
    IOrganizerBackend& Backend();
    // Another backend on the same servers, with a connection of its own: for work on another
    // thread. It reads the settings from this vault, so it ends before these servers do.
    std::unique_ptr<IOrganizerBackend> NewBackend() const;

private:
    TQVCryptorEngine fVault;
    std::unique_ptr<TSqlOrganizerBackend> fBackend;
};

// Parses a positive ID of the command line; raises EUsageError otherwise.
qint64 TakeId(QStringList& args, const QString& option);
qint64 ParseId(const QString& text);
