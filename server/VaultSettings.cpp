#include "VaultSettings.h"
#include "QVCryptorEngine.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The deployment CA's certificate named in the vault, as an absolute file name; a relative name
// lies in the program's folder, beside the vault. Empty when the vault names none.
QString CaFileFromVault(const TQVCryptorParams& params)
{
    if (!params.ContainsKey(TlsCaFileKey))
        return {};
    const QString name = params[TlsCaFileKey].StringParam();
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

} // namespace

TDatabaseSettings DatabaseSettingsFromVault(const TQVCryptorEngine& vault)
{
    const TQVCryptorParams& params = vault.Params();
    TDatabaseSettings settings;
    settings.Provider = params[QStringLiteral("SQL_Provider")].StringParam();
    settings.Server = params[QStringLiteral("SQL_Server")].StringParam();
    settings.Port = params[QStringLiteral("SQL_Port")].UInt16Param();
    settings.UserName = params[QStringLiteral("SQL_UserName")].StringParam();
    settings.Password = params[QStringLiteral("SQL_Password")].StringParam();
    settings.Database = params[QStringLiteral("SQL_Database")].StringParam();
    settings.CaFile = CaFileFromVault(params);
    return settings;
}

TCloudSettings CloudSettingsFromVault(const TQVCryptorEngine& vault)
{
    const TQVCryptorParams& params = vault.Params();
    TCloudSettings settings;
    settings.Host = params[QStringLiteral("FTP_Host")].StringParam();
    settings.Port = params[QStringLiteral("FTP_Port")].UInt16Param();
    settings.UserName = params[QStringLiteral("FTP_Username")].StringParam();
    settings.Password = params[QStringLiteral("FTP_Password")].StringParam();
    settings.Path = params[QStringLiteral("Ftp_Path")].StringParam();
    settings.CaFile = CaFileFromVault(params);
    return settings;
}

bool ExamModeFromVault(const TQVCryptorEngine& vault)
{
    const QString key = QStringLiteral("ExamMode");
    const TQVCryptorParams& params = vault.Params();
    return !params.ContainsKey(key) || params[key].ParamType() != cptBool ||
           params[key].BoolParam();
}

TDatabaseSettingsSource DatabaseSettingsSource(const TQVCryptorEngine& vault)
{
    return [&vault] { return DatabaseSettingsFromVault(vault); };
}

TCloudSettingsSource CloudSettingsSource(const TQVCryptorEngine& vault)
{
    return [&vault] { return CloudSettingsFromVault(vault); };
}
