/*
 * Builds the options of a normally started station from the running executable's path; the two
 * intervals keep their declared defaults.
 */
#include "StationOptions.h"
#include "TempFileManager.h"

#include <QCoreApplication>
#include <QDir>

TStationOptions TStationOptions::ForRunningProgram()
{
    TStationOptions options;
    // The separator is appended before the native conversion, so the folder ends with the
    // platform's own separator.
    options.ProgramFolder =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    options.ExecutableFile = QCoreApplication::applicationFilePath();
    options.DataFolder = QDir(TCrossPlatformTempFileManager::CommonDataFolder())
                             .filePath(QStringLiteral("Quorvane/Pollaris"));
    return options;
}
