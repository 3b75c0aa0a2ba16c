#pragma once

#include <QtGlobal>

// Qt's own texts (the buttons of its message boxes, its print, file and colour dialogs) in one
// of the interface languages: replaces the Qt translation installed before, if any. English,
// and a language whose Qt translation is not installed, leave Qt's texts in English; false
// then for a language other than English (the missing file is logged). Needs a
// QCoreApplication.
bool UseQtTranslations(qint32 language);
