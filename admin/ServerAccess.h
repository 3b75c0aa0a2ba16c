#pragma once

#include "DataModuleMain.h"
#include "QVCryptorEngine.h"
#include "TarvionCloud.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>

// The organizer's servers for one command: the vault named by "--vault FILE" (its passphrase as
// TakeVaultPassphrase finds it) holds the organizer's database account and the file store, in the
// keys the station reads.
class TAdminServers
{
public:
    // Takes --vault and the passphrase options out of args; a missing vault file is an error.
    explicit TAdminServers(QStringList& args);

    const TQVCryptorEngine& Vault() const { return fVault; }
    // The organizer's connection, opened on first use through the station's data module.
    TDataModuleMain& Data();
    TTarvionCloud& Cloud() { return fCloud; }

    // The organizer's connection, opened if it is not; raises EConnectError when it cannot be.
    QSqlDatabase Connection();
    // Runs one statement with values bound to "?" in order; raises EDatabaseError with the
    // server's message.
    QSqlQuery Run(const QString& statement, const QVariantList& values = {});

private:
    TQVCryptorEngine fVault;
    std::unique_ptr<TDataModuleMain> fData;
    TTarvionCloud fCloud;
};

// Parses a positive ID of the command line; raises EUsageError otherwise.
qint64 TakeId(QStringList& args, const QString& option);
qint64 ParseId(const QString& text);
