#pragma once

#include <QString>
#include <QtGlobal>

// The log of a program with a window, where a school's IT person finds it: every message of
// Qt's logging from info up becomes a line "<local time> <level> <category>: <text>" in
// <folder>/<name>.log, and still goes to the handler before (stderr). When the file passes
// maxBytes it becomes <name>.log.1, the older generations move up one and the one past
// `generations` is removed, so the log never takes more than about (generations + 1) times
// maxBytes. A folder that cannot be written leaves the messages on stderr alone.
namespace LogFile {

void Install(const QString& folder, const QString& name, qint64 maxBytes = 1024 * 1024,
             int generations = 3);
// Back to the handler before Install; the file is closed.
void Uninstall();
// The file written now, empty when none is.
QString Path();

} // namespace LogFile
