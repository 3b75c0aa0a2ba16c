/*
 * Drives the vault commands of the admin program named by POLLARIS_ADMIN as a child process and
 * checks their output, exit status and files. Admin runs each command with a cleaned environment
 * and settings homes inside the test's temporary folder. Results are checked both from the dump
 * text and by loading the vault in-process with TQVCryptorEngine. One round trip covers every
 * value kind, a second starts from a vault in the test data folder, and a third covers own
 * passphrases and file permissions. A parameterized suite covers each failure with its status, its
 * stderr prefix and the absence of output.
 */
#include "QVCryptorEngine.h"
#include "VaultPassphrase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TRun
{
    int status = -1;
    QString out;
    QString err;
};

// Runs pollaris-admin with a private settings folder, so the user's own settings play no part.
class VaultAdminTest : public testing::Test
{
protected:
    TRun Admin(const QStringList& args, const QString& passphraseVariable = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A passphrase variable inherited from the caller's environment is removed, so it is set
        // only when a test passes one.
        env.remove(u"POLLARIS_VAULT_PASSPHRASE"_s);
        if (!passphraseVariable.isEmpty())
            env.insert(u"POLLARIS_VAULT_PASSPHRASE"_s, passphraseVariable);
        // HOME and XDG_CONFIG_HOME point into fDir so the program reads no settings of the user
        // running the tests.
        env.insert(u"XDG_CONFIG_HOME"_s, fDir.filePath(u"config"_s));
        env.insert(u"HOME"_s, fDir.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(POLLARIS_ADMIN), args);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void, and this one returns a TRun.
        EXPECT_TRUE(process.waitForFinished(30000));
        // Stderr is trimmed so the failure cases can match message prefixes with startsWith.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError()).trimmed()};
    }

    QString Path(const QString& name) const { return fDir.filePath(name); }

    void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        // A fatal failure here ends only this helper, not the calling test. The QFile closes when
        // it goes out of scope, so the bytes are on disk before the next Admin run.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir fDir;
};

// Every kind with the values that are easy to get wrong, in the order dump prints them.
const char* const EveryKindJson = R"([
    {"key": "Blob", "kind": "Stream", "value": "AAEC/w=="},
    {"key": "Empty", "kind": "String", "value": ""},
    {"key": "EmptyStream", "kind": "Stream", "value": ""},
    {"key": "FTP_Port", "kind": "UInt16", "value": 21},
    {"key": "Flag", "kind": "Bool", "value": false},
    {"key": "Ftp_Path", "kind": "String", "value": "/qz/"},
    {"key": "Half", "kind": "Single", "value": 0.5},
    {"key": "I16", "kind": "Int16", "value": -32768},
    {"key": "I32", "kind": "Int32", "value": -2147483648},
    {"key": "I64", "kind": "Int64", "value": "-9223372036854775808"},
    {"key": "I8", "kind": "Int8", "value": -128},
    {"key": "Letter", "kind": "Char", "value": "ə"},
    {"key": "Nothing", "kind": "None", "value": null},
    {"key": "Odd", "kind": 77, "value": null},
    {"key": "Pi", "kind": "Double", "value": 3.141592653589793},
    {"key": "SQL_Server", "kind": "String", "value": "İmtahan — Экзамен 試験"},
    {"key": "U32", "kind": "UInt32", "value": 4294967295},
    {"key": "U64", "kind": "UInt64", "value": "18446744073709551615"},
    {"key": "U8", "kind": "UInt8", "value": 255},
    {"key": "When", "kind": "DateTime", "value": 45292.5}
])";

} // namespace

