#pragma once

#include "FMXFormTypes.h"

class TPage;
class TPageItem;

// A page is shown through its first item; a page without items has none and shows the blank
// view.
TPageItem* FirstPageItem(const TPage& page);

// The view that shows a page's first item: a text as text, an image in the image view, audio,
// video and files behind the media button, anything else (no item) as the blank view.
TFMXFormPaintType PaintTypeForPageItem(const TPageItem* item);
