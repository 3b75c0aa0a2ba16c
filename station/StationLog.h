#pragma once

#include <QLoggingCategory>

// Where the station writes the causes behind the generic messages the examinee sees.
Q_DECLARE_LOGGING_CATEGORY(lcWorkflow) // search, proposal, admission
Q_DECLARE_LOGGING_CATEGORY(lcExamRun)  // download, exam, answers on disk, finish and upload
Q_DECLARE_LOGGING_CATEGORY(lcErrors)   // every error the global handler shows
