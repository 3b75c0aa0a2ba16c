/*
 * Builds the database and cloud settings, and the exam-mode flag, from the vault's parameters. The
 * two source functions wrap the builders in callables that hold the vault by reference, so each
 * call reads its current values.
 */
#include "VaultSettings.h"
#include "QVCryptorEngine.h"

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
    // The path key is spelled "Ftp_Path", unlike the "FTP_" keys above. Lookups use exactly the
    // spelling given.
    settings.Path = params[QStringLiteral("Ftp_Path")].StringParam();
    return settings;
}

bool ExamModeFromVault(const TQVCryptorEngine& vault)
{
    const QString key = QStringLiteral("ExamMode");
    const TQVCryptorParams& params = vault.Params();
    // Short-circuit order matters. A missing key answers true before any lookup that would raise.
    // A value that is not Boolean also answers true. Only a Boolean false turns exam mode off.
    return !params.ContainsKey(key) || params[key].ParamType() != cptBool ||
           params[key].BoolParam();
}

TDatabaseSettingsSource DatabaseSettingsSource(const TQVCryptorEngine& vault)
{
    // The lambda captures the vault by reference and copies nothing. A source called after the
    // vault is gone reads a dangling reference.
    return [&vault] { return DatabaseSettingsFromVault(vault); };
}

TCloudSettingsSource CloudSettingsSource(const TQVCryptorEngine& vault)
{
    return [&vault] { return CloudSettingsFromVault(vault); };
}
