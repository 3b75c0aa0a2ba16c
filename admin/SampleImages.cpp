/*
 * Draws the sample exam's pictures with QPainter on RGB32 images and returns them as PNG bytes
 * held in memory. FlagImage paints three stripes, a crescent and an eight-pointed star that Star
 * builds. SampleFlagPng encodes that image as it is. SampleWelcomePng paints four greeting lines,
 * the flag scaled into a 360×180 box and a footer, then encodes the result. Both go through
 * PngBytes, so a failed encoding raises EPollarisError instead of returning an empty array.
 */
#include "SampleImages.h"

#include "PollarisError.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

namespace {

// The QBuffer writes into bytes in memory. A false return from QImage::save becomes an exception,
// so callers never get a partial or empty PNG.
QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw EPollarisError(QStringLiteral("Cannot encode the sample picture as PNG"));
    return bytes;
}

// Builds 2*points vertices spaced π/points apart, alternating outer and inner radius. The first
// vertex sits at -π/2, which is straight up because y grows downward. For points = 8 that gives 16
// vertices 22.5° apart, with outer tips on the even indices.
QPolygonF Star(QPointF centre, qreal outer, qreal inner, int points)
{
    QPolygonF star;
    for (int i = 0; i < 2 * points; ++i) {
        const qreal angle = M_PI * i / points - M_PI / 2;
        const qreal radius = i % 2 ? inner : outer;
        star << centre + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    return star;
}

QImage FlagImage()
{
    // Three stripes with a crescent and an eight-pointed star: three colours and white.
    const int width = 600, height = 300, stripe = height / 3;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillRect(0, 0, width, stripe, QColor(0x00, 0x92, 0xBC));
    painter.fillRect(0, stripe, width, stripe, QColor(0xE4, 0x00, 0x2B));
    // The last stripe takes height - 2*stripe, so rounding never leaves a row unpainted. With
    // height 300 each stripe is 100 rows.
    painter.fillRect(0, 2 * stripe, width, height - 2 * stripe, QColor(0x00, 0xAF, 0x66));
    const QPointF centre(width / 2.0 - 8, height / 2.0);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 45, 45);
    // A disc of the middle stripe's colour, radius 37 and 11 px to the right, covers most of the
    // white disc of radius 45. Only a white crescent opening to the right stays visible.
    painter.setBrush(QColor(0xE4, 0x00, 0x2B));
    painter.drawEllipse(centre + QPointF(11, 0), 37, 37);
    painter.setBrush(Qt::white);
    // The star is centred 60 px right of the crescent's centre, with outer radius 20 and inner
    // radius 9.
    painter.drawPolygon(Star(centre + QPointF(60, 0), 20, 9, 8));
    painter.end();
    return image;
}

} // namespace

QByteArray SampleFlagPng()
{
    return PngBytes(FlagImage());
}

QByteArray SampleWelcomePng()
{
    const int width = 1200, height = 800;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xEA, 0xF2, 0xFB));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x1F, 0x3A, 0x5F));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(46);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(
        QRect(0, 40, width, 300), Qt::AlignCenter,
        QStringLiteral("Welcome to the sample exam\nNümunə imtahana xoş gəlmisiniz\n"
                       "Добро пожаловать на пробный экзамен\nÖrnek sınava hoş geldiniz"));
    // The 600×300 flag is scaled into a 360×180 box, which keeps its 2:1 ratio, and centred
    // horizontally.
    painter.drawImage(QRect((width - 360) / 2, 370, 360, 180), FlagImage());
    font.setPixelSize(30);
    font.setBold(false);
    painter.setFont(font);
    // The counts here are fixed text. They do not follow what the exam tree actually holds.
    painter.drawText(QRect(0, 580, width, 180), Qt::AlignCenter,
                     QStringLiteral("6 questions in 2 subjects · 6 sual, 2 fənn · "
                                    "6 вопросов, 2 предмета · 6 soru, 2 ders\n"
                                    "Click to go on · Davam etmək üçün klikləyin\n"
                                    "Нажмите, чтобы продолжить · Devam etmek için tıklayın"));
    painter.end();
    return PngBytes(image);
}
