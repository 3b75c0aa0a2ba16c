#pragma once

#include <QByteArray>

// The sample exam's pictures as PNG bytes, drawn at a size that reads well on an exam page.
QByteArray SampleFlagPng();