TEST_F(VaultAdminTest, BuildThenDumpGivesTheSameEntries)
{
    WriteFile(u"in.json"_s, EveryKindJson);
    const TRun build =
        Admin({u"vault"_s, u"build"_s, u"--station"_s, Path(u"in.json"_s), Path(u"v.qvz"_s)});
    ASSERT_EQ(build.status, 0) << build.err.toStdString();
    const TRun dump = Admin({u"vault"_s, u"dump"_s, Path(u"v.qvz"_s)});
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
    // Compared as parsed JSON, so spacing may differ but array order may not: the fixture lists
    // keys in byte order, e.g. "FTP_Port" < "Flag" < "Ftp_Path" and "I16" < "I8".
    EXPECT_EQ(QJsonDocument::fromJson(dump.out.toUtf8()), QJsonDocument::fromJson(EveryKindJson))
        << dump.out.toStdString();

    // Loading with DefaultVaultPassphrase shows that a --station build is keyed with the default
    // passphrase.
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    vault.LoadFromFile(Path(u"v.qvz"_s));
    // The 64-bit values are JSON strings because -9223372036854775808 and 18446744073709551615 lie
    // beyond the 2^53 a double holds exactly; here the extremes are read back without JSON in
    // between.
    EXPECT_EQ(vault.Params()["U64"].UInt64Param(), 18446744073709551615ull);
    EXPECT_EQ(vault.Params()["U32"].UInt32Param(), 4294967295u);
    EXPECT_EQ(vault.Params()["SQL_Server"].StringParam(), u"İmtahan — Экзамен 試験"_s);
    EXPECT_EQ(vault.Params()["Blob"].StreamParam()->data(), QByteArray::fromHex("000102ff"));
    EXPECT_TRUE(vault.Params()["EmptyStream"].StreamParam()->data().isEmpty());
}

TEST_F(VaultAdminTest, DumpOfAnIndependentVaultRebuildsToTheSameDump)
{
    // Unlike the first round trip, the two dumps are compared as text, so the formatting must also
    // repeat.
    const QString fixture =
        QDir(qEnvironmentVariable("POLLARIS_TEST_DATA")).filePath(u"config/independent.qvz"_s);
    const TRun first = Admin({u"vault"_s, u"dump"_s, fixture});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    WriteFile(u"dump.json"_s, first.out.toUtf8());
    ASSERT_EQ(
        Admin({u"vault"_s, u"build"_s, u"--station"_s, Path(u"dump.json"_s), Path(u"again.qvz"_s)})
            .status,
        0);
    const TRun second = Admin({u"vault"_s, u"dump"_s, Path(u"again.qvz"_s)});
    EXPECT_EQ(second.out, first.out);
}

