#pragma once

#include "ServerSettings.h"

class TQVCryptorEngine;

// The server settings as the vault holds them, looked up at the moment of the call; a missing
// key raises the vault's "Item not found".
TDatabaseSettings DatabaseSettingsFromVault(const TQVCryptorEngine& vault);
TCloudSettings CloudSettingsFromVault(const TQVCryptorEngine& vault);

// Sources that read the vault anew on every connect; the vault must outlive them.
TDatabaseSettingsSource DatabaseSettingsSource(const TQVCryptorEngine& vault);
TCloudSettingsSource CloudSettingsSource(const TQVCryptorEngine& vault);
