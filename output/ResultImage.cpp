/*
 * Renders the result sheet into an image and exports it as a PNG or JPG file. ResultImage first
 * measures the sheet's height with an image's metrics, then paints the sheet onto a white image of
 * that size; ExportResultImage encodes that image in memory and only then writes the file, so an
 * encoding failure raises before any file is touched.
 */
#include "ResultImage.h"

#include "ExamTree.h"
#include "OutputFiles.h"
#include "PollarisError.h"
#include "RenderViewState.h"
#include "ResultSheet.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>

Q_LOGGING_CATEGORY(lcResultImage, "pollaris.output.image")

QImage ResultImage(TExamTreeBase& tree, int width, qint32 language, const TRenderViewState& pointer,
                   qreal screenScale)
{
    // Measured with the metrics of an image, as it will be painted: a screen of another
    // resolution would lay the text out in other sizes.
    const QImage probe(1, 1, QImage::Format_RGB32);
    const int height =
        qRound(GetResultHeight(&probe, QRectF(0, 0, width, 0), tree, language, screenScale));
    // A zero side would give a null image, so each side is clamped to at least 1; painting still
    // uses the unclamped rectangle.
    QImage image(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
    // Format_RGB32 starts with uninitialized pixels, so the background is filled before painting.
    image.fill(Qt::white);
    // A fresh state receives only the pointer position and pressed flag; every other view setting
    // stays at its default.
    TRenderViewState state;
    state.ResultPointer = pointer.ResultPointer;
    state.ResultPressed = pointer.ResultPressed;
    QPainter painter(&image);
    PaintResultSheet(painter, QRectF(0, 0, width, height), {}, tree, language, state);
    return image;
}

QString ExportResultImage(const QString& fileName, TExamTreeBase& tree, int width, bool isPNG,
                          int quality, qint32 language, const TRenderViewState& pointer)
{
    const QImage image = ResultImage(tree, width, language, pointer, ScreenScaleFactor());
    const QString target = fileName + (isPNG ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, isPNG ? "png" : "jpg");
    // Quality applies only to JPG and is clamped, so 120 becomes 100.
    if (!isPNG)
        writer.setQuality(qBound(0, quality, 100));
    if (!writer.write(image)) {
        qCWarning(lcResultImage) << "encoding the result image failed:" << writer.errorString();
        throw EPollarisError(isPNG ? QStringLiteral("Error saving Bitmap to png")
                                   : QStringLiteral("Error saving Bitmap to jpg"));
    }
    WriteOutputFile(target, bytes);
    return target;
}
