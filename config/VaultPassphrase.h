#pragma once

#include <QString>

// The passphrase of the vault file. It is a setting of the current user ("Vault" subkey, value
// "Passphrase"), so a deployment can change it without a new build; when the setting is absent
// or empty the passphrase every existing vault was made with applies.
QString VaultPassphrase();

inline const QString DefaultVaultPassphrase =
    QStringLiteral("%vo2048bbbnip_!~&zurmfo{d3715hgyrtu}mm07quiz");
inline const QString VaultSettingsGroup = QStringLiteral("Vault");
inline const QString VaultPassphraseValue = QStringLiteral("Passphrase");
