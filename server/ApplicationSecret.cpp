/*
 * Draws, stores and reads back the secret of one application, kept as a file named after the
 * examiner number in a given folder. New hex-encodes 32 bytes from OpenSSL's random source into 64
 * lowercase digits. Save checks that form before writing and writes through QSaveFile, so a reader
 * sees either the old file or the whole new one. Load reads the file back and checks the form
 * again, answering empty for anything else.
 */
#include "ApplicationSecret.h"
#include "PollarisError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <openssl/rand.h>

namespace ApplicationSecret {

namespace {

constexpr int SecretBytes = 32;

bool IsSecret(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{64}$"));
    return form.match(text).hasMatch();
}

} // namespace

QString New()
{
    unsigned char bytes[SecretBytes];
    if (RAND_bytes(bytes, SecretBytes) != 1)
        throw EPollarisError(QStringLiteral("No random source for the application's secret"));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes), SecretBytes).toHex());
}

QString FileName(const QString& folder, qint64 examiner)
{
    return QDir(folder).filePath(QStringLiteral("%1.polsecret").arg(examiner));
}

bool Save(const QString& folder, qint64 examiner, const QString& secret)
{
    if (!IsSecret(secret) || !QDir().mkpath(folder))
        return false;
    QSaveFile file(FileName(folder, examiner));
    const QByteArray bytes = secret.toLatin1();
    // The temporary file is owner-only before anything is written to it.
    return file.open(QIODevice::WriteOnly) &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

QString Load(const QString& folder, qint64 examiner)
{
    QFile file(FileName(folder, examiner));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // At most 65 characters are read, so a large file is never read whole; whatever was read must
    // still pass IsSecret, or Load answers empty.
    const QString secret = QString::fromLatin1(file.read(2 * SecretBytes + 1));
    return IsSecret(secret) ? secret : QString();
}

void Remove(const QString& folder, qint64 examiner)
{
    QFile::remove(FileName(folder, examiner));
}

} // namespace ApplicationSecret
