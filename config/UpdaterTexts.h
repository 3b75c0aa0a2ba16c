#pragma once

#include <QString>
#include <QtGlobal>

// The updater's own texts (the braces are part of them).
enum TUpdaterText : qint32
{
    utWindowCaption = 0,
    utDownloading = 1,
    utAbort = 2,
    utLatestVersion = 3,
    utClosePrograms = 4,
    // A download that did not arrive whole, did not inflate or was not signed by the organizer.
    utUpdateFailed = 5,
};
constexpr qint32 UpdaterTextCount = 6;

// A language outside 0 to 3 reads as English; an entry outside the table raises EListError.
QString UpdaterText(qint32 entry, qint32 language);
