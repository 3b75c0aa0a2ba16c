#pragma once

#include <QByteArray>

// The sample exam's pictures as PNG bytes, drawn at a size that reads well on an exam page.
QByteArray SampleFlagPng();
// The advert page: a welcome in the four languages with the flag. It draws text, so it needs a
// QGuiApplication.
QByteArray SampleWelcomePng();
