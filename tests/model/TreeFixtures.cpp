/*
 * Builds exam trees and captures their bytes for the model tests. WrittenBytes runs a caller's
 * lambda against a TWriter over an in-memory QBuffer and returns what reached the array. TreeBytes
 * does the same through the tree's own WriteToStream. AddChoiceSubject appends a subject of
 * identical choice questions. MakeRichTree combines it with hand-built subjects, default document
 * parameters, exam properties and an advert page, which AddEveryItem fills with one item of each
 * page-item class. The builders only set values; nothing is encoded until a caller hands the tree
 * to TreeBytes.
 */
#include "TreeFixtures.h"

#include "TestBytes.h"
#include "ValueStream.h"

QByteArray WrittenBytes(const std::function<void(TWriter&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer, ExamStreamBufferSize);
        write(writer);
    }
    return bytes;
}

// No TWriter is made here: WriteToStream gets the QBuffer itself, so the result is exactly what
// that method puts on the device.
QByteArray TreeBytes(const TExamTreeBase& tree)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tree.WriteToStream(buffer);
    return bytes;
}

// Questions are named Q1 to Q`count` from i + 1, so a count of 0 leaves an empty subject. The
// returned reference points into the tree and stays valid while the tree holds the subject.
TExamContainer& AddChoiceSubject(TExamTreeBase& tree, const QString& name, int count)
{
    auto& subject = tree.AddNew<TExamContainer>();
    subject.SetName(name);
    for (int i = 0; i < count; ++i) {
        auto& doc = subject.AddNew<TExamDocument>();
        doc.SetName(QStringLiteral("Q%1").arg(i + 1));
        doc.SetQuestionType(qtChoice);
        doc.SetAnswerType(atAlphabet);
        doc.SetDescriptionForm(dfHorizontal);
        // The blanks place 'C' as the third of five characters rather than storing a one-letter
        // key.
        doc.SetKey(QStringLiteral("  C  "));
        // Each question gets one empty body page, so its record carries a page list that is
        // present but has no items.
        doc.Body().AddPage(std::make_unique<TPage>());
    }
    return subject;
}

namespace {

// Adds one item of each class so a single page exercises every item record. The text mixes
// Azerbaijani, Russian and Turkish letters with a character outside the basic plane, and uses
// fractional sizes and widths, so string and float encodings both appear.
void AddEveryItem(TPage& page)
{
    auto text = std::make_unique<TTextItem>();
    text->SetText(QStringLiteral("Sual: Ağ dəniz — Вопрос — Soru ğüşıöç — 𝄞"));
    text->SetBounds({10, 20, 300.5f, 80});
    text->SetFramed(true);
    text->SetFrameWidth(2.5f);
    text->SetFrameColor(0xFF112233);
    text->SetOpacity(0.75f);
    text->SetMatrix({2, 0, 0, 0, 2, 0, 5, 6, 1});
    text->Font().Apply(QStringLiteral("Arial"),
                       {TFontStyleExt::fsUnderline, TFontWeight::Bold, TFontSlant::Italic,
                        TFontStretch::Condensed},
                       18.5f);
    text->SetHorzAlign(TTextAlign::Leading);
    text->SetVertAlign(TTextAlign::Trailing);
    text->SetWordWrap(true);
    text->SetFontColor(0xFF0000FF);
    text->SetTrimming(TTextTrimming::Word);
    page.AddItem(std::move(text));

    auto image = std::make_unique<TImageItem>();
    // The content only has to be a byte block; its size is given explicitly rather than taken from
    // a terminating zero.
    image->SetContent(QByteArray("\x89PNG\r\n\x1a\n fake image bytes", 24));
    image->SetViewStyle(vsFit);
    image->SetScaleOrSpeed(0.5f);
    page.AddItem(std::move(image));

    auto audio = std::make_unique<TAudioItem>();
    audio->SetContent(QByteArray(1000, 'a'));
    page.AddItem(std::move(audio));

    auto video = std::make_unique<TVideoItem>();
    // A block of zero bytes makes the stream carry embedded NULs inside a large content block.
    video->SetContent(QByteArray(5000, '\0'));
    video->SetScaleOrSpeed(1.5f);
    page.AddItem(std::move(video));

    auto file = std::make_unique<TFileItem>();
    file->SetContent(QByteArray("%PDF-1.4"));
    file->SetFileName(QStringLiteral("Təlimat_инструкция.pdf"));
    page.AddItem(std::move(file));

    // A bare base item is added too, so the plain base record is written alongside its subclasses.
    page.AddItem(std::make_unique<TPageItem>());
}

} // namespace

