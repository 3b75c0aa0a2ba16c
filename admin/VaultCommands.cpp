// pollaris-admin vault ...: the commands that make and inspect a deployment's vault file.

#include "AdminCommand.h"
#include "PassphraseInput.h"
#include "PollarisError.h"
#include "QVCryptorEngine.h"
#include "VaultJson.h"
#include "VaultPassphrase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Loads an existing vault file; a missing file is an error here, unlike in the programs.
void LoadExisting(TQVCryptorEngine& vault, const QString& fileName)
{
    // This check runs before LoadFromFile, so a missing file gives a plain "No such file" error;
    // because a directory is not a file, it fails here too.
    if (!QFileInfo(fileName).isFile())
        throw EFileError(QStringLiteral("Cannot open file \"%1\". No such file")
                             .arg(QDir::toNativeSeparators(fileName)));
    vault.LoadFromFile(fileName);
}

// Prints every entry of an existing vault as indented JSON, in the form that vault build reads
// back.
int RunVaultDump(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    // The passphrase is taken before the argument count is checked, because TakeVaultPassphrase
    // removes its own arguments from args; after that, only FILE may remain.
    TQVCryptorEngine vault(TakeVaultPassphrase(args));
    if (args.size() != 1)
        throw EUsageError();
    LoadExisting(vault, args.at(0));
    out << QString::fromUtf8(QJsonDocument(VaultToJson(vault)).toJson(QJsonDocument::Indented));
    return 0;
}

int RunVaultBuild(const QStringList& arguments, QTextStream&)
{
    QStringList args = arguments;
    // The flag is removed first, so it is not counted among the two positional arguments, JSON and
    // OUT.
    const bool station = TakeFlag(args, QStringLiteral("--station"));
    TQVCryptorEngine vault(TakeVaultPassphrase(args, true));
    if (args.size() != 2)
        throw EUsageError();
    // The built-in passphrase is public: only the station's vault, whose accounts every
    // examinee may know anyway, may be made with it.
    if (!station && vault.CryptKey() == DefaultVaultPassphrase)
        throw EPollarisError(
            QStringLiteral(
                "Refused: this vault would be readable by anyone, since the built-in passphrase is "
                "public. Give the vault a passphrase of its own (--passphrase-file FILE, "
                "--ask-passphrase or %1), or pass --station for the stations' vault, which may "
                "hold only the stations' accounts")
                .arg(QLatin1String(VaultPassphraseVariable)));
    QFile json(args.at(0));
    if (!json.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(json.fileName()), json.errorString()));
    // On a parse failure, the message names the file and the byte offset that Qt reports.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw EPollarisError(
            QStringLiteral("%1: %2 at offset %3")
                .arg(QDir::toNativeSeparators(json.fileName()), error.errorString())
                .arg(error.offset));
    if (!document.isArray())
        throw EPollarisError(QStringLiteral("%1: an array of entries is expected")
                                 .arg(QDir::toNativeSeparators(json.fileName())));
    // VaultFromJson clears the entries before adding, so OUT holds exactly the entries of the JSON
    // file. Any rejected entry throws before SaveToFile, so no file is written.
    VaultFromJson(vault, document.array());
    vault.SaveToFile(args.at(1));
    return 0;
}

// Adds or replaces one key in an existing vault and saves the vault back to the same file.
int RunVaultSet(const QStringList& arguments, QTextStream&)
{
    QStringList args = arguments;
    TQVCryptorEngine vault(TakeVaultPassphrase(args));
    if (args.size() != 4)
        throw EUsageError();
    LoadExisting(vault, args.at(0));
    // The kind and the value are both parsed before SaveToFile, so an unknown kind or a bad value
    // leaves the file unchanged.
    const TQVCryptorParamType kind = ParseParamKind(args.at(2));
    vault.Params().AddOrSetValue(args.at(1), ParamFromText(kind, args.at(3)));
    vault.SaveToFile(args.at(0));
    return 0;
}

// Each registration pairs a command's words, its usage line and its help text with its handler.
const TAdminCommandRegistration dumpRegistration{
    {QStringLiteral("vault dump"), QStringLiteral("[PASSPHRASE] FILE"),
     QStringLiteral("print a vault file as JSON: every key with its kind and value"),
     &RunVaultDump}};
const TAdminCommandRegistration buildRegistration{
    {QStringLiteral("vault build"), QStringLiteral("[--station] [PASSPHRASE] JSON OUT"),
     QStringLiteral("write the vault file OUT (owner-only) from a JSON file in the form vault "
                    "dump prints; only the stations' vault (--station) may keep the built-in "
                    "passphrase"),
     &RunVaultBuild}};
const TAdminCommandRegistration setRegistration{
    {QStringLiteral("vault set"), QStringLiteral("[PASSPHRASE] FILE KEY KIND VALUE"),
     QStringLiteral("store one value in an existing vault file (KIND: String, UInt16, ...)"),
     &RunVaultSet}};

} // namespace
