#pragma once

#include <QByteArray>
#include <QStringList>

// The application of these tests, made once on the offscreen platform, with the user's settings
// redirected to a folder of the test's own.
void EnsureOutputApplication();

// The bytes of lines written as the exports write text: a byte-order mark, then every line
// followed by CR LF.
QByteArray CrLfFile(const QStringList& lines);
