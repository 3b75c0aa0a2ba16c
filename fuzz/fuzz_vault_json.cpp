// Feeds arbitrary bytes to the reader of the vault's JSON form (pollaris-admin vault build).
// Whatever it accepts must write, read back and print as the same JSON.
#include "PollarisError.h"
#include "QVCryptorEngine.h"
#include "VaultJson.h"
#include "VaultPassphrase.h"

#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!document.isArray())
        return 0;
    try {
        TQVCryptorEngine vault(DefaultVaultPassphrase);
        VaultFromJson(vault, document.array());
        const QJsonArray printed = VaultToJson(vault);
        const std::unique_ptr<QBuffer> sealed = vault.CryptToStream();
        TQVCryptorEngine again(DefaultVaultPassphrase);
        again.DeCryptFromStream(sealed.get());
        if (VaultToJson(again) != printed)
            __builtin_trap();
    } catch (const EPollarisError&) {
    }
    return 0;
}
