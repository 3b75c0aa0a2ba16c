/*
 * Reads the vault passphrase from the user's settings, or falls back to the built-in default.
 */
#include "VaultPassphrase.h"

#include "PollarisSettings.h"

QString VaultPassphrase()
{
    const QString stored =
        OpenPollarisSettings(VaultSettingsGroup)->value(VaultPassphraseValue).toString();
    return stored.isEmpty() ? DefaultVaultPassphrase : stored;
}
