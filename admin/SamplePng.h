#pragma once

#include <QByteArray>
#include <QList>

// A small PNG file of horizontal stripes, one per 0xRRGGBB colour, top to bottom: real image
// bytes for the sample exam without linking an image library.
QByteArray MakeStripesPng(int width, int height, const QList<quint32>& colors);
