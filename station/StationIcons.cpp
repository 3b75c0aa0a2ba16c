/*
 * Paints the station's icons and logo with QPainter into transparent pixmaps instead of loading
 * image files. PaintedIcon holds the shared setup: a cleared pixmap, antialiasing, then the
 * caller's drawing lambda. FlagIcon picks a flag by language number from the striped, crescent or
 * union drawings, and each flag then gets the same thin frame. The other icons are fixed drawings
 * on a 64-pixel square.
 */
#include "StationIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

constexpr int IconSize = 64;

QIcon PaintedIcon(int width, int height, const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(width, height);
    // Without the fill a new QPixmap holds undefined pixels, which would show around the drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return QIcon(pixmap);
}

void Stripes(QPainter& p, const QRectF& r, std::initializer_list<QColor> colours)
{
    // Each stripe gets an equal share of the height: three colours on a 32-pixel flag give stripes
    // of about 10.67 pixels.
    const qreal h = r.height() / qreal(colours.size());
    qreal y = r.top();
    for (const QColor& colour : colours) {
        p.fillRect(QRectF(r.left(), y, r.width(), h), colour);
        y += h;
    }
}

// A white crescent and star, as on the Azerbaijani and Turkish flags.
void CrescentAndStar(QPainter& p, QPointF centre, qreal radius, const QColor& ground)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(ground);
    // A smaller disc in the ground colour covers the white one, leaving a crescent open to the
    // right. It is shifted right by a quarter of the radius; with radius 8 it has radius 6.4 and
    // sits 2 pixels to the right.
    p.drawEllipse(centre + QPointF(radius * 0.25, 0), radius * 0.8, radius * 0.8);
    QPainterPath star;
    const QPointF starCentre = centre + QPointF(radius * 1.2, 0);
    // The ten corners are 36 degrees apart, starting straight up at minus 90 degrees. They
    // alternate between outer points at 0.45 of the radius and inner ones at 0.18; for radius 8
    // that is 3.6 and 1.44 pixels around a centre 9.6 pixels right.
    for (int i = 0; i < 10; ++i) {
        const qreal angle = M_PI / 5 * i - M_PI / 2;
        const qreal length = (i % 2 == 0) ? radius * 0.45 : radius * 0.18;
        const QPointF point = starCentre + QPointF(qCos(angle), qSin(angle)) * length;
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    p.setBrush(Qt::white);
    p.drawPath(star);
}

void UnionFlag(QPainter& p, const QRectF& r)
{
    p.fillRect(r, QColor(0x01, 0x21, 0x69));
    p.setPen(QPen(Qt::white, r.height() * 0.2));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    // Red diagonals go over the wider white ones, then the white cross and the narrower red cross
    // go over both; in another order the upright cross would be covered. On the 32-pixel flag the
    // four widths are 6.4, 2.24, 10.56 and 6.4 pixels.
    p.setPen(QPen(QColor(0xC8, 0x10, 0x2E), r.height() * 0.07));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    p.setPen(Qt::NoPen);
    const qreal w = r.height() * 0.33;
    p.fillRect(QRectF(r.center().x() - w / 2, r.top(), w, r.height()), Qt::white);
    p.fillRect(QRectF(r.left(), r.center().y() - w / 2, r.width(), w), Qt::white);
    const qreal red = r.height() * 0.2;
    p.fillRect(QRectF(r.center().x() - red / 2, r.top(), red, r.height()),
               QColor(0xC8, 0x10, 0x2E));
    p.fillRect(QRectF(r.left(), r.center().y() - red / 2, r.width(), red),
               QColor(0xC8, 0x10, 0x2E));
}

} // namespace

QIcon FlagIcon(int language)
{
    return PaintedIcon(48, 32, [language](QPainter& p) {
        const QRectF r(0, 0, 48, 32);
        switch (language) {
        case 1:
            Stripes(p, r,
                    {QColor(0x00, 0xB5, 0xE2), QColor(0xEF, 0x33, 0x40), QColor(0x50, 0x9E, 0x2F)});
            CrescentAndStar(p, r.center() - QPointF(3, 0), 5.5, QColor(0xEF, 0x33, 0x40));
            break;
        case 2:
            Stripes(p, r, {Qt::white, QColor(0x00, 0x39, 0xA6), QColor(0xD5, 0x2B, 0x1E)});
            break;
        case 3:
            p.fillRect(r, QColor(0xE3, 0x0A, 0x17));
            CrescentAndStar(p, QPointF(18, 16), 8, QColor(0xE3, 0x0A, 0x17));
            break;
        case 0:
            UnionFlag(p, r);
            break;
        default:
            // A language added by its translation alone has no flag painted here.
            p.fillRect(r, QColor(0xE6, 0xEC, 0xF3));
            break;
        }
        // The frame is drawn after every case, the plain field included; the half-pixel inset puts
        // the 1-pixel line on whole pixels.
        p.setPen(QPen(QColor(0, 0, 0, 60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    });
}

QIcon SearchIcon()
{
    return PaintedIcon(IconSize, IconSize, [](QPainter& p) {
        p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QPointF(26, 26), 17, 17);
        p.drawLine(QPointF(39, 39), QPointF(56, 56));
    });
}

QIcon SendIcon()
{
    return PaintedIcon(IconSize, IconSize, [](QPainter& p) {
        QPainterPath plane;
        plane.moveTo(6, 30);
        plane.lineTo(58, 8);
        plane.lineTo(40, 56);
        plane.lineTo(30, 36);
        plane.closeSubpath();
        p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0x3C, 0x8D, 0xE0));
        p.drawPath(plane);
        p.drawLine(QPointF(30, 36), QPointF(58, 8));
    });
}

QIcon BackIcon()
{
    return PaintedIcon(IconSize, IconSize, [](QPainter& p) {
        p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(54, 32), QPointF(12, 32));
        p.drawPolyline(QPolygonF({QPointF(30, 14), QPointF(12, 32), QPointF(30, 50)}));
    });
}

QPixmap LogoPixmap(int height)
{
    // The logo is four times as wide as it is high. For height 40 the pixmap is 160 wide, the disc
    // has radius 16.8, the font is 24 pixels and the name begins at x 44.
    const int width = height * 4;
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = height * 0.42;
    const QPointF centre(height / 2.0, height / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x5F, 0xA8));
    p.drawEllipse(centre, r, r);
    p.setBrush(QColor(0xF2, 0xB1, 0x34));
    p.drawEllipse(centre + QPointF(r * 0.35, -r * 0.35), r * 0.3, r * 0.3);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(height * 0.6));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1F, 0x5F, 0xA8));
    p.drawText(QRectF(height * 1.1, 0, width - height * 1.1, height),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Pollaris"));
    return pixmap;
}
