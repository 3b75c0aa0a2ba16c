/*
 * Wraps libsodium's Ed25519 calls to make key pairs, sign content and check signatures, and
 * decodes keys from hexadecimal text. Signing and key making throw EPollarisError when the library
 * cannot start or a key has the wrong length. Verification never throws and answers false instead.
 * Every entry point starts the library itself, so callers need no separate setup step.
 */
#include "VersionSignature.h"

#include "PollarisError.h"

#include <cctype>
#include <sodium.h>

namespace {

void InitSodium()
{
    // sodium_init returns 0 on the first start and 1 when already started, so only a negative
    // value is a failure, and repeated calls are harmless.
    if (sodium_init() < 0)
        throw EPollarisError(QStringLiteral("The signature library could not be started"));
}

const unsigned char* Bytes(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

} // namespace

// The lengths published in the header must match libsodium's, or the resizes and length checks
// below would cut or overrun buffers.
static_assert(VersionPublicKeyLength == crypto_sign_PUBLICKEYBYTES);
static_assert(VersionSecretKeyLength == crypto_sign_SECRETKEYBYTES);
static_assert(VersionSignatureLength == crypto_sign_BYTES);

TVersionKeyPair NewVersionKeyPair()
{
    InitSodium();
    TVersionKeyPair pair;
    pair.PublicKey.resize(VersionPublicKeyLength);
    pair.SecretKey.resize(VersionSecretKeyLength);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.PublicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.SecretKey.data()));
    return pair;
}

QByteArray SignVersion(QByteArrayView content, const QByteArray& secretKey)
{
    InitSodium();
    if (secretKey.size() != VersionSecretKeyLength)
        throw EPollarisError(QStringLiteral("The signing key is not an Ed25519 secret key"));
    QByteArray signature(VersionSignatureLength, Qt::Uninitialized);
    // A null length pointer is allowed here because a detached Ed25519 signature is always
    // crypto_sign_BYTES long, the size already reserved.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         Bytes(content), quint64(content.size()), Bytes(secretKey));
    return signature;
}

bool VerifyVersion(QByteArrayView content, const QByteArray& signature, const QByteArray& publicKey)
{
    // Failure to start, or a signature or key of the wrong size, gives false rather than an
    // exception, so a bad download is simply rejected.
    if (sodium_init() < 0 || signature.size() != VersionSignatureLength ||
        publicKey.size() != VersionPublicKeyLength)
        return false;
    return crypto_sign_verify_detached(Bytes(signature), Bytes(content), quint64(content.size()),
                                       Bytes(publicKey)) == 0;
}

QByteArray KeyFromHex(QByteArrayView text, qsizetype length)
{
    const QByteArray trimmed = text.toByteArray().trimmed();
    // For a 32-byte public key the text must be exactly 64 characters after trimming; any other
    // length gives an empty array.
    if (trimmed.size() != 2 * length)
        return {};
    for (const char c : trimmed) {
        // The digits are checked first because fromHex skips characters it cannot read and would
        // return a shorter key without complaint.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    }
    return QByteArray::fromHex(trimmed);
}
