// Feeds arbitrary bytes to the reader of a project's JSON form (pollaris-admin project build).
// Whatever it accepts must dump and build again to the same packed project.
#include "ExamJson.h"
#include "ExamTree.h"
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
        const std::unique_ptr<TExamTreeBase> tree = TExamJson::ProjectFromJson(document.object());
        const QByteArray packed = tree->SaveToStreamZip();
        const std::unique_ptr<TExamTreeBase> again =
            TExamJson::ProjectFromJson(TExamJson::ProjectToJson(*tree));
        if (again->SaveToStreamZip() != packed)
            __builtin_trap();
    } catch (const EPollarisError&) {
    }
    return 0;
}
