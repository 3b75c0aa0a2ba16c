/*
 * Writes a whole output file through QSaveFile; a failed open, short write, flush or commit raises
 * EFileError naming the file.
 */
#include "OutputFiles.h"

#include "PollarisError.h"

#include <QSaveFile>

void WriteOutputFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit())
        throw EFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}
