#pragma once

#include <QString>
#include <QtGlobal>

// Where a published station version lies on the file store: in the folder of the base folder
// `Ftp_Path` immediately followed by "QZ_Pollaris_Versions" (no separator put between them),
// the compressed executable "Pollaris_<version>" and its signature beside it.
inline const QString VersionsFolderName = QStringLiteral("QZ_Pollaris_Versions");

inline QString VersionsRemoteFolder(const QString& ftpPath)
{
    return ftpPath + VersionsFolderName;
}

inline QString VersionFileName(quint32 version)
{
    return QStringLiteral("Pollaris_%1").arg(version);
}

inline QString VersionSignatureName(quint32 version)
{
    return VersionFileName(version) + QStringLiteral(".sig");
}
