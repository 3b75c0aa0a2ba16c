#pragma once

#include <QString>
#include <QtGlobal>

// The station's settings of the current user that the updater shares with it:
//   Update:    InstallPath (the station's folder with its trailing separator, written by the
//              station at every start), ExecuteParam (the station's command line on restart)
//   Update:    RefusedVersion (the version refused for its signature; see TPollarisRegistry)
//   Interface: LanguageIndex (read only)
// Every access opens the settings, does one read or write and closes them again; a missing
// value reads as the empty string.
class TTarvionUpdateRegistry
{
public:
    QString InstallPath() const;
    void SetInstallPath(const QString& value);
    QString ExecuteParam() const;
    void SetExecuteParam(const QString& value);
    quint32 RefusedVersion() const;
    void SetRefusedVersion(quint32 value);
    // 0 English, 1 Azerbaijani, 2 Russian, 3 Turkish; anything else reads as English.
    qint32 LanguageIndex() const;

    // Deletes the subkey (with everything in it) when it exists.
    void DeleteKey(const QString& key);
};
