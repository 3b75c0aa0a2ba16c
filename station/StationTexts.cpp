#include "StationTexts.h"

QString TranslateFormat(TStationText entry, const QString& value)
{
    return FillFormat(Translate(entry), value);
}

QString FillFormat(QString text, const QString& value)
{
    for (const QLatin1StringView mark : {QLatin1StringView("%s"), QLatin1StringView("%d")}) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0)
            return text.replace(at, mark.size(), value);
    }
    return text;
}

QString TranslateFormat(TStationText entry, qint64 value)
{
    return TranslateFormat(entry, QString::number(value));
}
