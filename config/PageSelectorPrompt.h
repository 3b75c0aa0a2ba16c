#pragma once

#include <QString>
#include <QtGlobal>

// The title of the page selector ("Select to view") in the given interface language; a
// language outside 0 to 3 reads as English.
QString PageSelectorPrompt(qint32 language);
