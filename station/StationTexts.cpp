#include "StationTexts.h"

#include <array>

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

QString Translate(TStationOwnText text)
{
    using TRow = std::array<const char16_t*, LanguageCount>;
    // Columns: English, Azerbaijani, Russian, Turkish.
    static const TRow texts[] = {
        {u"Checking the number, please wait...", u"Nömrə yoxlanılır, zəhmət olmasa gözləyin...",
         u"Номер проверяется, подождите...", u"Numara kontrol ediliyor, lütfen bekleyin..."},
        {u"Seconds until the next check of your entry",
         u"Girişinizin növbəti yoxlanmasına qalan saniyələr",
         u"Секунд до следующей проверки вашего допуска",
         u"Girişinizin bir sonraki kontrolüne kalan saniye"},
        {u"Yes", u"Bəli", u"Да", u"Evet"},
        {u"No", u"Xeyr", u"Нет", u"Hayır"},
        {u"This application was made on another computer. Please ask the exam organizer to "
         u"decline it, then apply again.",
         u"Bu müraciət başqa kompüterdə edilib. Zəhmət olmasa, imtahan təşkilatçısından onu "
         u"rədd etməsini xahiş edin, sonra yenidən müraciət edin.",
         u"Эта заявка подана с другого компьютера. Попросите организатора экзамена отклонить "
         u"её и подайте заявку снова.",
         u"Bu başvuru başka bir bilgisayardan yapıldı. Lütfen sınav organizatöründen onu "
         u"reddetmesini isteyin, sonra yeniden başvurun."},
    };
    return QString::fromUtf16(texts[text][InterfaceLanguage()]);
}
