/*
 * Reads input files and JSON objects for the admin commands, turning failures into EFileError or
 * EAdminInputError messages that name the file. Output goes through QSaveFile, so an existing file
 * is replaced only when every byte has been written.
 */
#include "AdminFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

QByteArray ReadInputFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return file.readAll();
}

QJsonObject ReadJsonFile(const QString& fileName)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(ReadInputFile(fileName), &error);
    if (error.error != QJsonParseError::NoError)
        throw EAdminInputError(QStringLiteral("%1: %2 at offset %3")
                                   .arg(fileName, error.errorString())
                                   .arg(error.offset));
    // Valid JSON that is an array or a bare value is refused too.
    if (!document.isObject())
        throw EAdminInputError(QStringLiteral("%1: expected a JSON object").arg(fileName));
    return document.object();
}

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and commit renames it into place; a failure before
    // commit discards the temporary and leaves the old file.
    QSaveFile file(fileName);
    // flush() first: a write that only reached the buffer fails there on a full disk.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit())
        throw EFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

QString JsonText(const QJsonObject& json)
{
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
}
