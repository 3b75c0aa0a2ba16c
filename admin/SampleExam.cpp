/*
 * Builds a small exam in memory: a root tree with default question parameters and two properties,
 * two subject containers of questions in four languages, and an advert page. Helpers create pages
 * and items, hand their ownership to the page or body through unique_ptr, and return references so
 * callers can adjust what was made. Every GUID comes from SampleGUID with a fixed number, so the
 * GUIDs are the same on every run.
 */
#include "SampleExam.h"

#include "SampleImages.h"

namespace {

// This width is shared by the colon text items, the question text items and the full-width advert
// image.
constexpr float PageWidth = 800;

// Text items wrap and align to the leading edge; the returned reference is the item the page now
// owns, cast back from what AddItem returns.
TTextItem& AddText(TPage& page, const TRectF& bounds, const QString& text, float size = 24)
{
    auto item = std::make_unique<TTextItem>();
    item->SetBounds(bounds);
    item->SetText(text);
    item->Font().SetSize(size);
    item->SetWordWrap(true);
    item->SetHorzAlign(TTextAlign::Leading);
    return static_cast<TTextItem&>(page.AddItem(std::move(item)));
}

TPage& AddPage(TBody& body, TPageType type)
{
    auto page = std::make_unique<TPage>();
    page->SetPageType(type);
    return body.AddPage(std::move(page));
}

void SetColon(TColon& colon, const QString& text)
{
    colon.TextItem().SetBounds({0, 0, PageWidth, 40});
    colon.TextItem().SetText(text);
    colon.TextItem().Font().SetSize(16);
}

// These defaults describe a choice question with five variants in one block and letter answers,
// which is what AddQuestion gets from {}.
struct TQuestionShape
{
    TQuestionType QuestionType = qtChoice;
    TAnswerType AnswerType = atAlphabet;
    quint8 Variants = 5;
    quint8 Blocks = 1;
};

// A question whose first page holds one text item: the question in four languages, then its
// variants. The exam card draws a one-page question's first item alone, so the variants must
// stand in the same item as the question.
TExamDocument& AddQuestion(TExamContainer& subject, int guid, const TQuestionShape& shape,
                           const QString& text, const QString& variants, const QString& key)
{
    auto& doc = subject.AddNew<TExamDocument>(false);
    doc.SetGUID(SampleGUID(guid));
    // The name is the question's position in the subject; NodeCount already counts this new
    // question, so the first one is named "1".
    doc.SetName(QString::number(subject.NodeCount()));
    doc.SetQuestionType(shape.QuestionType);
    doc.SetAnswerType(shape.AnswerType);
    doc.SetDescriptionForm(dfHorizontal);
    doc.SetNumberOfVariants(shape.Variants);
    doc.SetNumberOfBloks(shape.Blocks);
    // Each key here has one character per variant and block, with a space where no mark is made; "
    // B   " marks the second of five variants.
    doc.SetKey(key);
    SetColon(doc.Header(), subject.Name());
    SetColon(doc.Footer(), QStringLiteral("Pollaris sample exam"));
    TPage& page = AddPage(doc.Body(), ptSingleText);
    AddText(page, {20, 20, PageWidth - 20, 560}, text + QStringLiteral("\n\n") + variants, 22);
    return doc;
}

void AddMathematics(TExamTreeBase& exam)
{
    // Subjects are containers directly under the root; mixing is turned on for this subject and
    // left off for the geography one.
    auto& subject = exam.AddNew<TExamContainer>(false);
    subject.SetGUID(SampleGUID(0x10));
    subject.SetName(QStringLiteral("Mathematics · Riyaziyyat"));
    subject.SetDoMix(true);

    AddQuestion(
        subject, 0x11, {},
        QStringLiteral("How much is 7 × 8?\n7 × 8 neçədir?\nСколько будет 7 × 8?\n7 × 8 kaç eder?"),
        QStringLiteral("A) 54   B) 56   C) 64   D) 48   E) 58"), QStringLiteral(" B   "))
        .SetWrongRightLead(true);
    AddQuestion(subject, 0x12, {},
                QStringLiteral("Which number is prime?\nHansı ədəd sadə ədəddir?\nКакое число "
                               "простое?\nHangi sayı asaldır?"),
                QStringLiteral("A) 21   B) 27   C) 29   D) 33   E) 39"), QStringLiteral("  C  "))
        .SetWrongRightLead(true);
    TExamDocument& matching =
        AddQuestion(subject, 0x13, {qtMatching, atAlphabet, 3, 2},
                    QStringLiteral("1) Which numbers are even? 2) Which numbers are prime?\n"
                                   "1) Hansı ədədlər cütdür? 2) Hansı ədədlər sadədir?\n"
                                   "1) Какие числа чётные? 2) Какие числа простые?\n"
                                   "1) Hangi sayılar çifttir? 2) Hangi sayılar asaldır?"),
                    QStringLiteral("A) 2   B) 4   C) 9"), QStringLiteral("AB A  "));
    matching.SetNumerator(2);
    matching.SetMoveable(false);
}

void AddGeography(TExamTreeBase& exam)
{
    auto& subject = exam.AddNew<TExamContainer>(false);
    subject.SetGUID(SampleGUID(0x20));
    subject.SetName(QStringLiteral("География · Coğrafya"));

    AddQuestion(
        subject, 0x21, {},
        QStringLiteral("Which river is the longest in Europe?\nAvropanın ən uzun çayı hansıdır?\n"
                       "Какая река самая длинная в Европе?\nAvrupa'nın en uzun nehri hangisidir?"),
        QStringLiteral("A) Дунай   B) Волга   C) Днепр   D) Рейн   E) Урал"),
        QStringLiteral(" B   "));

    // Digit answers: the variants are 0 to 4, and the key "   3 " marks the fourth position, which
    // is 3.
    TExamDocument& flag = AddQuestion(
        subject, 0x22, {qtChoice, atDigit, 5, 1},
        QStringLiteral("How many colours does the flag on page 2 have, white not counted?\n"
                       "2-ci səhifədəki bayraqda ağdan başqa neçə rəng var?\n"
                       "Сколько цветов у флага на странице 2, не считая белого?\n"
                       "2. sayfadaki bayrakta beyaz hariç kaç renk var?"),
        QStringLiteral("0   1   2   3   4"), QStringLiteral("   3 "));
    // The flag picture is the question's second page, the one its text points to.
    TPage& image = AddPage(flag.Body(), ptSingleImage);
    auto picture = std::make_unique<TImageItem>();
    picture->SetBounds({100, 100, 700, 400});
    picture->SetViewStyle(vsFit);
    picture->SetContent(SampleFlagPng());
    image.AddItem(std::move(picture));

    TExamDocument& capital = AddQuestion(
        subject, 0x23, {qtChoice, atAlphabet, 4, 1},
        QStringLiteral("Open the file on page 2. Which city is the capital of "
                       "Azerbaijan?\n"
                       "2-ci səhifədəki faylı açın. Azərbaycanın paytaxtı hansı "
                       "şəhərdir?\n"
                       "Откройте файл на странице 2. Какой город — столица "
                       "Азербайджана?\n"
                       "2. sayfadaki dosyayı açın. Azerbaycan'ın başkenti hangi "
                       "şehirdir?"),
        QStringLiteral("A) Gəncə   B) Bakı   C) Şəki   D) Lənkəran"), QStringLiteral(" B  "));
    // The second page holds a file item with UTF-8 text that the examinee opens.
    TPage& media = AddPage(capital.Body(), ptSingleFile);
    auto file = std::make_unique<TFileItem>();
    file->SetBounds({300, 200, 500, 300});
    file->SetFileName(QStringLiteral("capitals.txt"));
    file->SetContent(QStringLiteral("Azerbaijan — Baku\nTürkiye — Ankara\nRussia — Moscow\n"
                                    "United Kingdom — London\n")
                         .toUtf8());
    media.AddItem(std::move(file));
}

void AddAdvert(TExamTreeBase& exam)
{
    // Advert pages show their first item as a picture.
    TPage& welcome = AddPage(exam.ExamAdvert(), ptSingleImage);
    auto image = std::make_unique<TImageItem>();
    image->SetBounds({0, 0, PageWidth, 533});
    image->SetViewStyle(vsFit);
    image->SetContent(SampleWelcomePng());
    welcome.AddItem(std::move(image));
}

} // namespace

