/*
 * Switches the application to the Fusion style and gives all its widgets a light palette.
 */
#include "StationStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void ApplyLightStyle(QApplication& application)
{
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // A default-constructed palette starts as the application's default, so every role not set
    // below keeps Qt's value.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xF7, 0xF9, 0xFC));
    palette.setColor(QPalette::WindowText, QColor(0x20, 0x2A, 0x36));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF3, 0xF9));
    palette.setColor(QPalette::Text, QColor(0x20, 0x2A, 0x36));
    palette.setColor(QPalette::Button, QColor(0xE8, 0xF0, 0xFA));
    palette.setColor(QPalette::ButtonText, QColor(0x1F, 0x3F, 0x68));
    palette.setColor(QPalette::Highlight, QColor(0x3C, 0x8D, 0xE0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    application.setPalette(palette);
}
