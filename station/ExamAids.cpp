#include "ExamAids.h"
#include "StationTexts.h"
#include "TranslateTable.h"

#include <array>

namespace {

using TRow = std::array<const char16_t*, LanguageCount>;

// English, Azerbaijani, Russian, Turkish.
const TRow Texts[] = {
    {u"5 minutes left. Check your answers.", u"5 dəqiqə qaldı. Cavablarınızı yoxlayın.",
     u"Осталось 5 минут. Проверьте свои ответы.", u"5 dakika kaldı. Cevaplarınızı kontrol edin."},
    {u"1 minute left!", u"1 dəqiqə qaldı!", u"Осталась 1 минута!", u"1 dakika kaldı!"},
    {u"Flag for review (F)", u"Yenidən baxmaq üçün işarələ (F)", u"Отметить для проверки (F)",
     u"İncelemek için işaretle (F)"},
    {u"answered", u"cavablandırılıb", u"есть ответ", u"cevaplandı"},
    {u"not answered", u"cavablandırılmayıb", u"без ответа", u"cevaplanmadı"},
    {u"flagged", u"işarələnib", u"отмечен", u"işaretli"},
    {u"Unanswered questions (%d):", u"Cavablandırılmamış suallar (%d):",
     u"Вопросы без ответа (%d):", u"Cevaplanmamış sorular (%d):"},
    {u"Flagged for review (%d):", u"Yenidən baxmaq üçün işarələnmiş (%d):",
     u"Отмечены для проверки (%d):", u"İncelemek için işaretlenen (%d):"},
    {u"Choose a number to go back to that question.", u"Suala qayıtmaq üçün nömrəni seçin.",
     u"Выберите номер, чтобы вернуться к вопросу.", u"Soruya dönmek için numarayı seçin."},
    {u"Answer %s", u"Cavab %s", u"Ответ %s", u"Cevap %s"},
    {u"Answer grid", u"Cavab cədvəli", u"Таблица ответов", u"Cevap tablosu"},
    {u"Clear the answer of row %d", u"%d sətrinin cavabını sil", u"Очистить ответ строки %d",
     u"%d satırının cevabını sil"},
    {u"Finish the exam", u"İmtahanı bitir", u"Завершить экзамен", u"Sınavı bitir"},
    {u"Send the answers again", u"Cavabları yenidən göndər", u"Отправить ответы ещё раз",
     u"Cevapları yeniden gönder"},
    {u"Previous question", u"Əvvəlki sual", u"Предыдущий вопрос", u"Önceki soru"},
    {u"Next question", u"Növbəti sual", u"Следующий вопрос", u"Sonraki soru"},
    {u"Questions", u"Suallar", u"Вопросы", u"Sorular"},
};

} // namespace

QString AidText(TAidText text)
{
    const qint32 language = InterfaceLanguage();
    const TRow& row = Texts[text];
    return QString::fromUtf16(row[language >= 0 && language < LanguageCount ? language : 0]);
}

QString AidText(TAidText text, const QString& value)
{
    return FillFormat(AidText(text), value);
}

int TimeWarningLevel(qint32 remainingSeconds)
{
    if (remainingSeconds <= 60)
        return 2;
    if (remainingSeconds <= 5 * 60)
        return 1;
    return 0;
}
