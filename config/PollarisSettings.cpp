/*
 * Builds a fresh per-user settings object with fallbacks off and, for a non-empty subkey, that
 * group already begun.
 */
#include "PollarisSettings.h"

std::unique_ptr<QSettings> OpenPollarisSettings(const QString& subkey)
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                SettingsOrganization, SettingsApplication);
    settings->setFallbacksEnabled(false);
    if (!subkey.isEmpty())
        settings->beginGroup(subkey);
    return settings;
}
