#include "ResultTranslate.h"

#include "TextTable.h"

#include <array>

namespace {

constexpr std::array<TTextRow, ResultTextCount> ResultTranslate{{
    {u"Exam", u"İmtahan", u"Экзамен", u"Sınav"},
    {u"Organizer", u"Təşkilatçı", u"Организатор", u"Organizatör"},
    {u"Number of subjects", u"Fənn sayı", u"Количество предметов", u"Ders sayısı"},
    {u"Number of questions", u"Sual sayı", u"Количество вопросов", u"Soru sayısı"},
    {u"Examinee", u"İmtahan verən", u"Экзаменуемый", u"Sınava girən"},
    {u"Start", u"Başlama", u"Начало", u"Başlangıç"},
    {u"End", u"Bitmə", u"Конец", u"Bitiş"},
    {u"Correct", u"Doğru", u"Правильные", u"Doğru"},
    {u"Incorrect", u"Yanlış", u"Неправильные", u"Yanlış"},
    {u"Unanswered", u"Cavabsız", u"Без ответа", u"Cevapsız"},
    {u"Score", u"Bal", u"Баллы", u"Puan"},
    {u"Subject", u"Fənn", u"Предмет", u"Ders"},
    {u"Subject \"%s\", Question %s", u"Fənn \"%s\", Sual %s", u"Предмет \"%s\", Вопрос %s",
     u"Ders \"%s\", Soru %s"},
    {u"Answers stored by the server", u"Cavabları server saxladı", u"Ответы сохранены сервером",
     u"Cevapları sunucu kaydetti"},
    {u"Receipt", u"Qəbz", u"Квитанция", u"Makbuz"},
}};

} // namespace

QString ResultText(qint32 entry, qint32 language)
{
    return TableText(ResultTranslate, entry, language, LanguageEnglish);
}
