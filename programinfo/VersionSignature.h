#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Published station versions are signed: a detached Ed25519 signature over the uncompressed
// executable. The organizer keeps the secret key; the updater carries the public key.
inline constexpr qsizetype VersionPublicKeyLength = 32;
inline constexpr qsizetype VersionSecretKeyLength = 64;
inline constexpr qsizetype VersionSignatureLength = 64;

struct TVersionKeyPair
{
    QByteArray PublicKey;
    QByteArray SecretKey;
};

// A new key pair. Raises EPollarisError when the crypto library cannot start.
TVersionKeyPair NewVersionKeyPair();
// The detached signature of content; raises EPollarisError for a secret key of a wrong length.
QByteArray SignVersion(QByteArrayView content, const QByteArray& secretKey);
// True when signature is the signature of content by the holder of publicKey; false for keys or
// signatures of a wrong length.
bool VerifyVersion(QByteArrayView content, const QByteArray& signature,
                   const QByteArray& publicKey);

// Keys travel as hexadecimal text (one line). Decoding ignores surrounding white space and
// answers an empty array for text that is not hexadecimal of the expected length.
QByteArray KeyFromHex(QByteArrayView text, qsizetype length);
