#include "ServerAccess.h"
#include "AdminCommand.h"
#include "PassphraseInput.h"
#include "ServerErrors.h"
#include "ServerTexts.h"
#include "VaultSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace {

QString TakeVaultFile(QStringList& args)
{
    const QString file = TakeOption(args, QStringLiteral("--vault"));
    if (file.isEmpty())
        throw EUsageError();
    if (!QFileInfo(file).isFile())
        throw EFileError(QStringLiteral("Cannot open file \"%1\". No such file")
                             .arg(QDir::toNativeSeparators(file)));
    return file;
}

} // namespace

TAdminServers::TAdminServers(QStringList& args)
    : fVault(TakeVaultPassphrase(args)), fCloud(CloudSettingsSource(fVault))
{
    fVault.LoadFromFile(TakeVaultFile(args));
}

TDataModuleMain& TAdminServers::Data()
{
    if (!fData) {
        // The code-check functions live in the deployment's own database.
        fData = std::make_unique<TDataModuleMain>(DatabaseSettingsSource(fVault),
                                                  DatabaseSettingsFromVault(fVault).Database);
    }
    return *fData;
}

QSqlDatabase TAdminServers::Connection()
{
    if (!Data().Connect())
        throw EConnectError(TextCouldNotConnect(), QStringLiteral("the connection did not open"));
    return Data().Connection();
}

QSqlQuery TAdminServers::Run(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw EDatabaseError(query.lastError().databaseText());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw EDatabaseError(query.lastError().databaseText());
    return query;
}

qint64 ParseId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id <= 0)
        throw EUsageError();
    return id;
}

qint64 TakeId(QStringList& args, const QString& option)
{
    return ParseId(TakeOption(args, option));
}
