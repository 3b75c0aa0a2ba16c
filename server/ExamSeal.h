#pragma once

#include "PollarisError.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A sealed file: parts encrypted each under its own 256-bit key (libsodium's XChaCha20-Poly1305
// secretstream), behind a small header that names the format (docs/formats.md). A published exam
// on the file store is one: its advert pages and its packed project, byte for byte. Without the
// keys the file is noise; a changed, cut or swapped byte makes opening fail.
namespace ExamSeal {

constexpr qsizetype KeyBytes = 32;

// The parts of a published exam.
enum TPart
{
    spAdverts = 0, // a packed exam holding the advert pages (and the exam's name) alone
    spProject = 1, // the packed project
};

// A fresh key from the system's random source.
QByteArray NewKey();
// A key as the database keeps it: 64 lowercase hexadecimal digits; empty for no key.
QString KeyText(const QByteArray& key);
// The key of such a text; empty when the text is not one.
QByteArray KeyFromText(const QString& text);

// The file holding parts[i] sealed under keys[i] (each KeyBytes long).
QByteArray Seal(const QList<QByteArray>& parts, const QList<QByteArray>& keys);
// True when bytes begin as a sealed file of a version this program reads.
bool IsSealed(const QByteArray& bytes);
// Part index of a sealed file, opened with key. Raises EExamNotSealed when the bytes are not a
// sealed file, EPollarisError when the part is missing, damaged or not sealed with this key.
QByteArray Open(const QByteArray& file, int index, const QByteArray& key);

} // namespace ExamSeal

// The bytes are no sealed file: an exam published before exams were sealed, or something else.
class EExamNotSealed : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// What the organizer is told of an exam published before exams were sealed: "exam N is not
// sealed: publish it again".
QString ExamNotSealedText(qint64 exam);

// A packed project as it is published, with the keys of its two parts.
struct TSealedExam
{
    QByteArray File;
    QByteArray AdvertKey;
    QByteArray ProjectKey;
};

// Seals a packed project under two fresh keys; raises when it is no readable project.
TSealedExam SealExam(const QByteArray& packedProject);
