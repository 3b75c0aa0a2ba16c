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

bool IsLegalSqlIdentifier(const QString& name)
{
    return !name.isEmpty() && name.size() <= 64 && !name.contains(QChar(0)) && !name.endsWith(u' ');
}

QString QuoteSqlIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'`', QStringLiteral("``"));
    return u'`' + quoted + u'`';
}
