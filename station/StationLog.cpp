/*
 * Defines the three logging categories declared in the header, each under its own dotted category
 * name.
 */
#include "StationLog.h"

Q_LOGGING_CATEGORY(lcWorkflow, "pollaris.station.workflow")
Q_LOGGING_CATEGORY(lcExamRun, "pollaris.station.examrun")
Q_LOGGING_CATEGORY(lcErrors, "pollaris.station.errors")
