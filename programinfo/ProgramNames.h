#pragma once

#include <QString>

// The file names of the two programs, one constant per platform; every place that names a
// program uses these.
#if defined(Q_OS_WIN)
inline const QString StationExecutableName = QStringLiteral("Pollaris.exe");
inline const QString UpdaterExecutableName = QStringLiteral("PollarisUpdater.exe");
#else
inline const QString StationExecutableName = QStringLiteral("Pollaris");
inline const QString UpdaterExecutableName = QStringLiteral("PollarisUpdater");
#endif
// The name the updater gives the installed station while it fetches the new one.
inline const QString StationBackupName = QStringLiteral("Pollaris.temp");
