#pragma once

#include "PollarisError.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// Why an update was refused or could not be written; the message is the cause, for the log.
// The user is told in their language that the installed version was kept.
class EUpdateError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// A version the organizer's key does not vouch for: its signature does not match, or the signed
// executable carries another version. Trying it again would refuse it again.
class EUpdateRefused : public EUpdateError
{
public:
    using EUpdateError::EUpdateError;
};

// A station executable is a few megabytes. The download is inflated before its signature can
// be checked, so a stream inflating beyond this (a small file that would inflate to gigabytes)
// is refused before it takes the machine's memory.
inline constexpr qsizetype UpdateInflateLimit = 256 * 1024 * 1024;

// Rewinds _M and inflates all of it (one zlib stream) into a new buffer at position 0, with the
// hourglass shown meanwhile. A damaged or cut stream, or one inflating beyond limit bytes,
// raises the decompressor's error; no bytes at all raise EUpdateError.
std::unique_ptr<QBuffer> MakeDZStream(QIODevice& _M, qsizetype limit = UpdateInflateLimit);

// Accepts only the executable that the organizer signed and that carries the published
// version's record, so that an older signed version cannot be passed off as a newer one.
// Raises EUpdateRefused for a wrong signature or record, EUpdateError when there is no key or
// no signature to check with (a signature that did not arrive may arrive next time).
void CheckUpdate(const QByteArray& executable, const QByteArray& signature,
                 const QByteArray& publicKey, quint32 version);

// Writes executable under a temporary name in the install folder, flushes and reads it back,
// then renames it over the station's executable in one step. Raises EUpdateError; the station's
// executable (or its backup) is untouched until the rename.
void InstallExecutable(const QString& installPath, const QByteArray& executable);

// Puts the backup "Pollaris.temp" back as the station's executable when that is missing (an
// existing executable is never replaced) and removes a temporary new file. True when the
// station's executable is there afterwards.
bool RestoreBackup(const QString& installPath);
