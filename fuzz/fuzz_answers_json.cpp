// Feeds arbitrary bytes to the reader of an answer record's JSON form (pollaris-admin answers
// build). Whatever it accepts must dump and build again to the same packed record, and the
// packed record must read back with every entry.
#include "CompactAnswers.h"
#include "ExamJson.h"
#include "PollarisError.h"

#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!document.isObject())
        return 0;
    try {
        const std::unique_ptr<TExamCompactAnswers> answers =
            TExamJson::AnswersFromJson(document.object());
        const QByteArray packed = answers->SaveToStreamZip();
        const std::unique_ptr<TExamCompactAnswers> again =
            TExamJson::AnswersFromJson(TExamJson::AnswersToJson(*answers));
        if (again->SaveToStreamZip() != packed)
            __builtin_trap();
        TExamCompactAnswers read;
        read.LoadFromStreamZip(packed);
        if (read.Answers.size() != answers->Answers.size())
            __builtin_trap();
    } catch (const EPollarisError&) {
    }
    return 0;
}
