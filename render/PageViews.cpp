/*
 * Picks how a page is shown: its first item, when there is one, chooses the view by item type, and
 * anything else gets the blank view.
 */
#include "PageViews.h"

#include "PageContent.h"

TPageItem* FirstPageItem(const TPage& page)
{
    return page.ItemCount() > 0 ? &page.Item(0) : nullptr;
}

TFMXFormPaintType PaintTypeForPageItem(const TPageItem* item)
{
    if (!item)
        return fptNone;
    switch (item->ItemType()) {
    case itText:
        return fptTextItem;
    case itImage:
        return fptSingleImage;
    case itAudio:
    case itVideo:
    case itFile:
        return fptSingleFile;
    default:
        return fptNone;
    }
}
