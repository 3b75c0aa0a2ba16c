/*
 * Tests the persistent settings behind TPollarisRegistry and VaultPassphrase, each test against a
 * user settings store that SetUp redirects into its own temporary folder. Values written through
 * one registry are read back through a second instance and through a raw QSettings under the
 * Interface, Update and Start groups. Zero, out-of-range and wrongly typed stored values must read
 * as defaults. StoreRaw writes around the registry, so tests can store values its setters would
 * not produce. fRegistry is constructed before SetUp runs, so only its calls in the test bodies
 * come after the redirection.
 */
#include "PollarisRegistry.h"
#include "PollarisSettings.h"
#include "VaultPassphrase.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Points the settings of the current user at a private folder for one test, never at the
// user's own.
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        // Test mode keeps QStandardPaths away from the user's real locations, and both native and
        // INI user-scope files are sent to fDir, so whichever format the code opens lands in the
        // test folder.
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, fDir.path());
    }

    void StoreRaw(const QString& subkey, const QString& name, const QVariant& value)
    {
        OpenPollarisSettings(subkey)->setValue(name, value);
    }

    QTemporaryDir fDir;
    TPollarisRegistry fRegistry;
};

} // namespace

TEST_F(SettingsTest, NothingStoredReadsTheDefaults)
{
    EXPECT_EQ(fRegistry.LanguageIndex(), 0);
    EXPECT_EQ(fRegistry.ExportedResultImagesWidth(), 1024);
    EXPECT_EQ(fRegistry.ExportedResultImagesQuality(), 80);
    EXPECT_EQ(fRegistry.InstallPath(), QString());
    EXPECT_EQ(fRegistry.Organizer(), QString());
    EXPECT_EQ(fRegistry.ExKey(), QString());
}

TEST_F(SettingsTest, ValuesRoundTripUnderTheirSubkeys)
{
    fRegistry.SetLanguageIndex(2);
    fRegistry.SetExportedResultImagesWidth(2048);
    fRegistry.SetExportedResultImagesQuality(95);
    fRegistry.SetInstallPath(u"/opt/Pollaris/"_s);
    fRegistry.SetOrganizer(u"Təşkilatçı"_s);
    fRegistry.SetExKey(u"AB12CD34"_s);

    // A second instance sees the values only if they reached the store, not just fRegistry.
    TPollarisRegistry other;
    EXPECT_EQ(other.LanguageIndex(), 2);
    EXPECT_EQ(other.ExportedResultImagesWidth(), 2048);
    EXPECT_EQ(other.ExportedResultImagesQuality(), 95);
    EXPECT_EQ(other.InstallPath(), u"/opt/Pollaris/"_s);
    EXPECT_EQ(other.Organizer(), u"Təşkilatçı"_s);
    EXPECT_EQ(other.ExKey(), u"AB12CD34"_s);

    // The layout other programs rely on: subkey groups with the documented value names, in
    // the private folder.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, u"Quorvane"_s, u"Pollaris"_s);
    EXPECT_TRUE(QFileInfo(raw.fileName()).absoluteFilePath().startsWith(fDir.path()));
    EXPECT_EQ(raw.value(u"Interface/LanguageIndex"_s).toInt(), 2);
    EXPECT_EQ(raw.value(u"Interface/ExportedResultImagesWidth"_s).toInt(), 2048);
    EXPECT_EQ(raw.value(u"Interface/ExportedResultImagesQuality"_s).toInt(), 95);
    EXPECT_EQ(raw.value(u"Update/InstallPath"_s).toString(), u"/opt/Pollaris/"_s);
    EXPECT_EQ(raw.value(u"Start/Organizer"_s).toString(), u"Təşkilatçı"_s);
    EXPECT_EQ(raw.value(u"Start/ExKey"_s).toString(), u"AB12CD34"_s);
}

TEST_F(SettingsTest, StoredZeroReadsAsTheExportDefaults)
{
    fRegistry.SetExportedResultImagesWidth(0);
    fRegistry.SetExportedResultImagesQuality(0);
    EXPECT_EQ(fRegistry.ExportedResultImagesWidth(), 1024);
    EXPECT_EQ(fRegistry.ExportedResultImagesQuality(), 80);
}

// Valid indexes are 0 to 3: 4 is the first past them, and a string that does not convert reads as
// 0 as well; 3 is then set to show the top index is kept.
TEST_F(SettingsTest, LanguageOutsideTheFourReadsAsEnglish)
{
    const QVariant stored[] = {4, -1, 1000, u"Russian"_s};
    for (const QVariant& value : stored) {
        StoreRaw(u"Interface"_s, u"LanguageIndex"_s, value);
        EXPECT_EQ(fRegistry.LanguageIndex(), 0) << value.toString().toStdString();
    }
    fRegistry.SetLanguageIndex(3);
    EXPECT_EQ(fRegistry.LanguageIndex(), 3);
}

TEST_F(SettingsTest, DeleteKeyRemovesOneSubkeyWithItsValues)
{
    fRegistry.SetOrganizer(u"org"_s);
    fRegistry.SetExKey(u"key"_s);
    fRegistry.SetInstallPath(u"/opt/"_s);
    fRegistry.DeleteKey(u"Start"_s);
    // Deleting a key that does not exist must leave the rest alone, here the Update group.
    fRegistry.DeleteKey(u"NoSuchKey"_s);
    EXPECT_EQ(fRegistry.Organizer(), QString());
    EXPECT_EQ(fRegistry.ExKey(), QString());
    EXPECT_EQ(fRegistry.InstallPath(), u"/opt/"_s);
}

TEST_F(SettingsTest, VaultPassphraseComesFromTheSettingOrTheDocumentedValue)
{
    EXPECT_EQ(VaultPassphrase(), u"%vo2048bbbnip_!~&zurmfo{d3715hgyrtu}mm07quiz"_s);
    StoreRaw(u"Vault"_s, u"Passphrase"_s, u"deployment secret"_s);
    EXPECT_EQ(VaultPassphrase(), u"deployment secret"_s);
    StoreRaw(u"Vault"_s, u"Passphrase"_s, QString());
    EXPECT_EQ(VaultPassphrase(), DefaultVaultPassphrase);
}
