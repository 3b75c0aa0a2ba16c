#include "ReportTexts.h"

#include "TextTable.h"

#include <array>

namespace {

constexpr std::array<TTextRow, ReportTextCount> ReportTexts{{
    {u"en", u"az", u"ru", u"tr"},
    {u"Exam Results", u"İmtahan Nəticələri", u"Результаты экзамена", u"Sınav Sonuçları"},
    {u"General Information", u"Ümumi Məlumat", u"Общая информация", u"Genel Bilgi"},
    {u"Name:", u"Ad:", u"Название:", u"Ad:"},
    {u"Organizer:", u"Təşkilatçı:", u"Организатор:", u"Organizatör:"},
    {u"Examiner:", u"İmtahan verən:", u"Экзаменатор:", u"Sınav görevlisi:"},
    {u"Start Time:", u"Başlama vaxtı:", u"Время начала:", u"Başlama zamanı:"},
    {u"End Time:", u"Bitmə vaxtı:", u"Время окончания:", u"Bitiş zamanı:"},
    {u"Total Subjects:", u"Ümumi fənlər:", u"Всего предметов:", u"Toplam dersler:"},
    {u"Total Questions:", u"Ümumi suallar:", u"Всего вопросов:", u"Toplam sorular:"},
    {u"Correct Answers:", u"Düzgün cavablar:", u"Правильных ответов:", u"Doğru cevaplar:"},
    {u"Incorrect Answers:", u"Səhv cavablar:", u"Неправильных ответов:", u"Yanlış cevaplar:"},
    {u"No Answer:", u"Cavabsız:", u"Без ответа:", u"Cevapsız:"},
    {u"Total Score:", u"Ümumi bal:", u"Общий балл:", u"Toplam puan:"},
    {u"Questions:", u"Suallar:", u"Вопросов:", u"Sorular:"},
    {u"Correct:", u"Düzgün:", u"Правильно:", u"Doğru:"},
    {u"Incorrect:", u"Səhv:", u"Неправильно:", u"Yanlış:"},
    {u"Unanswered:", u"Cavabsız:", u"Без ответа:", u"Cevapsız:"},
    {u"Score:", u"Bal:", u"Балл:", u"Puan:"},
    {u"Question", u"Sual", u"Вопрос", u"Soru"},
    {u"Correct Answer", u"Düzgün Cavab", u"Правильный ответ", u"Doğru Cevap"},
    {u"Examinee Answer", u"İmtahan alanın Cavabı", u"Ответ экзаменуемого", u"Sınavın Cavabı"},
    {u"Result", u"Nəticə", u"Результат", u"Sonuç"},
    {u"Subject", u"Fənn", u"Предмет", u"Ders"},
    {u"Report generated:", u"Hesabat yaradıldı:", u"Отчет сгенерирован:", u"Rapor oluşturuldu:"},
}};

} // namespace

QString ReportText(qint32 entry, qint32 language)
{
    return TableText(ReportTexts, entry, language, LanguageRussian);
}
