// Feeds arbitrary bytes to the compact-answer readers, packed or bare (the first byte chooses),
// and to the readers that read on past a GUID beginning with 00 (with and without the exam).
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
        switch (data[0] & 3) {
        case 1:
            answers.LoadFromStreamZip(bytes);
            break;
        case 2: {
            // The GUID that would follow the first 00 byte counts as one of the exam's.
            QSet<TGUID> known;
            const qsizetype zero = bytes.indexOf('\0', 1);
            if (zero >= 0 && zero + 16 <= bytes.size())
                known.insert(TGUID::FromBytes(bytes.constData() + zero));
            const TCompactAnswersReading reading = ReadCompactAnswersKnowing(bytes, known, answers);
            if (reading.BytesAfterEnd < 0 || reading.BytesAfterEnd > bytes.size())
                __builtin_trap();
            break;
        }
        case 3: {
            const TCompactAnswersReading reading = ReadCompactAnswersGuessing(bytes, answers);
            if (reading.BytesAfterEnd < 0 || reading.BytesAfterEnd > bytes.size())
                __builtin_trap();
            break;
        }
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
