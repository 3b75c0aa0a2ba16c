/*
 * Picks the name a media item is handed off under and passes its bytes, that name and its FileId,
 * narrowed to 32 bits, to the temp-file manager, which opens them.
 */
#include "MediaHandOff.h"

#include "PageItems.h"
#include "TempFileManager.h"

QString MediaFileName(const TMediaItem& item)
{
    const auto* file = dynamic_cast<const TFileItem*>(&item);
    if (file && !file->FileName().isEmpty())
        return FileNameLastPart(file->FileName());
    return QStringLiteral("media_%1.bin").arg(item.FileId());
}

void PlayMediaStream(const TMediaItem& item)
{
    TCrossPlatformTempFileManager* manager = TCrossPlatformTempFileManager::Instance();
    if (item.Content().isEmpty() || !manager)
        return;
    manager->OpenFileFromStream(item.Content(), MediaFileName(item), qint32(item.FileId()));
}
