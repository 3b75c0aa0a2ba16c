#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The settings of the current user: on Windows exactly the registry key
// HKEY_CURRENT_USER\SOFTWARE\Quorvane\Pollaris\<subkey>; elsewhere the user's settings file
// of organization "Quorvane", application "Pollaris", with one group per subkey. Fallbacks to
// the machine-wide or organization-wide settings are off: only the user's own values count.
//
// Returns the settings opened at the group of subkey ("Interface", "Update", "Start", ...).
// Each access opens its own object, so nothing is cached between accesses.
std::unique_ptr<QSettings> OpenPollarisSettings(const QString& subkey);

inline const QString SettingsOrganization = QStringLiteral("Quorvane");
inline const QString SettingsApplication = QStringLiteral("Pollaris");