std::unique_ptr<TExamTreeBase> MakeRichTree()
{
    auto tree = std::make_unique<TExamTreeBase>(true);
    tree->SetName(QStringLiteral("Riyaziyyat imtahanı"));
    tree->SetAutoShowExamResult(false);
    // The defaults are set apart from each question's own settings, so the stream holds both the
    // tree-wide parameters and per-question overrides.
    TDefaultDocumentParams params;
    params.QuestionType = qtMatching;
    params.AnswerType = atDigit;
    params.NumberOfVariants = 4;
    params.NumberOfBloks = 2;
    params.Numerator = 2;
    params.Denominator = 3;
    params.WrongRightLead = true;
    params.WrongRightLeadCoef = 4;
    params.Moveable = true;
    tree->SetDefaultDocumentParams(params);

    auto& english = tree->AddNew<TExamContainer>();
    english.SetName(QStringLiteral("Mathematics"));
    english.SetDoMix(true);
    english.SetExpanded(true);
    auto& q1 = english.AddNew<TExamDocument>();
    q1.SetName(QStringLiteral("Вопрос 1"));
    q1.SetQuestionType(qtChoice);
    q1.SetAnswerType(atAlphabet);
    q1.SetDescriptionForm(dfVertical);
    q1.SetKey(QStringLiteral("  C  "));
    q1.Header().TextItem().SetText(QStringLiteral("Header Başlıq Заголовок"));
    q1.Footer().TextItem().SetText(QStringLiteral("Footer"));
    // q1 has two pages: the first carries every item kind, the second only a page type and back
    // colour.
    AddEveryItem(q1.Body().AddPage(std::make_unique<TPage>()));
    auto& imagePage = q1.Body().AddPage(std::make_unique<TPage>());
    imagePage.SetPageType(ptSingleImage);
    imagePage.SetBackColor(0xFFEEEEEE);

    auto& q2 = english.AddNew<TExamDocument>();
    q2.SetName(QStringLiteral("Soru 2 ğ"));
    q2.SetQuestionType(qtMatching);
    q2.SetAnswerType(atDigit);
    q2.SetNumberOfVariants(3);
    q2.SetNumberOfBloks(2);
    // Another key padded with blanks, here inside and after the digits.
    q2.SetKey(QStringLiteral("12  3 "));
    q2.SetNumerator(2.5);
    q2.SetWrongRightLead(true);
    q2.SetMoveable(false);
    q2.SetQuestionDifficult(qdDifficult);
    q2.Body().AddPage(std::make_unique<TPage>());

    auto& nested = english.AddNew<TExamContainer>();
    nested.SetName(QStringLiteral("Nested"));
    // This document gets a name but no body page, so a question with zero pages is also in the
    // tree.
    nested.AddNew<TExamDocument>().SetName(QStringLiteral("deep"));

    // A second top-level subject of three choice questions, following "Mathematics" in order.
    AddChoiceSubject(*tree, QStringLiteral("Русский язык"), 3);

    auto& lang = tree->ExamProperties().Add(QStringLiteral("Dil / Язык"));
    // The list ends with a null QString, so an empty entry is written among non-empty ones.
    lang.Strings() = {QStringLiteral("Azərbaycan"), QStringLiteral("Русский"), QString()};
    // A property with no strings at all.
    tree->ExamProperties().Add(QStringLiteral("Empty"));

    auto& advert = tree->ExamAdvert().AddPage(std::make_unique<TPage>());
    advert.SetPageType(ptComplex);
    AddEveryItem(advert);
    return tree;
}
