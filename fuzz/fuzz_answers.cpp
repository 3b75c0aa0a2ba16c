// Feeds arbitrary bytes to the compact-answer readers, packed or bare (the first byte chooses),
// and to the stored record's reader, which reads on past a GUID beginning with 00.
#include "CompactAnswers.h"
#include "PollarisError.h"
#include "ZlibCodec.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    TExamCompactAnswers answers;
    try {
        switch (data[0] & 3) {
        case 1:
            answers.LoadFromStreamZip(bytes);
            break;
        case 2:
            // The stored record's reader, packed bytes as they come.
            answers = ReadAnswerRecord(bytes).Answers;
            break;
        case 3:
            // The same reader on any inflated bytes, with its reading on past 00 bytes.
            answers = ReadAnswerRecord(ZDeflate(bytes)).Answers;
            break;
        default: {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            answers.ReadFromStream(buffer);
        }
        }
        TExamCompactAnswers again;
        again.LoadFromStreamZip(answers.SaveToStreamZip());
        if (again.Answers.size() > answers.Answers.size())
            __builtin_trap();
    } catch (const EPollarisError&) {
    }
    return 0;
}
