#include "StationOptions.h"

#include <QCoreApplication>
#include <QDir>

TStationOptions TStationOptions::ForRunningProgram()
{
    TStationOptions options;
    options.ProgramFolder =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    options.ExecutableFile = QCoreApplication::applicationFilePath();
    return options;
}
