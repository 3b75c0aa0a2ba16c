#pragma once

#include "TaskManager.h"

#include <QString>

// Where the station finds its files and how fast its clocks run. A station started normally
// uses ForRunningProgram(); tests point the folders elsewhere and shorten the intervals, while
// the workflow stays the same.
struct TStationOptions
{
    // The folder of the vault file and of the updater, ending in a path separator.
    QString ProgramFolder;
    // The executable whose version record is the station's version.
    QString ExecutableFile;
    // The folder of the running exam's resume file and answer journal: "Quorvane/Pollaris" in
    // the machine's common application-data folder.
    QString DataFolder;
    // The task manager's tick (a second).
    int TickInterval = TTaskManager::DefaultTickInterval;
    // The wait after a wrong ticket or work number: TStationSession::WrongCodeWaitSteps steps
    // of this many milliseconds.
    int WrongNumberWaitStep = 100;

    // The running program's own folder and executable, normal intervals.
    static TStationOptions ForRunningProgram();
};
