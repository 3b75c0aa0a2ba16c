#pragma once

#include "PollarisError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Input that the admin commands refuse although every value in it could be read, for example
// an option out of its range.
class EAdminInputError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// All bytes of a file; a missing or unreadable file raises EFileError.
QByteArray ReadInputFile(const QString& fileName);

// What a file holds, for messages: "exam project", "answer record".
inline const QString ExamProjectFile = QStringLiteral("exam project");
inline const QString AnswerRecordFile = QStringLiteral("answer record");

// Runs read on a file's bytes. Whatever the reader refuses comes back saying which file and
// what it should have been, with the reader's own words behind:
// "The exam project 'x.qz' is damaged: incorrect header check".
template <typename TRead> auto ReadFileAs(const QString& what, const QString& fileName, TRead read)
{
    const QByteArray bytes = ReadInputFile(fileName);
    try {
        return read(bytes);
    } catch (const EFileError&) {
        throw;
    } catch (const EPollarisError& e) {
        throw EAdminInputError(
            QStringLiteral("The %1 '%2' is damaged: %3").arg(what, fileName, e.message()));
    }
}
// A file holding one JSON object; bad JSON raises EAdminInputError naming the file.
QJsonObject ReadJsonFile(const QString& fileName);
// Replaces the file with bytes in one step: a failure leaves no half-written file behind.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
// Indented UTF-8 JSON text.
QString JsonText(const QJsonObject& json);
