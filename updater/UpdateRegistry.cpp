/*
 * Maps the updater's settings onto the station's stored settings. InstallPath and ExecuteParam are
 * strings in the Update group, read and written through OpenPollarisSettings. RefusedVersion,
 * LanguageIndex and key deletion are passed to a new TPollarisRegistry on every call. Nothing is
 * cached, so a value the station writes between two calls is seen by the second.
 */
#include "UpdateRegistry.h"

#include "PollarisRegistry.h"
#include "PollarisSettings.h"

namespace {

// The group name under which ReadString and WriteString read and write their values.
const QString UpdateKey = QStringLiteral("Update");

QString ReadString(const QString& name)
{
    return OpenPollarisSettings(UpdateKey)->value(name).toString();
}

void WriteString(const QString& name, const QString& value)
{
    OpenPollarisSettings(UpdateKey)->setValue(name, value);
}

} // namespace

QString TTarvionUpdateRegistry::InstallPath() const
{
    return ReadString(QStringLiteral("InstallPath"));
}

void TTarvionUpdateRegistry::SetInstallPath(const QString& value)
{
    WriteString(QStringLiteral("InstallPath"), value);
}

QString TTarvionUpdateRegistry::ExecuteParam() const
{
    return ReadString(QStringLiteral("ExecuteParam"));
}

void TTarvionUpdateRegistry::SetExecuteParam(const QString& value)
{
    WriteString(QStringLiteral("ExecuteParam"), value);
}

quint32 TTarvionUpdateRegistry::RefusedVersion() const
{
    return TPollarisRegistry().RefusedVersion();
}

void TTarvionUpdateRegistry::SetRefusedVersion(quint32 value)
{
    TPollarisRegistry().SetRefusedVersion(value);
}

qint32 TTarvionUpdateRegistry::LanguageIndex() const
{
    // The same value, with the same reading, as the station's.
    return TPollarisRegistry().LanguageIndex();
}

void TTarvionUpdateRegistry::DeleteKey(const QString& key)
{
    TPollarisRegistry().DeleteKey(key);
}
