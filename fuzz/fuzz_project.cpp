// Feeds arbitrary bytes to the exam project reader: the first byte chooses between the packed
// form (what arrives from the file store) and the bare record (what the inflater hands on).
#include "ExamTree.h"
#include "PollarisError.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    TExamTreeBase tree;
    try {
        if (data[0] & 1) {
            tree.LoadFromStreamZip(bytes);
        } else {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            tree.ReadFromStream(buffer);
        }
        // Whatever was accepted must write back and read again.
        const QByteArray packed = tree.SaveToStreamZip();
        TExamTreeBase again;
        again.LoadFromStreamZip(packed);
        if (again.SaveToStreamZip() != packed)
            __builtin_trap();
    } catch (const EPollarisError&) {
    }
    return 0;
}
