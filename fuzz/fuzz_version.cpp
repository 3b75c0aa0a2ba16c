// Feeds arbitrary bytes to the readers of a published version: the version record inside an
// executable, the detached signature over it, and the hexadecimal key text. The first byte
// chooses; a signature is the first 64 bytes of the rest.
#include "FileVersion.h"
#include "VersionSignature.h"

#include <cstddef>
#include <cstdint>

namespace {

const QByteArray& PublicKey()
{
    static const QByteArray key = NewVersionKeyPair().PublicKey;
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        const std::optional<TFileVersion> version = FindFileVersion(bytes);
        // A record found lies whole inside the bytes.
        if (version && bytes.size() < qsizetype(VersionRecordLength))
            __builtin_trap();
        break;
    }
    case 1: {
        const QByteArray signature = bytes.first(std::min<qsizetype>(bytes.size(), 64)).toByteArray();
        const QByteArrayView content = bytes.sliced(signature.size());
        if (VerifyVersion(content, signature, PublicKey()))
            __builtin_trap(); // nothing but the secret key's holder signs
        break;
    }
    default: {
        for (const qsizetype length : {VersionPublicKeyLength, VersionSecretKeyLength}) {
            const QByteArray key = KeyFromHex(bytes, length);
            if (!key.isEmpty() && key.size() != length)
                __builtin_trap();
        }
    }
    }
    return 0;
}