TEST_F(VaultAdminTest, OwnPassphraseFromAFileOrTheEnvironmentAndOwnerOnlyFiles)
{
    WriteFile(u"in.json"_s, R"([{"key": "SQL_Port", "kind": "UInt16", "value": 3306}])");
    // The file holds the passphrase with a trailing newline, and the engine below opens the vault
    // with "s3cret", so the newline is not part of the passphrase.
    WriteFile(u"pass"_s, "s3cret\n");
    const QString vault = Path(u"v.qvz"_s);
    // A file others could read is replaced by an owner-only one.
    WriteFile(u"v.qvz"_s, "old");
    QFile::setPermissions(vault, QFile::permissions(vault) | QFileDevice::ReadOther);
    const QStringList fromFile{u"--passphrase-file"_s, Path(u"pass"_s)};
    const TRun build = Admin(QStringList{u"vault"_s, u"build"_s} + fromFile +
                             QStringList{Path(u"in.json"_s), vault});
    ASSERT_EQ(build.status, 0) << build.err.toStdString();
    // The mask drops Qt's Owner bits and keeps user, group and other; ReadUser|WriteUser is
    // 0x0600, so any group, other or execute bit fails the check.
    EXPECT_EQ(QFile::permissions(vault) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The second command reads the passphrase from the file and the third from the environment
    // variable; both must open the same vault, and the third shows "cptString" is taken as a kind
    // name.
    EXPECT_EQ(Admin(QStringList{u"vault"_s, u"set"_s} + fromFile +
                    QStringList{vault, u"SQL_Port"_s, u"UInt16"_s, u"3307"_s})
                  .status,
              0);
    EXPECT_EQ(Admin({u"vault"_s, u"set"_s, vault, u"SQL_Server"_s, u"cptString"_s, u"db.example"_s},
                    u"s3cret"_s)
                  .status,
              0);
    TQVCryptorEngine engine(u"s3cret"_s);
    engine.LoadFromFile(vault);
    EXPECT_EQ(engine.Params()["SQL_Port"].UInt16Param(), 3307);
    EXPECT_EQ(engine.Params()["SQL_Server"].StringParam(), u"db.example"_s);
    // Rewrites by set keep the owner-only mode.
    EXPECT_EQ(QFile::permissions(vault) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

struct TAdminFailure
{
    const char* name;
    QStringList args; // "@x" stands for the file x in the test folder
    // The expected exit code: 2 for wrong usage, 1 for every other failure here.
    int status;
    QString message; // the start of what stderr says
};

class VaultAdminFailure : public VaultAdminTest, public testing::WithParamInterface<TAdminFailure>
{
};

// Each case starts with a fresh fixture folder, writes the inputs any case might need and builds
// good.qvz as a station vault, then replaces each "@" argument with a path in the folder.
TEST_P(VaultAdminFailure, EndsWithItsStatusAndMessageAndWritesNothing)
{
    WriteFile(u"garbage.qvz"_s, "this is not a vault");
    WriteFile(u"good.json"_s, R"([{"key": "A", "kind": "Int8", "value": 1}])");
    WriteFile(u"dup.json"_s, R"([{"key": "A", "kind": "Int8", "value": 1},
                                 {"key": "A", "kind": "Int8", "value": 2}])");
    WriteFile(u"range.json"_s, R"([{"key": "P", "kind": "UInt16", "value": 65536}])");
    // Truncated JSON; its case expects an empty message, which any stderr starts with, so only the
    // status and output are checked.
    WriteFile(u"broken.json"_s, R"([{"key": "A")");
    WriteFile(u"other.pass"_s, "other\n");
    ASSERT_EQ(
        Admin({u"vault"_s, u"build"_s, u"--station"_s, Path(u"good.json"_s), Path(u"good.qvz"_s)})
            .status,
        0);
    QStringList args;
    for (const QString& arg : GetParam().args)
        args.append(arg.startsWith(u'@') ? Path(arg.mid(1)) : arg);
    const TRun run = Admin(args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_TRUE(run.err.startsWith(GetParam().message)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // Cases that would write out.qvz must leave no such file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(Path(u"out.qvz"_s)));
}

// good.qvz is keyed with the default passphrase, so WrongPassphrase fails on it;
// PublicPassphraseForAnOrganizerVault is a build with neither --station nor a passphrase; 65536 is
// one past the UInt16 maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, VaultAdminFailure,
    testing::Values(
        TAdminFailure{"DamagedVault",
                      {u"vault"_s, u"dump"_s, u"@garbage.qvz"_s},
                      1,
                      u"incorrect header check"_s},
        TAdminFailure{
            "WrongPassphrase",
            {u"vault"_s, u"dump"_s, u"--passphrase-file"_s, u"@other.pass"_s, u"@good.qvz"_s},
            1,
            u"Invalid property value"_s},
        TAdminFailure{"PassphraseOnTheCommandLine",
                      {u"vault"_s, u"build"_s, u"--passphrase"_s, u"s3cret"_s, u"@good.json"_s,
                       u"@out.qvz"_s},
                      1,
                      u"--passphrase is not taken on the command line"_s},
        TAdminFailure{"PublicPassphraseForAnOrganizerVault",
                      {u"vault"_s, u"build"_s, u"@good.json"_s, u"@out.qvz"_s},
                      1,
                      u"Refused: this vault would be readable by anyone"_s},
        TAdminFailure{
            "MissingPassphraseFile",
            {u"vault"_s, u"dump"_s, u"--passphrase-file"_s, u"@none.pass"_s, u"@good.qvz"_s},
            1,
            u"Cannot open file"_s},
        TAdminFailure{
            "MissingVault", {u"vault"_s, u"dump"_s, u"@none.qvz"_s}, 1, u"Cannot open file"_s},
        TAdminFailure{"DuplicateKey",
                      {u"vault"_s, u"build"_s, u"--station"_s, u"@dup.json"_s, u"@out.qvz"_s},
                      1,
                      u"Попытка добавления дублирующегося ключа: A"_s},
        TAdminFailure{"OutOfRange",
                      {u"vault"_s, u"build"_s, u"--station"_s, u"@range.json"_s, u"@out.qvz"_s},
                      1,
                      u"Entry \"P\": Not a UInt16 value: \"65536\""_s},
        TAdminFailure{"BrokenJson",
                      {u"vault"_s, u"build"_s, u"--station"_s, u"@broken.json"_s, u"@out.qvz"_s},
                      1,
                      u""_s},
        TAdminFailure{"UnknownKind",
                      {u"vault"_s, u"set"_s, u"@good.qvz"_s, u"K"_s, u"Text"_s, u"x"_s},
                      1,
                      u"Unknown kind: \"Text\""_s},
        TAdminFailure{"SetOnMissingVault",
                      {u"vault"_s, u"set"_s, u"@out.qvz"_s, u"K"_s, u"String"_s, u"x"_s},
                      1,
                      u"Cannot open file"_s},
        TAdminFailure{"Usage", {u"vault"_s, u"build"_s, u"@good.json"_s}, 2, u"usage:"_s}),
    [](const auto& info) { return std::string(info.param.name); });
