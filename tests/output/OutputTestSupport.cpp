/*
 * Prepares the one application the output tests share, and builds the exact bytes their text
 * exports should produce.
 */
#include "OutputTestSupport.h"
#include "TestApplication.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

void EnsureOutputApplication()
{
    // When an application already exists, the settings are not redirected either.
    if (QApplication::instance())
        return;
    EnsureTestApplication(true);
    // Static, so the folder lives until the program ends and outlasts every test using the
    // settings.
    static QTemporaryDir settings;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
}

QByteArray CrLfFile(const QStringList& lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}
