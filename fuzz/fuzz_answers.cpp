// Feeds arbitrary bytes to the compact-answer reader, packed or bare (first byte chooses).
#include "CompactAnswers.h"
#include "PollarisError.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    TExamCompactAnswers answers;
    try {
        if (data[0] & 1) {
            answers.LoadFromStreamZip(bytes);
        } else {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            answers.ReadFromStream(buffer);
        }
        TExamCompactAnswers again;
        again.LoadFromStreamZip(answers.SaveToStreamZip());
        if (again.Answers.size() > answers.Answers.size())
            __builtin_trap();
    } catch (const EPollarisError&) {
    }
    return 0;
}
