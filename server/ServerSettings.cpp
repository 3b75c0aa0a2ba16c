#include "ServerSettings.h"

bool IsPlainSqlIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        if (!(c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
              (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}
