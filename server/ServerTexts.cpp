#include "ServerTexts.h"

QString TextUnableToConnect()
{
    return QStringLiteral("Unable to connect to the server!");
}

QString TextCouldNotConnect()
{
    return QStringLiteral("Could not connect to network!");
}
