#pragma once

#include <QByteArray>
#include <functional>

class QIODevice;

// Serialises through write (into a memory device from offset 0) and returns the packed bytes.
// expectedSize, when known, spares the growing of the serialised copy.
QByteArray PackStructure(const std::function<void(QIODevice&)>& write, qsizetype expectedSize = 0);

// Inflates packed bytes while read takes the structure from offset 0 of the inflated data,
// then checks that the zlib stream is whole. A damaged zlib stream raises the decompressor's
// error rather than the reader's.
void UnpackStructure(const QByteArray& packed, const std::function<void(QIODevice&)>& read);

// All bytes of a device from offset 0, as LoadFromStreamZip takes its input.
QByteArray ReadWholeDevice(QIODevice& input);
