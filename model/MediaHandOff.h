#pragma once

#include <QString>

class TMediaItem;

// The name a media item is handed off under: a file item's own name (its last part), otherwise
// "media_<FileId>.bin".
QString MediaFileName(const TMediaItem& item);

// Opens the item's bytes with the system's application through the process's temp-file
// manager; does nothing when the item has no content or there is no manager.
void PlayMediaStream(const TMediaItem& item);
