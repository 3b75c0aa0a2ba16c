#include "ResultIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace {

// The icons are drawn once, by hand, at their final size: they stay sharp and need no files.
QImage DrawIcon(int index)
{
    QImage image(ResultIconSize, ResultIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    switch (index) {
    case 0: {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(28);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("N"));
        break;
    }
    case 1: {
        // A key: a ring as the bow, a shaft with two teeth.
        p.setPen(QPen(QColor(0xC0, 0x90, 0x10), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(9, 16), 5.5, 5.5);
        p.drawLine(QPointF(15, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 16), QPointF(24, 22));
        p.drawLine(QPointF(28, 16), QPointF(28, 21));
        break;
    }
    case 2: {
        // An answer bubble filled in, as on an answer sheet.
        p.setPen(QPen(ink, 2));
        p.setBrush(QColor(0x1E, 0x5A, 0xC8));
        p.drawEllipse(QPointF(16, 16), 12, 12);
        p.setPen(Qt::white);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    default: {
        // Plus over minus.
        p.setPen(QPen(ink, 3.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(16, 3), QPointF(16, 19));
        p.drawLine(QPointF(8, 11), QPointF(24, 11));
        p.drawLine(QPointF(8, 26), QPointF(24, 26));
        break;
    }
    }
    return image;
}

} // namespace

const QImage& ResultIcon(int index)
{
    static const std::array<QImage, ResultIconCount> Icons{DrawIcon(0), DrawIcon(1), DrawIcon(2),
                                                           DrawIcon(3)};
    return Icons[size_t(qBound(0, index, ResultIconCount - 1))];
}
