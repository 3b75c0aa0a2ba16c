#pragma once

#include <QByteArray>
#include <QString>

// Replaces fileName with bytes in one step (QSaveFile: write, flush and commit checked): a full
// disk or a refused folder keeps the old file. A failure raises EFileError with the cause.
void WriteOutputFile(const QString& fileName, const QByteArray& bytes);
