/*
 * Builds an in-memory exam tree from imported questions. BuildImportedExam creates the root and
 * groups the questions into subject containers made on first use by name. AddQuestion turns each
 * question into a document with its key, a header and footer strip, a wrapped text page from
 * ImportedPageText and one image page per picture. The exam, each subject and each question get a
 * GUID from AnswerSafeGUID. All items are placed on a fixed 800 by 600 page.
 */
#include "ImportBuilder.h"

#include <QHash>

namespace {

// The exam card's page: the text fills it, wrapped, from the top left.
constexpr float PageWidth = 800;
constexpr float PageHeight = 600;

TGUID AnswerSafeGUID()
{
    // An answer entry whose GUID begins with the byte 0 would end its record's list.
    TGUID guid;
    // Fresh GUIDs are drawn until the tested byte is nonzero; only that byte is constrained.
    do
        guid = TGUID::NewGUID();
    while ((guid.D1 & 0xFF) == 0);
    return guid;
}

void SetColon(TColon& colon, const QString& text)
{
    // The header or footer strip is 40 units high across the full page width, with a 16-point
    // font. An empty text still gets the bounds and font.
    TTextItem& item = colon.TextItem();
    item.SetBounds({0, 0, PageWidth, 40});
    item.SetText(text);
    item.Font().SetSize(16);
}

void AddTextPage(TExamDocument& doc, const QString& text)
{
    auto page = std::make_unique<TPage>();
    page->SetPageType(ptSingleText);
    auto item = std::make_unique<TTextItem>();
    item->SetBounds({20, 20, PageWidth - 20, PageHeight - 20});
    item->SetText(text);
    item->Font().SetSize(22);
    item->SetWordWrap(true);
    item->SetHorzAlign(TTextAlign::Leading);
    item->SetVertAlign(TTextAlign::Leading);
    page->AddItem(std::move(item));
    doc.Body().AddPage(std::move(page));
}

void AddImagePage(TExamDocument& doc, const QByteArray& image)
{
    auto page = std::make_unique<TPage>();
    page->SetPageType(ptSingleImage);
    auto item = std::make_unique<TImageItem>();
    item->SetBounds({20, 20, PageWidth - 20, PageHeight - 20});
    item->SetViewStyle(vsFit);
    item->SetContent(image);
    page->AddItem(std::move(item));
    doc.Body().AddPage(std::move(page));
}

// The key has one cell per block and variant, starting as spaces, and the mark of each right
// variant goes in cell block * variants + variant. For example, 3 variants, 2 blocks and key
// {{0},{2}} give a 6-cell string with mark 0 in cell 0, mark 2 in cell 5, and spaces elsewhere.
// Each variant index must be below the variant count so its cell stays inside its block.
QString Key(const TImportedQuestion& question)
{
    const int variants = int(question.Variants.size());
    QString key(variants * question.Key.size(), u' ');
    for (int block = 0; block < question.Key.size(); ++block)
        for (const int variant : question.Key.at(block))
            key[block * variants + variant] = TExamDocument::AlphabetMarks.at(variant);
    return key;
}

void AddQuestion(TExamContainer& subject, const QString& examName,
                 const TImportedQuestion& question, const TImportLanguage& language)
{
    // An unnamed question is named by the subject's node count, taken after this document is
    // added. Multiple-answer questions share qtMatching with matching ones. The variant and block
    // counts are cast to quint8. A penalty above 0 sets the coefficient to 1/Penalty; for example,
    // a penalty of 4 gives 0.25.
    auto& doc = subject.AddNew<TExamDocument>(false);
    doc.SetGUID(AnswerSafeGUID());
    doc.SetName(question.Name.isEmpty() ? QString::number(subject.NodeCount()) : question.Name);
    const bool matching = question.Kind == TImportedQuestion::ikMatching ||
                          question.Kind == TImportedQuestion::ikMultiple;
    doc.SetQuestionType(matching ? qtMatching : qtChoice);
    doc.SetAnswerType(atAlphabet);
    doc.SetDescriptionForm(dfHorizontal);
    doc.SetQuestionDifficult(qdModerate);
    doc.SetNumberOfVariants(quint8(question.Variants.size()));
    doc.SetNumberOfBloks(quint8(question.Key.size()));
    doc.SetNumerator(question.Points);
    doc.SetDenominator(1);
    if (question.Penalty > 0) {
        doc.SetWrongRightLead(true);
        doc.SetWrongRightLeadCoef(1 / question.Penalty);
    }
    // The key is set directly: the answer checks of a choice allow one mark, which is what a
    // choice key holds anyway.
    TDocumentRecord record = doc.Record();
    record.TrueAnswer = Key(question);
    doc.AssignRecord(record);
    SetColon(doc.Header(), subject.Name());
    // One subject is named after the exam already; the footer says it only under a category.
    SetColon(doc.Footer(), subject.Name() == examName ? QString() : examName);
    AddTextPage(doc, ImportedPageText(question, language));
    for (const QByteArray& image : question.Images)
        AddImagePage(doc, image);
}

} // namespace

QString ImportedPageText(const TImportedQuestion& question, const TImportLanguage& language)
{
    // The lines are: the text and a blank line; for a multiple-answer question, the language's
    // instruction and a blank line; for matching, the rows numbered from 1 and a blank line; then
    // one "mark) variant" line per variant. For example, a matching question with 2 rows and 3
    // variants gives the text, a blank, "1) ..", "2) ..", a blank, then three lettered lines,
    // joined by newlines with none trailing.
    QStringList lines{question.Text, QString()};
    if (question.Kind == TImportedQuestion::ikMultiple)
        lines << language.MarkEveryRight() << QString();
    if (question.Kind == TImportedQuestion::ikMatching) {
        for (int row = 0; row < question.Rows.size(); ++row)
            lines << QStringLiteral("%1) %2").arg(row + 1).arg(question.Rows.at(row));
        lines << QString();
    }
    for (int i = 0; i < question.Variants.size(); ++i)
        lines << QStringLiteral("%1) %2")
                     .arg(TExamDocument::AlphabetMarks.at(i))
                     .arg(question.Variants.at(i));
    return lines.join(u'\n');
}

std::unique_ptr<TExamTreeBase> BuildImportedExam(const QString& examName,
                                                 const QList<TImportedQuestion>& questions,
                                                 bool subjectPerCategory,
                                                 const TImportLanguage& language)
{
    auto exam = std::make_unique<TExamTreeBase>(false);
    exam->SetGUID(AnswerSafeGUID());
    exam->SetName(examName);
    exam->SetDefaultDocumentParams(
        {qtChoice, qdModerate, atAlphabet, dfHorizontal, 5, 1, 1.0, 1.0, false, 4.0, true});
    // The hash maps a subject name to its container, so questions of the same category share one
    // subject, and subjects appear in the order their names first occur. An empty category, or
    // subjectPerCategory off, sends the question to the subject named after the exam. An empty
    // question list gives an exam with no subjects.
    QHash<QString, TExamContainer*> subjects;
    for (const TImportedQuestion& question : questions) {
        const QString name =
            subjectPerCategory && !question.Category.isEmpty() ? question.Category : examName;
        TExamContainer*& subject = subjects[name];
        if (!subject) {
            subject = &exam->AddNew<TExamContainer>(false);
            subject->SetGUID(AnswerSafeGUID());
            subject->SetName(name);
        }
        AddQuestion(*subject, examName, question, language);
    }
    return exam;
}
