/*
 * Gives an opener that hands a local path to QDesktopServices.
 */
#include "DesktopFileOpener.h"

#include <QDesktopServices>
#include <QUrl>

TFileOpener DesktopFileOpener()
{
    return [](const QString& filePath) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
    };
}