// n is written in hex twice, as four digits in the first field and two in the last; n = 0x22 gives
// "5a3b0022-c0de-4e11-9a5e-000000000022".
TGUID SampleGUID(int n)
{
    // The first stored byte is n's, never 0: an answer entry beginning with 0 ends its list.
    TGUID guid;
    TGUID::FromString(QStringLiteral("5a3b%1-c0de-4e11-9a5e-0000000000%2")
                          .arg(n, 4, 16, QLatin1Char('0'))
                          .arg(n, 2, 16, QLatin1Char('0')),
                      guid);
    return guid;
}

std::unique_ptr<TExamTreeBase> MakeSampleExam()
{
    auto exam = std::make_unique<TExamTreeBase>(false);
    exam->SetGUID(SampleGUID(1));
    exam->SetName(QStringLiteral("Sample exam · Nümunə imtahan · Пробный экзамен · Örnek sınav"));
    exam->SetDefaultDocumentParams(
        {qtChoice, qdModerate, atAlphabet, dfHorizontal, 5, 1, 1.0, 1.0, false, 4.0, true});
    // Each property is added by its four-language name and then given its choices.
    TExamProperty& group =
        exam->ExamProperties().Add(QStringLiteral("Group · Qrup · Группа · Grup"));
    group.Strings() = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    TExamProperty& language =
        exam->ExamProperties().Add(QStringLiteral("Language · Dil · Язык · Dil"));
    language.Strings() = {QStringLiteral("English"), QStringLiteral("Azərbaycanca"),
                          QStringLiteral("Русский"), QStringLiteral("Türkçe")};
    // Mathematics is added before Geography, so it comes first in tree order.
    AddMathematics(*exam);
    AddGeography(*exam);
    AddAdvert(*exam);
    return exam;
}
