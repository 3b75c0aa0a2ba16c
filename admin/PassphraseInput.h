#pragma once

#include <QString>
#include <QStringList>

// The passphrase of the vault a console command opens or writes. The organizer's and the
// installing account's vaults have passphrases of their own, which never travel on the command
// line (any local user reads it in the process list). In this order:
//   --passphrase-file FILE   the first line of FILE
//   --ask-passphrase         typed on the terminal, not shown (twice when `confirm`)
//   POLLARIS_VAULT_PASSPHRASE the environment variable
//   otherwise                the passphrase the programs on this machine use (VaultPassphrase())
// "--passphrase P" is refused with a message naming the three ways. Throws EUsageError for an
// empty or unreadable passphrase.
QString TakeVaultPassphrase(QStringList& args, bool confirm = false);

inline constexpr char VaultPassphraseVariable[] = "POLLARIS_VAULT_PASSPHRASE";
