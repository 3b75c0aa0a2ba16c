#pragma once

#include "ServerSettings.h"

class TQVCryptorEngine;

// The server settings as the vault holds them, looked up at the moment of the call; a missing
// key raises the vault's "Item not found".
TDatabaseSettings DatabaseSettingsFromVault(const TQVCryptorEngine& vault);
TCloudSettings CloudSettingsFromVault(const TQVCryptorEngine& vault);

// The station's exam mode (a locked, full-screen window during the exam): on unless the vault
// holds "ExamMode" as a Boolean false, which a deployment sets for practice exams. It is the
// deployment's choice, not the examinee's, so it lives in the vault that ships with the station
// and not in the user's own settings. A value of another kind keeps it on.
bool ExamModeFromVault(const TQVCryptorEngine& vault);

// Sources that read the vault anew on every connect; the vault must outlive them.
TDatabaseSettingsSource DatabaseSettingsSource(const TQVCryptorEngine& vault);
TCloudSettingsSource CloudSettingsSource(const TQVCryptorEngine& vault);
