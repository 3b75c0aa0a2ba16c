#include "QVCryptorEngine.h"

#include "PollarisError.h"
#include "ValueStream.h"
#include "ZlibCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QByteArray ReadAllFromStart(QIODevice* stream)
{
    if (!stream->isSequential())
        stream->seek(0);
    return stream->readAll();
}

QByteArray ReadFileBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return file.readAll();
}

// A vault holds a few dozen short settings; a stream inflating beyond this is damaged or
// hostile (a small file that would inflate to gigabytes) and stops with an error first.
constexpr qsizetype VaultInflateLimit = 16 * 1024 * 1024;

// An empty file holds no zlib stream at all; it inflates to nothing, and reading the empty
// plain format then reports the missing count.
QByteArray InflateVault(const QByteArray& packed)
{
    return packed.isEmpty() ? QByteArray() : ZInflate(packed, VaultInflateLimit);
}

} // namespace

void VaultEncipher(QByteArray& bytes, const QByteArray& key)
{
    const qsizetype n = key.size();
    char* data = bytes.data();
    for (qsizetype k = 0, i = 0; k < bytes.size(); ++k) {
        data[k] = char(quint8(data[k]) + quint8(key[i]));
        if (++i == n)
            i = 0;
    }
}

void VaultDecipher(QByteArray& bytes, const QByteArray& key)
{
    const qsizetype n = key.size();
    char* data = bytes.data();
    for (qsizetype k = 0, i = 0; k < bytes.size(); ++k) {
        data[k] = char(quint8(data[k]) - quint8(key[i]));
        if (++i == n)
            i = 0;
    }
}

TQVCryptorEngine::TQVCryptorEngine(QString cryptKey) : fCryptKey(std::move(cryptKey)) {}

QByteArray TQVCryptorEngine::KeyBytes() const
{
    const QByteArray key = fCryptKey.toUtf8();
    if (key.isEmpty())
        throw EPollarisError(QStringLiteral("The vault passphrase is empty"));
    return key;
}

void TQVCryptorEngine::WriteToStream(QIODevice* stream) const
{
    stream->seek(0);
    TWriter writer(stream, VaultStreamBufferSize);
    writer.WriteInteger(qint32(fParams.Count()));
    fParams.ForEach([&writer](const QString& key, const TQVCryptorParam& param) {
        writer.WriteString(key);
        param.WriteToStream(writer);
    });
    writer.FlushBuffer();
}

void TQVCryptorEngine::ReadFromStream(QIODevice* stream)
{
    stream->seek(0);
    TReader reader(stream, VaultStreamBufferSize);
    fParams.Clear();
    const qint32 count = reader.ReadInteger();
    // A negative count cannot come from a writer; it means the bytes are not a vault (a wrong
    // passphrase, most likely), which must not pass for an empty one.
    if (count < 0)
        RaiseInvalidPropertyValue();
    for (qint32 i = 0; i < count; ++i) {
        const QString key = reader.ReadString();
        auto param = std::make_unique<TQVCryptorParam>(cptNone);
        param->ReadFromStream(reader);
        fParams.Add(key, std::move(param));
    }
}

std::unique_ptr<QBuffer> TQVCryptorEngine::CryptToStream() const
{
    const QByteArray key = KeyBytes();
    auto stream = NewMemoryStream();
    WriteToStream(stream.get());
    VaultEncipher(stream->buffer(), key);
    stream->seek(0);
    return stream;
}

void TQVCryptorEngine::DeCryptFromStream(QIODevice* stream)
{
    const QByteArray key = KeyBytes();
    QByteArray plain = ReadAllFromStart(stream);
    VaultDecipher(plain, key);
    QBuffer buffer(&plain);
    buffer.open(QIODevice::ReadOnly);
    ReadFromStream(&buffer);
}

void TQVCryptorEngine::SaveToFile(const QString& fileName) const
{
    const std::unique_ptr<QBuffer> enciphered = CryptToStream();
    const QByteArray packed = ZDeflate(enciphered->data());
    QSaveFile file(fileName);
    // Owner-only, also when it replaces a file others could read: a vault holds passwords.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // flush() first: a write that only reached the buffer fails there on a full disk.
    if (file.write(packed) != packed.size() || !file.flush() || !file.commit())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

void TQVCryptorEngine::LoadFromFile(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    QByteArray plain = InflateVault(ReadFileBytes(fileName));
    QBuffer buffer(&plain);
    buffer.open(QIODevice::ReadOnly);
    DeCryptFromStream(&buffer);
}

void TQVCryptorEngine::LoadFromStreamZip(QIODevice* input)
{
    QByteArray plain = InflateVault(ReadAllFromStart(input));
    QBuffer buffer(&plain);
    buffer.open(QIODevice::ReadOnly);
    ReadFromStream(&buffer);
}

void TQVCryptorEngine::LoadFromResourceStream(const QString& resourceIdentifier)
{
    const QString path = resourceIdentifier.startsWith(u':')
                             ? resourceIdentifier
                             : QStringLiteral(":/") + resourceIdentifier;
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Resource %1 not found").arg(resourceIdentifier));
    LoadFromStreamZip(&resource);
}
