#pragma once

#include <QString>

// The user-facing texts of the server access, in the interface language (text table entries
// 3 and 13).
// "Unable to connect to the server!": no database connection (server down, login refused,
// a setting missing).
QString TextUnableToConnect();
// "Could not connect to network!": a connection that did not open without an error, and the
// application state "x".
QString TextCouldNotConnect();
