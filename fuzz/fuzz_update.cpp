// Feeds arbitrary bytes to the updater's handling of a download: the packed executable is
// inflated and checked against its signature and the published version. The first byte
// chooses whether the fuzzer's own key signs the inflated bytes (so the version-record check
// is reached) or the next 64 bytes are the signature; the 4 bytes after it are the published
// version (little-endian); the rest is the download.
#include "FileVersion.h"
#include "UpdateInstaller.h"
#include "VersionSignature.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

namespace {

const TVersionKeyPair& Keys()
{
    static const TVersionKeyPair keys = NewVersionKeyPair();
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The inflater shows the hourglass, which needs a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const bool signHere = data[0] & 1;
    const quint32 version = quint32(data[1]) | quint32(data[2]) << 8 | quint32(data[3]) << 16 |
                            quint32(data[4]) << 24;
    QByteArray rest(reinterpret_cast<const char*>(data) + 5, qsizetype(size - 5));
    QByteArray signature;
    if (!signHere) {
        signature = rest.left(VersionSignatureLength);
        rest.remove(0, signature.size());
    }
    QBuffer download(&rest);
    download.open(QIODevice::ReadOnly);
    download.seek(download.size()); // where the download left it
    try {
        const std::unique_ptr<QBuffer> executable = MakeDZStream(download);
        if (executable->pos() != 0)
            __builtin_trap();
        if (signHere)
            signature = SignVersion(executable->data(), Keys().SecretKey);
        CheckUpdate(executable->data(), signature, Keys().PublicKey, version);
        // Accepted: signed by us and carrying the published version.
        const std::optional<TFileVersion> record = FindFileVersion(executable->data());
        if (!signHere || !record || VersionNumber(record->Major, record->Minor) != version)
            __builtin_trap();
    } catch (const EPollarisError&) {
    }
    return 0;
}
