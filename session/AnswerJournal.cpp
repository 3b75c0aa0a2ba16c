/*
 * Serializes the exam's answers into a framed journal file and reads them back. Encode writes the
 * signals, then each question's GUID, answer, page and flag mark, inside a frame of tag, payload
 * length and CRC-32. WriteEncoded stores the bytes through a temporary file that is forced to the
 * disk and renamed over the journal. Apply checks the tag, length, checksum and layout before
 * changing the exam, and it reads all three layouts. Every failure leaves its cause in fError.
 */
#include "AnswerJournal.h"
#include "ExamNodes.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>
#include <QtEndian>
#include <cstdio>
#include <zlib.h>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr char Magic[4] = {'P', 'J', 'N', '3'};
// The earlier layouts: without the signals, and also without the marks.
constexpr char MagicWithoutSignals[4] = {'P', 'J', 'N', '2'};
constexpr char MagicWithoutMarks[4] = {'P', 'J', 'N', '1'};
// The signals are a few counts: anything longer is damage.
constexpr quint32 MaxSignalsSize = 4096;
constexpr quint8 FlaggedMark = 1;
constexpr qsizetype GuidSize = 16;

void PutUInt32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 Crc(const char* data, qsizetype size)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data), uInt(size)));
}

struct TEntry
{
    QString Answer;
    qint32 Page = 0;
    quint8 Marks = 0;
};

// Reads the payload; false when it does not end exactly at its end.
bool Decode(const QByteArray& payload, bool withMarks, QHash<QByteArray, TEntry>& entries)
{
    // After the answer come the Int32 page and, in the marked layouts, one mark byte. For example,
    // a question answered "ab" takes 16 + 4 + 4 + 4 + 1 = 29 bytes.
    const qsizetype tail = withMarks ? 5 : 4;
    const char* p = payload.constData();
    const char* end = p + payload.size();
    while (p < end) {
        if (end - p < GuidSize + 4)
            return false;
        const QByteArray guid(p, GuidSize);
        p += GuidSize;
        const quint32 units = qFromLittleEndian<quint32>(p);
        p += 4;
        // The sum is computed in 64 bits, so a damaged count such as 0xFFFFFFFF cannot wrap
        // around. The check then fails cleanly instead of reading past the end.
        if (quint64(end - p) < quint64(units) * 2 + quint64(tail))
            return false;
        QString answer(qsizetype(units), Qt::Uninitialized);
        for (quint32 i = 0; i < units; ++i, p += 2)
            answer[i] = QChar(qFromLittleEndian<quint16>(p));
        const qint32 page = qFromLittleEndian<qint32>(p);
        p += 4;
        const quint8 marks = withMarks ? quint8(*p++) : 0;
        // insert replaces any earlier entry with the same GUID, so the last entry for a GUID wins.
        entries.insert(guid, {answer, page, marks});
    }
    return true;
}

QByteArray GuidBytes(const TGUID& guid)
{
    QByteArray bytes(GuidSize, Qt::Uninitialized);
    guid.ToBytes(bytes.data());
    return bytes;
}

// Replaces target by source in one step of the file system.
bool ReplaceFile(const QString& source, const QString& target)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                       reinterpret_cast<const wchar_t*>(target.utf16()),
                       MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(QFile::encodeName(source).constData(),
                       QFile::encodeName(target).constData()) == 0;
#endif
}

// Forces what was written to the open file to the disk.
bool ForceToDisk(QFile& file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Forces the folder's entries to the disk, so that a rename in it survives a power cut. Windows
// keeps a replaced file's entry with the file (MoveFileEx), so there is nothing to do there.
bool ForceFolderToDisk(const QString& fileName)
{
#ifdef Q_OS_WIN
    Q_UNUSED(fileName);
    return true;
#else
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool forced = ::fsync(handle) == 0;
    ::close(handle);
    return forced;
#endif
}

} // namespace

QByteArray TAnswerJournal::Encode(const TExamContainer& exam, const TFlags& flags,
                                  const TIntegritySignals& signals_)
{
    QByteArray payload;
    payload.reserve(exam.DocumentCount() * 64 + 256);
    const QByteArray signalsJson = signals_.ToJson();
    // The signals length prefix comes first, so Apply can skip the JSON to reach the questions.
    PutUInt32(payload, quint32(signalsJson.size()));
    payload.append(signalsJson);
    exam.ForEachDocument([&payload, &flags](const TExamDocument& doc) {
        payload.append(GuidBytes(doc.GUID()));
        const QString& answer = doc.ExaminerAnswer();
        PutUInt32(payload, quint32(answer.size()));
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            // The units as they are in memory: one append instead of two bytes at a time.
            payload.append(reinterpret_cast<const char*>(answer.utf16()), answer.size() * 2);
        } else {
            for (const QChar c : answer) {
                char unit[2];
                qToLittleEndian(c.unicode(), unit);
                payload.append(unit, 2);
            }
        }
        // A negative page index is stored as its two's-complement bits. Apply reads it back as a
        // negative qint32 and rejects it with the range check.
        PutUInt32(payload, quint32(doc.Body().CurrentPageIndex()));
        // Testing isEmpty first skips the GUID-to-text conversion and the hash lookup when nothing
        // is flagged.
        const bool flagged = !flags.isEmpty() && flags.contains(doc.GUID().ToString());
        payload.append(char(flagged ? FlaggedMark : 0));
    });
    QByteArray out;
    // The 12 extra bytes are the 4-byte tag, the 4-byte length and the 4-byte CRC.
    out.reserve(payload.size() + 12);
    out.append(Magic, 4);
    PutUInt32(out, quint32(payload.size()));
    out.append(payload);
    // The CRC covers only the payload. Apply checks the tag and length separately.
    PutUInt32(out, Crc(payload.constData(), payload.size()));
    return out;
}

