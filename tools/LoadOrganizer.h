#pragma once

#include "LoadPlan.h"
#include "LoadStats.h"

class TLoadClock;

// One organizer at the desk, through the console's own operations: every 3 s (simulated) the
// list of the hall's applications, and an accept for every one that has waited acceptAfter
// simulated seconds, until every station of the hall has ended its road.
void RunOrganizer(THall& hall, const QString& vaultFile, const QString& passphraseFile,
                  double acceptAfter, const TLoadClock& clock, TLoadStats& stats);
