// Saving on a full disk: every save reports the failure and the file keeps its old content.

#include "ExamTree.h"
#include "FullDisk.h"
#include "PollarisError.h"
#include "QVCryptorEngine.h"
#include "VaultPassphrase.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Text that does not compress, so the packed file is bigger than the room left.
QString Incompressible(int size)
{
    // Random bytes defeat compression, and base64 turns every 3 bytes into 4 characters, so the
    // text is about a third longer than size: 16384 bytes become 21848 characters.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", which never equals the expected old
    // content, so a deleted file fails the check instead of passing as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(FullDisk, SavesFailAndKeepTheOldFile)
{
    struct TCase
    {
        const char* Name;
        std::function<void(const QString&)> Save;
    };
    // Built once and captured by reference in both savers; it holds four times the disk's room in
    // random bytes, so neither save can fit.
    const QString big = Incompressible(4 * TFullDisk::Room);
    const TCase cases[] = {
        {"project", [&](const QString& file) {
             TExamTreeBase tree(false);
             tree.SetName(big);
             tree.SaveToFile(file);
         }},
        {"vault", [&](const QString& file) {
             TQVCryptorEngine vault(VaultPassphrase());
             auto param = std::make_unique<TQVCryptorParam>(cptString);
             param->SetStringParam(big);
             vault.Params().Add(QStringLiteral("SQL_Password"), std::move(param));
             vault.SaveToFile(file);
         }},
    };
    for (const TCase& c : cases) {
        // A fresh full disk per case, so what the first save leaves behind cannot change the
        // second.
        TFullDisk disk;
        const QString file = disk.FilePath(QStringLiteral("saved"));
        const QByteArray old("the old content");
        // The old file is written while there is still room; Fill comes after it, so only the save
        // meets the full disk.
        ASSERT_TRUE(TFullDisk::WriteOld(file, old));
        disk.Fill();
        EXPECT_THROW(c.Save(file), EPollarisError) << c.Name << " on a " << disk.How();
        EXPECT_EQ(ReadAll(file), old) << c.Name << " on a " << disk.How();
    }
}

#ifdef POLLARIS_ADMIN
// The console's own saves, as the organizer runs them: an error and status 1, the old file kept.
TEST(FullDisk, ConsoleSavesFailAndKeepTheOldFile)
{
    // Starts the console program, waits up to a minute, and returns its exit status with its
    // stderr decoded as UTF-8.
    const auto run = [](const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral(POLLARIS_ADMIN), args);
        process.waitForFinished(60000);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    };
    TFullDisk disk;
    const QString json = disk.FilePath(QStringLiteral("sample.json"));
    const QString project = disk.FilePath(QStringLiteral("sample.pqz"));
    const QString vault = disk.FilePath(QStringLiteral("v.qvz"));
    // The sample JSON and both old files are made before Fill, while writes still succeed.
    ASSERT_EQ(run({"project", "sample", json}).first, 0);
    ASSERT_TRUE(TFullDisk::WriteOld(project, "old project"));
    {
        TQVCryptorEngine old(VaultPassphrase());
        auto param = std::make_unique<TQVCryptorParam>(cptString);
        param->SetStringParam(QStringLiteral("old"));
        old.Params().Add(QStringLiteral("SQL_Server"), std::move(param));
        old.SaveToFile(vault);
    }
    // The vault bytes are kept so the check after the failed saves compares the whole file, not a
    // known text.
    const QByteArray oldVault = ReadAll(vault);
    disk.Fill();
    for (const QStringList& args :
         {QStringList{"project", "build", json, project},
          QStringList{"vault", "set", vault, "SQL_Password", "String", Incompressible(16384)}}) {
        const auto [status, err] = run(args);
        EXPECT_EQ(status, 1) << args.first().toStdString() << " on a " << disk.How();
        // "Cannot create file …" when the flush fails, "Stream write error" when the write does.
        EXPECT_FALSE(err.trimmed().isEmpty());
    }
    EXPECT_EQ(ReadAll(project), "old project");
    EXPECT_EQ(ReadAll(vault), oldVault);
}
#endif

} // namespace
