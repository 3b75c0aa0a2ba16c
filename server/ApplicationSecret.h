#pragma once

#include <QString>

// The secret of one application: 64 lowercase hexadecimal digits (256 random bits) the station
// draws, sends with its application and needs for every later act on it; the server keeps only
// its SHA-256. The station keeps it in its data folder, readable by its owner alone, so that a
// restarted station goes on with the same application. It is never logged or shown.
namespace ApplicationSecret {

// A fresh secret from the system's random source; raises EPollarisError when there is none.
QString New();
// The file of application `examiner` in folder.
QString FileName(const QString& folder, qint64 examiner);
// Writes the secret owner-only (0600), atomically; false when it could not be written.
bool Save(const QString& folder, qint64 examiner, const QString& secret);
// The stored secret of the application; empty when there is none or it is damaged.
QString Load(const QString& folder, qint64 examiner);
// Removes the application's secret file.
void Remove(const QString& folder, qint64 examiner);

} // namespace ApplicationSecret
