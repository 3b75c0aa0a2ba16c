#pragma once

#include "QVCryptorParams.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

// The parameter vault: the server settings of both programs in the file "veltrano.qvz" beside
// the executable. The file is one zlib stream of the plain format enciphered by adding the
// passphrase's UTF-8 bytes, repeated, to it byte by byte.
//
// Plain format (tagged values): the entry count as an integer value, then per entry the key as
// a string value and the parameter (its kind byte and value).
class TQVCryptorEngine
{
public:
    explicit TQVCryptorEngine(QString cryptKey);
    TQVCryptorEngine(const TQVCryptorEngine&) = delete;
    TQVCryptorEngine& operator=(const TQVCryptorEngine&) = delete;

    const QString& CryptKey() const { return fCryptKey; }
    void SetCryptKey(const QString& value) { fCryptKey = value; }

    TQVCryptorParams& Params() { return fParams; }
    const TQVCryptorParams& Params() const { return fParams; }

    // The plain format, written from position 0 of stream.
    void WriteToStream(QIODevice* stream) const;
    // Replaces the store with the plain format read from position 0 of stream. On an error the
    // store keeps the entries read before it.
    void ReadFromStream(QIODevice* stream);

    // A new memory stream holding the enciphered plain format, positioned at 0.
    std::unique_ptr<QBuffer> CryptToStream() const;
    // Deciphers the whole content of stream (from position 0) and reads it into the store.
    void DeCryptFromStream(QIODevice* stream);

    // Writes the vault file; the old file is replaced only once the new one is complete.
    void SaveToFile(const QString& fileName) const;
    // Reads a vault file; a missing file leaves the store as it is. A damaged zlib stream
    // leaves the store as it is too and raises the decompressor's error.
    void LoadFromFile(const QString& fileName);
    // Reads a zlib-compressed plain format (no cipher) from position 0 of input.
    void LoadFromStreamZip(QIODevice* input);
    // Reads a zlib-compressed plain format from the program's Qt resources: the resource
    // ":/<resourceIdentifier>" (or the identifier itself when it already starts with ':').
    void LoadFromResourceStream(const QString& resourceIdentifier);

private:
    // The passphrase's bytes; raises when it is empty, since no cipher can come from it.
    QByteArray KeyBytes() const;

    QString fCryptKey;
    TQVCryptorParams fParams;
};

// Adds (encipher) or subtracts (decipher) the repeated key byte by byte; the key index
// restarts at 0 for every call and depends only on the byte's position.
void VaultEncipher(QByteArray& bytes, const QByteArray& key);
void VaultDecipher(QByteArray& bytes, const QByteArray& key);

// The vault's file name, looked for in the folder of the running executable.
inline const QString VaultFileName = QStringLiteral("veltrano.qvz");
