/*
 * Returns two interface texts by their translation table entries.
 */
#include "ServerTexts.h"
#include "TranslateTable.h"

QString TextUnableToConnect()
{
    return Translate(3);
}

QString TextCouldNotConnect()
{
    return Translate(13);
}
