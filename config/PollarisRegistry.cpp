/*
 * Maps each TPollarisRegistry property onto one named value in the Interface, Update or Start
 * group, through small helpers that convert on read. Getters add their own defaults on top: the
 * language is range-checked, width and quality replace 0 with a default, and strings come back
 * empty when missing. Setters store the value as given, without checks, so an out-of-range
 * language reads back as English.
 */
#include "PollarisRegistry.h"

#include "PollarisSettings.h"
#include "TranslateTable.h"

namespace {

// Getters and setters share these group names, so reads find what writes stored.
const QString InterfaceKey = QStringLiteral("Interface");
const QString UpdateKey = QStringLiteral("Update");
const QString StartKey = QStringLiteral("Start");

// A missing value, or one that is not a number, reads as 0.
qint32 ReadInteger(const QString& subkey, const QString& name)
{
    return OpenPollarisSettings(subkey)->value(name).toInt();
}

void WriteInteger(const QString& subkey, const QString& name, qint32 value)
{
    // The temporary settings object is destroyed at the end of this statement, which lets
    // QSettings write the change out.
    OpenPollarisSettings(subkey)->setValue(name, value);
}

QString ReadString(const QString& subkey, const QString& name)
{
    // A missing value reads as an empty string.
    return OpenPollarisSettings(subkey)->value(name).toString();
}

void WriteString(const QString& subkey, const QString& name, const QString& value)
{
    OpenPollarisSettings(subkey)->setValue(name, value);
}

} // namespace

qint32 TPollarisRegistry::LanguageIndex() const
{
    const qint32 index = ReadInteger(InterfaceKey, QStringLiteral("LanguageIndex"));
    // A stored 7 or -1 fails the check against LanguageCount and gives LanguageEnglish.
    return index >= 0 && index < LanguageCount ? index : LanguageEnglish;
}

void TPollarisRegistry::SetLanguageIndex(qint32 value)
{
    WriteInteger(InterfaceKey, QStringLiteral("LanguageIndex"), value);
}

qint32 TPollarisRegistry::ExportedResultImagesWidth() const
{
    const qint32 width = ReadInteger(InterfaceKey, QStringLiteral("ExportedResultImagesWidth"));
    // Only 0 is replaced by the default; any other stored number, negative included, is returned
    // as it is.
    return width == 0 ? DefaultExportedResultImagesWidth : width;
}

void TPollarisRegistry::SetExportedResultImagesWidth(qint32 value)
{
    WriteInteger(InterfaceKey, QStringLiteral("ExportedResultImagesWidth"), value);
}

qint32 TPollarisRegistry::ExportedResultImagesQuality() const
{
    const qint32 quality = ReadInteger(InterfaceKey, QStringLiteral("ExportedResultImagesQuality"));
    // As with the width, only 0 is replaced by the default.
    return quality == 0 ? DefaultExportedResultImagesQuality : quality;
}

void TPollarisRegistry::SetExportedResultImagesQuality(qint32 value)
{
    WriteInteger(InterfaceKey, QStringLiteral("ExportedResultImagesQuality"), value);
}

QString TPollarisRegistry::InstallPath() const
{
    return ReadString(UpdateKey, QStringLiteral("InstallPath"));
}

void TPollarisRegistry::SetInstallPath(const QString& value)
{
    WriteString(UpdateKey, QStringLiteral("InstallPath"), value);
}

// This reads directly instead of through ReadInteger, so that values beyond the qint32 range come
// back whole through toUInt.
quint32 TPollarisRegistry::RefusedVersion() const
{
    // A missing value, or one that is not a number, reads as 0.
    return OpenPollarisSettings(UpdateKey)->value(QStringLiteral("RefusedVersion")).toUInt();
}

void TPollarisRegistry::SetRefusedVersion(quint32 value)
{
    OpenPollarisSettings(UpdateKey)->setValue(QStringLiteral("RefusedVersion"), value);
}

QString TPollarisRegistry::Organizer() const
{
    return ReadString(StartKey, QStringLiteral("Organizer"));
}

void TPollarisRegistry::SetOrganizer(const QString& value)
{
    WriteString(StartKey, QStringLiteral("Organizer"), value);
}

QString TPollarisRegistry::ExKey() const
{
    return ReadString(StartKey, QStringLiteral("ExKey"));
}

void TPollarisRegistry::SetExKey(const QString& value)
{
    WriteString(StartKey, QStringLiteral("ExKey"), value);
}

void TPollarisRegistry::DeleteKey(const QString& key)
{
    // Registry paths separate subkeys with '\'; the settings object with '/'.
    QString group = key;
    group.replace(u'\\', u'/');
    // The empty subkey leaves the settings at the root, so the whole path is removed. For example,
    // "Update\Sub" becomes "Update/Sub", and that group goes with everything under it.
    OpenPollarisSettings(QString())->remove(group);
}
