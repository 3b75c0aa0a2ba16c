// Feeds arbitrary bytes to the vault readers: as a vault file (zlib, cipher, plain format) and
// as a plain packed stream. Every outcome must be a value or an EPollarisError.

#include "PollarisError.h"
#include "QVCryptorEngine.h"
#include "VaultPassphrase.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    try {
        vault.LoadFromStreamZip(&buffer);
    } catch (const EPollarisError&) {
    }
    try {
        // The plain format directly, without the zlib layer, reaches the reader's depths
        // faster than through the compressor.
        vault.ReadFromStream(&buffer);
    } catch (const EPollarisError&) {
    }
    try {
        vault.DeCryptFromStream(&buffer);
    } catch (const EPollarisError&) {
    }
    return 0;
}
