#pragma once

#include <QImage>
#include <QString>

class TExamTreeBase;
struct TRenderViewState;

// The result sheet as an image of the given width and exactly the height GetResultHeight gives
// for it (with the display's scale factor). pointer supplies the last on-screen pointer, so a
// column under it is drawn as on screen; the screen's own view state is left as it is.
QImage ResultImage(TExamTreeBase& tree, int width, qint32 language, const TRenderViewState& pointer,
                   qreal screenScale);

// Saves the sheet as "<fileName>.png" or "<fileName>.jpg" (the extension is always appended) and
// returns the name written. JPG uses quality 0 to 100; an encoder failure raises EPollarisError
// "Error saving Bitmap to jpg", a file failure EFileError. pointer as for ResultImage.
QString ExportResultImage(const QString& fileName, TExamTreeBase& tree, int width, bool isPNG,
                          int quality, qint32 language, const TRenderViewState& pointer);
