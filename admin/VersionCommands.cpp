// pollaris-admin version keygen, version publish: the organizer's signing key and the station
// versions that the updater installs.

#include "AdminCommand.h"
#include "AdminFiles.h"
#include "FileVersion.h"
#include "PollarisError.h"
#include "ServerAccess.h"
#include "VersionSignature.h"
#include "ZlibCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Writes a new file only its owner can read; an existing file is never overwritten.
void WritePrivateFile(const QString& fileName, const QByteArray& bytes)
{
    // NewOnly makes the open fail if the file exists, and the owner-only permissions are set as
    // the file is created, so the secret key is never readable by others.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EFileError(QStringLiteral("Cannot create \"%1\": %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // On a short write or a failed flush, the partial file is removed, so no truncated key is left
    // behind and a retry is not blocked by NewOnly.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.close();
        file.remove();
        throw EFileError(QStringLiteral("Cannot write \"%1\": %2")
                             .arg(QDir::toNativeSeparators(fileName), error));
    }
}

// Makes a signing key pair, writes the secret key to OUT and the public key to OUT.pub, both in
// hex, and prints the public key for the updater build.
int RunVersionKeygen(const QStringList& arguments, QTextStream& out)
{
    if (arguments.size() != 1)
        throw EUsageError();
    const QString secretFile = arguments.first();
    const QString publicFile = secretFile + QStringLiteral(".pub");
    // This check runs before any key is made, so an existing public key stops the command before a
    // secret file is created.
    if (QFileInfo::exists(publicFile))
        throw EFileError(
            QStringLiteral("\"%1\" exists already").arg(QDir::toNativeSeparators(publicFile)));
    const TVersionKeyPair keys = NewVersionKeyPair();
    WritePrivateFile(secretFile, keys.SecretKey.toHex() + '\n');
    WriteFileAtomically(publicFile, keys.PublicKey.toHex() + '\n');
    out << "secret key: " << QDir::toNativeSeparators(secretFile) << " (keep it private)\n"
        << "public key: " << QDir::toNativeSeparators(publicFile) << '\n'
        << "build the updater with -DPOLLARIS_UPDATE_PUBLIC_KEY=" << keys.PublicKey.toHex() << '\n';
    return 0;
}

QByteArray ReadSecretKey(const QString& fileName)
{
    // KeyFromHex is given the expected secret-key length, and an empty result is treated as a file
    // that is not a keygen secret key.
    const QByteArray key = KeyFromHex(ReadInputFile(fileName), VersionSecretKeyLength);
    if (key.isEmpty())
        throw EAdminInputError(QStringLiteral("\"%1\" holds no signing key of version keygen")
                                   .arg(QDir::toNativeSeparators(fileName)));
    return key;
}

// Reads the executable, takes its version from the embedded record, signs the executable,
// compresses it and hands everything to the backend to publish.
int RunVersionPublish(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    // args goes to TAdminServers first; once it and --signing-key are taken out, only EXE may
    // remain.
    TAdminServers servers(args);
    const QString keyFile = TakeOption(args, QStringLiteral("--signing-key"));
    if (args.size() != 1 || keyFile.isEmpty())
        throw EUsageError();
    const QString exeFile = args.first();
    const QByteArray executable = ReadInputFile(exeFile);
    const std::optional<TFileVersion> record = FindFileVersion(executable);
    if (!record)
        throw EAdminInputError(QStringLiteral("\"%1\" carries no version record")
                                   .arg(QDir::toNativeSeparators(exeFile)));
    const quint32 version = VersionNumber(record->Major, record->Minor);
    // 0 reads as "nothing published", all bits as "no version": neither can be offered.
    if (version == 0 || version == NoFileVersion)
        throw EAdminInputError(QStringLiteral("Version %1.%2 cannot be published")
                                   .arg(record->Major)
                                   .arg(record->Minor));
    // The signature covers the uncompressed executable, while the deflated copy is what gets
    // uploaded.
    const QByteArray signature = SignVersion(executable, ReadSecretKey(keyFile));
    const QByteArray packed = ZDeflate(executable);

    // The backend returns the published file name, which is printed with the packed size, the
    // version and its combined number.
    const QString file = servers.Backend().PublishStationVersion(version, signature, packed);
    out << file << ' ' << packed.size() << " bytes, version " << record->Major << '.'
        << record->Minor << " (" << version << ")\n";
    return 0;
}

// Each registration pairs a command's words, its usage line and its help text with its handler.
const TAdminCommandRegistration versionKeygen{
    {"version keygen", "OUT",
     "make the key pair station versions are signed with: OUT (secret, owner only), OUT.pub",
     &RunVersionKeygen}};
const TAdminCommandRegistration versionPublish{
    {"version publish", "--vault V --signing-key KEY EXE",
     "sign and upload a station executable to Ftp_Path+QZ_Pollaris_Versions, then offer it",
     &RunVersionPublish}};

} // namespace
