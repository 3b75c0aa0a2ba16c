#include "AdminFiles.h"

#include "ZlibCodec.h"

#include <QBuffer>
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
    if (!document.isObject())
        throw EAdminInputError(QStringLiteral("%1: expected a JSON object").arg(fileName));
    return document.object();
}

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes)
{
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

TAnswerRecord LoadAnswerRecord(const QByteArray& packed)
{
    const QByteArray plain = ZInflate(packed);
    QBuffer buffer;
    buffer.setData(plain);
    buffer.open(QIODevice::ReadOnly);
    TAnswerRecord record;
    // The reader puts the buffer back just behind the last byte it consumed.
    record.Answers.ReadFromStream(buffer);
    record.BytesAfterEnd = plain.size() - buffer.pos();
    return record;
}

void CheckAnswerRecordWhole(const TAnswerRecord& record)
{
    if (record.BytesAfterEnd > 0)
        throw EAdminInputError(
            QStringLiteral("The answer record ended early: its list stops after %1 entries and "
                           "%2 bytes follow the end marker (an entry whose GUID begins with the "
                           "byte 00 reads as the end of the list)")
                .arg(record.Answers.Answers.size())
                .arg(record.BytesAfterEnd));
}