bool TAnswerJournal::Write(const TExamContainer& exam, const TFlags& flags,
                           const TIntegritySignals& signals_)
{
    return WriteEncoded(Encode(exam, flags, signals_));
}

bool TAnswerJournal::WriteEncoded(const QByteArray& bytes)
{
    fError.clear();
    // Written beside the journal, forced to the disk, then renamed over it in one step, so a
    // reader finds the old copy or the new one, never a part, also after a power cut.
    const QString temporary = fFileName + QStringLiteral(".new");
    QFile file(temporary);
    // The examinee's answers are theirs alone: owner-only before the first byte.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fError = file.errorString();
        return false;
    }
    // flush moves Qt's buffered bytes to the operating system before ForceToDisk. Forcing without
    // flushing first would leave buffered bytes out of the disk write.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ForceToDisk(file);
    // A failed ForceToDisk leaves no QFile error string, hence the fallback text.
    if (!written)
        fError = file.errorString().isEmpty() ? QStringLiteral("cannot force \"%1\" to the disk")
                                                    .arg(temporary)
                                              : file.errorString();
    file.close();
    // The temporary file is removed on any failure here, and the journal itself is left untouched.
    if (!written || !ReplaceFile(temporary, fFileName)) {
        if (fError.isEmpty())
            fError = QStringLiteral("cannot replace \"%1\"").arg(fFileName);
        QFile::remove(temporary);
        return false;
    }
    // The rename has already happened at this point. A false result here means the new journal is
    // in place, but the folder entry may not survive a power cut.
    if (!ForceFolderToDisk(fFileName)) {
        fError = QStringLiteral("cannot force the folder of \"%1\" to the disk").arg(fFileName);
        return false;
    }
    return true;
}

bool TAnswerJournal::Apply(TExamContainer& exam, TFlags* flags, TIntegritySignals* signals_)
{
    fError.clear();
    QFile file(fFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        fError = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The first four bytes choose the layout. The newest tag implies the marks as well as the
    // signals.
    const bool withSignals = bytes.startsWith(QByteArray(Magic, 4));
    const bool withMarks = withSignals || bytes.startsWith(QByteArray(MagicWithoutSignals, 4));
    // Twelve bytes is the frame of an empty payload: tag, length and CRC.
    if (bytes.size() < 12 || (!withMarks && !bytes.startsWith(QByteArray(MagicWithoutMarks, 4)))) {
        fError = QStringLiteral("not an answer journal");
        return false;
    }
    const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + 4);
    // The sum is done in 64 bits so a damaged length cannot wrap around. Requiring equality also
    // rejects trailing bytes.
    if (quint64(size) + 12 != quint64(bytes.size())) {
        fError = QStringLiteral("the answer journal is cut short");
        return false;
    }
    const char* payload = bytes.constData() + 8;
    // The stored CRC sits in the last four bytes, directly after the payload.
    if (Crc(payload, size) != qFromLittleEndian<quint32>(payload + size)) {
        fError = QStringLiteral("the answer journal's checksum does not match");
        return false;
    }
    QByteArray questions(payload, size);
    TIntegritySignals journalSignals;
    if (withSignals) {
        // A payload shorter than four bytes gets a length above the bound. The first test then
        // fails, and short-circuiting keeps the unsigned size - 4 from being evaluated.
        const quint32 length = size >= 4 ? qFromLittleEndian<quint32>(payload) : MaxSignalsSize + 1;
        const std::optional<TIntegritySignals> read =
            length <= MaxSignalsSize && length <= size - 4
                ? TIntegritySignals::FromJson(QByteArray(payload + 4, length))
                : std::nullopt;
        if (!read) {
            fError = QStringLiteral("the answer journal's signals are damaged");
            return false;
        }
        journalSignals = *read;
        questions = questions.mid(4 + length);
    }
    QHash<QByteArray, TEntry> entries;
    // Everything is decoded into local entries first, so a failure leaves the exam, flags and
    // signals unchanged.
    if (!Decode(questions, withMarks, entries)) {
        fError = QStringLiteral("the answer journal is damaged");
        return false;
    }
    if (signals_)
        *signals_ = journalSignals;
    if (flags)
        flags->clear();
    // A question with no entry keeps its current answer, and an entry with no matching question is
    // ignored.
    exam.ForEachDocument([&entries, flags](TExamDocument& doc) {
        const auto it = entries.constFind(GuidBytes(doc.GUID()));
        if (it == entries.cend())
            return;
        if (flags && (it->Marks & FlaggedMark))
            flags->insert(doc.GUID().ToString());
        doc.SetExaminerAnswerStored(it->Answer);
        // A page outside the question's range, including a negative one, keeps the current page.
        if (it->Page >= 0 && it->Page < doc.Body().PageCount())
            doc.Body().SetCurrentPageIndex(it->Page);
    });
    return true;
}

bool TAnswerJournal::Exists() const
{
    // This only tests that the file is present. Apply decides whether the file is usable.
    return QFile::exists(fFileName);
}
