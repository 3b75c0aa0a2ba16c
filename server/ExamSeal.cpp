/*
 * Builds and opens sealed files: a header of magic, version byte, part count and one 8-byte
 * little-endian sealed length per part, followed by each part encrypted as its own secretstream
 * under its own key. Seal computes every sealed length in advance with SealedBytes, so the whole
 * header exists before any part is encrypted. Every message of a part is then bound to that header
 * plus the part's index. Open parses and bounds-checks the header, finds the requested part and
 * rebuilds the same additional data for OpenPart. SealExam pairs an adverts-only tree with the
 * full project under two fresh keys.
 */
#include "ExamSeal.h"
#include "ExamTree.h"

#include <QtEndian>
#include <sodium.h>

namespace {

const QByteArray Magic = QByteArrayLiteral("PSLD");
constexpr quint8 Version = 1;
constexpr int MaxParts = 8;
// Plain bytes per secretstream message: every message but the last carries this many, the last
// one (tagged final) fewer, possibly none.
constexpr qsizetype ChunkBytes = 64 * 1024;
constexpr qsizetype StreamHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr qsizetype TagBytes = crypto_secretstream_xchacha20poly1305_ABYTES;

static_assert(ExamSeal::KeyBytes == crypto_secretstream_xchacha20poly1305_KEYBYTES);

// sodium_init answers 0 on first success and 1 when already initialised, so every entry point may
// call this again; only a negative result is a failure.
void InitSodium()
{
    if (sodium_init() < 0)
        throw EPollarisError(QStringLiteral("The cryptography library could not start"));
}

// Magic, one version byte, one part-count byte, then 8 length bytes per part: 14 bytes for one
// part, 22 for two.
qsizetype HeaderBytes(int parts)
{
    return Magic.size() + 2 + 8 * qsizetype(parts);
}

// Each full chunk costs ChunkBytes + TagBytes, and the final message adds its remainder plus one
// tag. For 65536 plain bytes: 24 + 1*(65536+17) + 0 + 17 = 65594; for 0 bytes it is 41, one empty
// final message.
qsizetype SealedBytes(qsizetype plain)
{
    return StreamHeaderBytes + (plain / ChunkBytes) * (ChunkBytes + TagBytes) +
           plain % ChunkBytes + TagBytes;
}

// What every message of part index is bound to: the file's header and the part's place, so
// parts cannot be moved, and the lengths cannot be changed, without opening failing.
QByteArray AdditionalData(const QByteArray& header, int index)
{
    return header + char(quint8(index));
}

QByteArray SealPart(const QByteArray& plain, const QByteArray& key, const QByteArray& ad)
{
    if (key.size() != ExamSeal::KeyBytes)
        throw EPollarisError(QStringLiteral("A seal key has %1 bytes, not %2")
                                 .arg(key.size())
                                 .arg(ExamSeal::KeyBytes));
    // Sized exactly by SealedBytes; the loop below writes precisely that many bytes, so nothing is
    // left uninitialised.
    QByteArray sealed(SealedBytes(plain.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    crypto_secretstream_xchacha20poly1305_state state;
    crypto_secretstream_xchacha20poly1305_init_push(
        &state, out, reinterpret_cast<const unsigned char*>(key.constData()));
    out += StreamHeaderBytes;
    const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());
    qsizetype left = plain.size();
    for (;;) {
        // Strictly less than ChunkBytes: a part whose length is an exact multiple of ChunkBytes
        // (including empty) ends with an empty final message, which is what SealedBytes counts.
        const bool last = left < ChunkBytes;
        const qsizetype take = last ? left : ChunkBytes;
        unsigned long long written = 0;
        crypto_secretstream_xchacha20poly1305_push(
            &state, out, &written, in, take, reinterpret_cast<const unsigned char*>(ad.constData()),
            ad.size(),
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                 : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        out += written;
        in += take;
        left -= take;
        if (last)
            break;
    }
    // Wipes the stream state so the derived key material does not linger on the stack.
    sodium_memzero(&state, sizeof state);
    return sealed;
}

QByteArray OpenPart(const char* sealed, qsizetype size, const QByteArray& key,
                    const QByteArray& ad)
{
    const auto damaged = [] {
        return EPollarisError(
            QStringLiteral("The sealed exam is damaged or was sealed with another key"));
    };
    if (key.size() != ExamSeal::KeyBytes)
        throw EPollarisError(QStringLiteral("The seal key of the exam is missing or malformed"));
    // 41 bytes is the smallest valid part: the stream header plus the tag of an empty final
    // message.
    if (size < StreamHeaderBytes + TagBytes)
        throw damaged();
    const qsizetype body = size - StreamHeaderBytes;
    // Inverts SealedBytes: body 65570 gives full = (65570-17)/65553 = 1, so the plain size is
    // 65536 + (65570-65553) - 17 = 65536.
    const qsizetype full = (body - TagBytes) / (ChunkBytes + TagBytes);
    QByteArray plain(full * ChunkBytes + (body - full * (ChunkBytes + TagBytes)) - TagBytes,
                     Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(sealed);
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(
            &state, in, reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        throw damaged();
    in += StreamHeaderBytes;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    for (qsizetype chunk = 0; chunk <= full; ++chunk) {
        const bool last = chunk == full;
        const qsizetype take =
            last ? body - full * (ChunkBytes + TagBytes) : ChunkBytes + TagBytes;
        unsigned long long length = 0;
        unsigned char tag = 0;
        const bool opened =
            crypto_secretstream_xchacha20poly1305_pull(
                &state, out, &length, &tag, in, take,
                reinterpret_cast<const unsigned char*>(ad.constData()), ad.size()) == 0;
        // Demanding TAG_MESSAGE on every chunk but the last and TAG_FINAL on the last rejects a
        // stream cut at a chunk boundary or extended past its end, even when each chunk
        // authenticates.
        const unsigned char expected = last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                            : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
        if (!opened || tag != expected) {
            sodium_memzero(&state, sizeof state);
            throw damaged();
        }
        out += length;
        in += take;
    }
    sodium_memzero(&state, sizeof state);
    return plain;
}

} // namespace

namespace ExamSeal {

QByteArray NewKey()
{
    InitSodium();
    QByteArray key(KeyBytes, Qt::Uninitialized);
    crypto_secretstream_xchacha20poly1305_keygen(reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

QString KeyText(const QByteArray& key)
{
    return QString::fromLatin1(key.toHex());
}

QByteArray KeyFromText(const QString& text)
{
    // A key of KeyBytes bytes is 64 hex digits; anything else, including uppercase, yields an
    // empty key, which OpenPart refuses.
    if (text.size() != 2 * KeyBytes)
        return {};
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return {};
    return QByteArray::fromHex(text.toLatin1());
}

QByteArray Seal(const QList<QByteArray>& parts, const QList<QByteArray>& keys)
{
    InitSodium();
    // The count must fit the single part-count byte and MaxParts, and parts and keys pair up by
    // index.
    if (parts.isEmpty() || parts.size() > MaxParts || parts.size() != keys.size())
        throw EPollarisError(QStringLiteral("A sealed file holds 1 to %1 parts, each with its key")
                                 .arg(MaxParts));
    QByteArray header = Magic;
    header += char(Version);
    header += char(quint8(parts.size()));
    for (const QByteArray& part : parts) {
        char length[8];
        qToLittleEndian(quint64(SealedBytes(part.size())), length);
        header.append(length, 8);
    }
    QByteArray file = header;
    // Each part's additional data uses the finished header, so changing any recorded length or the
    // count makes every part fail to open.
    for (int i = 0; i < parts.size(); ++i)
        file += SealPart(parts[i], keys[i], AdditionalData(header, i));
    return file;
}

bool IsSealed(const QByteArray& bytes)
{
    // Needs at least a one-part header before reading the version byte, so short input answers
    // false rather than reading past the end.
    return bytes.size() >= HeaderBytes(1) && bytes.startsWith(Magic) &&
           quint8(bytes[Magic.size()]) == Version;
}

QByteArray Open(const QByteArray& file, int index, const QByteArray& key)
{
    InitSodium();
    if (!IsSealed(file))
        throw EExamNotSealed(QStringLiteral("The exam file is not sealed"));
    // The part-count byte follows magic and version; a zero or oversized count is refused below
    // before any length is read.
    const int parts = quint8(file[Magic.size() + 1]);
    const qsizetype headerBytes = HeaderBytes(parts);
    if (parts < 1 || parts > MaxParts || file.size() < headerBytes)
        throw EPollarisError(QStringLiteral("The sealed exam's header is damaged"));
    // Every length is checked against the bytes that are there before anything is read.
    qsizetype offset = headerBytes;
    qsizetype start = 0;
    qsizetype size = 0;
    for (int i = 0; i < parts; ++i) {
        const quint64 length = qFromLittleEndian<quint64>(file.constData() + Magic.size() + 2 + 8 * i);
        // Compared as unsigned so a huge stored length cannot overflow the offset; offset never
        // exceeds the file size here, since the header was checked to fit.
        if (length > quint64(file.size() - offset))
            throw EPollarisError(QStringLiteral("The sealed exam is cut short"));
        if (i == index) {
            start = offset;
            size = qsizetype(length);
        }
        offset += qsizetype(length);
    }
    // Together with the per-part checks, the lengths must cover the file exactly, with no gap and
    // no trailing bytes.
    if (offset != file.size())
        throw EPollarisError(QStringLiteral("The sealed exam has bytes after its last part"));
    // Checked after the scan so that every length of the file is validated whichever part is asked
    // for.
    if (index < 0 || index >= parts)
        throw EPollarisError(QStringLiteral("The sealed exam has no part %1").arg(index));
    // The header bytes as stored reproduce exactly what Seal bound, so any change to them fails
    // authentication.
    return OpenPart(file.constData() + start, size, key,
                    AdditionalData(file.left(headerBytes), index));
}

} // namespace ExamSeal

TSealedExam SealExam(const QByteArray& packedProject)
{
    TExamTreeBase project(false);
    project.LoadFromStreamZip(packedProject);
    // What a station shows before its run starts: the advert pages under the exam's name.
    TExamTreeBase adverts(false);
    adverts.SetName(project.Name());
    adverts.SetGUID(project.GUID());
    adverts.ExamAdvert().CopyFrom(project.ExamAdvert());
    TSealedExam sealed;
    sealed.AdvertKey = ExamSeal::NewKey();
    sealed.ProjectKey = ExamSeal::NewKey();
    // Part order follows TPart: index 0 (spAdverts) holds the advert tree, index 1 (spProject) the
    // packed project as given.
    sealed.File = ExamSeal::Seal({adverts.SaveToStreamZip(), packedProject},
                                 {sealed.AdvertKey, sealed.ProjectKey});
    return sealed;
}

QString ExamNotSealedText(qint64 exam)
{
    return QStringLiteral("exam %1 is not sealed: publish it again").arg(exam);
}
