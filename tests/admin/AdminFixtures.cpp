/*
 * Builds exam trees for the admin tests and runs built programs. MakeOddExam fills one tree with
 * enumeration values that have no name, NaN, infinities, signed zeros, denormals and text in
 * several scripts, through AddOddQuestion and FillOddPage. MakeScoreExam builds a small, regular
 * exam for scoring, and TestGUID gives both trees their distinct GUIDs. TreeBytes writes a tree
 * into memory, and RunProgram starts a program, waits for it and collects its status and output.
 */
#include "AdminFixtures.h"

#include <QBuffer>
#include <QProcess>
#include <bit>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Values that a text round trip easily turns into something else; NaN never compares equal to
// itself, so tests must compare them by bits or by isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNSingle = std::numeric_limits<float>::quiet_NaN();

// AddItem hands back the stored item as its base class; the cast holds because the item passed in
// is a TTextItem.
TTextItem& AddText(TPage& page, const QString& text)
{
    auto item = std::make_unique<TTextItem>();
    item->SetText(text);
    return static_cast<TTextItem&>(page.AddItem(std::move(item)));
}

TPage& AddPage(TBody& body)
{
    return body.AddPage(std::make_unique<TPage>());
}

// Puts one item of each class used here on the page: text, image, audio, video, file and a bare
// TPageItem. Most of their fields get edge values such as -0.0, a float denormal, infinity or NaN,
// colors with a partial alpha byte, and enumeration values past the named ones.
void FillOddPage(TPage& page)
{
    page.SetBackColor(0x00ABCDEF);
    page.SetPageType(TPageType(42));
    TTextItem& text = AddText(page, QStringLiteral("Türkçe ğüşıöç · Azərbaycan · Русский · 😀𝄞"));
    text.SetItemMode(TItemMode(3));
    text.SetBounds({-0.0f, 1e-45f, std::numeric_limits<float>::infinity(), 0.1f});
    text.SetFramed(true);
    text.SetFrameWidth(std::bit_cast<float>(0x7fa00001U)); // a signalling NaN with a payload
    text.SetFrameColor(0x80FF0000);
    text.SetOpacity(kNaNSingle);
    text.SetMatrix({1.5f, -2.25f, 3e38f, -1e-40f, 1, 0, 7, 8, -0.0f});
    text.Font().SetFamily(QStringLiteral("Noto Sans"));
    text.Font().SetSize(11.5f);
    TFontStyleExt style;
    style.SimpleStyle = 0xF3;
    // A negative weight and a stretch of 1000 lie outside any usual font range, so a reader must
    // keep the raw numbers instead of clamping them.
    style.Weight = TFontWeight(-5);
    style.Slant = TFontSlant::Oblique;
    style.Stretch = TFontStretch(1000);
    text.Font().SetStyle(style);
    text.SetHorzAlign(TTextAlign::Trailing);
    text.SetVertAlign(TTextAlign(77));
    text.SetWordWrap(true);
    text.SetFontColor(0xFF112233);
    text.SetTrimming(TTextTrimming(-1));

    auto image = std::make_unique<TImageItem>();
    image->SetViewStyle(TViewStyle(9));
    image->SetScaleOrSpeed(-std::numeric_limits<float>::infinity());
    // The length is passed explicitly, so the embedded zero byte and the byte after it stay in the
    // content rather than ending the literal.
    image->SetContent(QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10));
    page.AddItem(std::move(image));
    auto audio = std::make_unique<TAudioItem>();
    audio->SetScaleOrSpeed(1.25f);
    audio->SetContent(QByteArray(300, '\x7f'));
    page.AddItem(std::move(audio));
    auto video = std::make_unique<TVideoItem>();
    // A video item with only a view style and no content, so an empty payload is also written.
    video->SetViewStyle(vsFit);
    page.AddItem(std::move(video));
    auto file = std::make_unique<TFileItem>();
    file->SetFileName(QStringLiteral("формулы 𝄞.txt"));
    file->SetContent(QByteArray("x = 1\r\n"));
    page.AddItem(std::move(file));
    page.AddItem(std::make_unique<TPageItem>());
}

// Adds a question to the container with a record full of extreme values: 255 variants in 0 blocks,
// a key and examiner answer made of whitespace and a surrogate pair, and -0.0 and NaN as numerator
// and denominator.
void AddOddQuestion(TExamContainer& subject, int guid, const QString& name)
{
    auto& doc = subject.AddNew<TExamDocument>(false);
    doc.SetGUID(TestGUID(guid));
    doc.SetName(name);
    doc.SetExpanded(true);
    TDocumentRecord record;
    record.QuestionType = TQuestionType(200);
    record.QuestionDifficult = qdVeryDifficult;
    record.AnswerType = atDigit;
    record.DescriptionForm = TDescriptionForm(3);
    record.NumberOfVariants = 255;
    record.NumberOfBloks = 0;
    record.TrueAnswer = QStringLiteral("  3 𝄞");
    record.ExaminerAnswer = QStringLiteral("\t\r\n");
    record.Numerator = -0.0;
    record.Denominator = kNaN;
    record.WrongRightLead = true;
    record.WrongRightLeadCoef = 4.9406564584124654e-324; // the smallest denormal
    record.Moveable = false;
    record.Ready = true;
    doc.AssignRecord(record);
    doc.Header().TextItem().SetText(QStringLiteral("Заголовок"));
    doc.Footer().SetColonType(TColonType(7));
    doc.Footer().TextItem().Font().SetSize(512);
    // Two pages: the odd one first, then one whose only setting is a black back color.
    FillOddPage(AddPage(doc.Body()));
    AddPage(doc.Body()).SetBackColor(0);
}

} // namespace

// Sets each document's examinee answer to its key unchanged, spaces included, so scoring should
// give full marks.
void AnswerWithTheKey(TExamContainer& exam)
{
    exam.ForEachDocument([](TExamDocument& doc) { doc.SetExamineeAnswer(doc.Key()); });
}

// For example, n = 3 with the default first = 0x5A gives D1 = 0x1122335A, D2 = 3, D3 = 0x4000 and
// D4 ending in 0x00, 0x03. Only the low 16 bits of n are used, so n and n + 0x10000 give the same
// GUID.
TGUID TestGUID(int n, quint8 first)
{
    TGUID guid;
    guid.D1 = 0x11223300U | first;
    guid.D2 = quint16(n);
    guid.D3 = 0x4000;
    guid.D4 = {0x80, 0, 0, 0, 0, 0, quint8(n >> 8), quint8(n)};
    return guid;
}

std::unique_ptr<TExamTreeBase> MakeOddExam()
{
    auto exam = std::make_unique<TExamTreeBase>(false);
    exam->SetName(QStringLiteral("Imtahan · İmtahan · Экзамен · Sınav 😀"));
    exam->SetGUID(TestGUID(1));
    exam->SetExpanded(true);
    exam->SetDoMix(true);
    exam->SetAutoShowExamResult(false);
    exam->SetDefaultDocumentParams(
        {TQuestionType(9), qdEasy, atDigit, dfVertical, 7, 3, 1e300, -kInf, true, 1e-310, true});

    auto& subject = exam->AddNew<TExamContainer>(false);
    subject.SetGUID(TestGUID(2));
    subject.SetName(QStringLiteral("Riyaziyyat"));
    AddOddQuestion(subject, 3, QStringLiteral("Вопрос 1"));
    // A plain node between a question and a nested container, so readers meet a node that is
    // neither.
    subject.AddNew<TExamNode>(false).SetName(QStringLiteral("plain"));
    auto& nested = subject.AddNew<TExamContainer>(false);
    nested.SetName(QStringLiteral("İç içe"));
    AddOddQuestion(nested, 4, QStringLiteral("Soru 2"));
    exam->AddNew<TExamContainer>(false).SetName(QString()); // an empty subject without GUID

    // The empty string in the middle checks that empty values are kept and not dropped.
    TExamProperty& group = exam->ExamProperties().Add(QStringLiteral("Qrup"));
    group.Strings() = {QStringLiteral("A"), QString(), QStringLiteral("Б 𝄞")};
    exam->ExamProperties().Add(QStringLiteral("Empty"));
    FillOddPage(AddPage(exam->ExamAdvert()));
    return exam;
}

std::unique_ptr<TExamTreeBase> MakeScoreExam()
{
    auto exam = std::make_unique<TExamTreeBase>(false);
    exam->ExamProperties().Add(QStringLiteral("Group")).Strings() = {QStringLiteral("A"),
                                                                     QStringLiteral("B")};
    // The pre-increment gives Math 0x101 with questions 0x102 and 0x103, and Tarix 0x104 with
    // questions 0x105 and 0x106.
    int guid = 0x100;
    for (const QString& name : {QStringLiteral("Math"), QStringLiteral("Tarix")}) {
        auto& subject = exam->AddNew<TExamContainer>(false);
        subject.SetName(name);
        subject.SetGUID(TestGUID(++guid));
        for (int q = 1; q <= 2; ++q) {
            auto& doc = subject.AddNew<TExamDocument>(false);
            doc.SetGUID(TestGUID(++guid));
            doc.SetName(QString::number(q));
            doc.SetQuestionType(qtChoice);
            doc.SetAnswerType(atAlphabet);
            doc.SetKey(QStringLiteral("  C  "));
            AddText(AddPage(doc.Body()), QStringLiteral("?"));
        }
    }
    // Nodes are indexed in the order AddNew added them, so Node(1) is each subject's second
    // question.
    auto& first = static_cast<TExamContainer&>(exam->Node(0));
    static_cast<TExamDocument&>(first.Node(1)).SetWrongRightLead(true);
    auto& second = static_cast<TExamContainer&>(exam->Node(1));
    static_cast<TExamDocument&>(second.Node(1)).SetNumerator(3);
    return exam;
}

QByteArray TreeBytes(const TExamTreeBase& tree)
{
    QByteArray bytes;
    // The buffer writes into bytes, so bytes holds the whole record once WriteToStream returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tree.WriteToStream(buffer);
    return bytes;
}

TAdminRun RunProgram(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    // A timeout only fails the expectation, naming the arguments; the run is still read and
    // returned.
    EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
    TAdminRun run;
    // A crash gives -1 instead of exitCode, which would carry no meaning after an abnormal exit.
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    // Each kept line gets its newline back. For example, "a\nb\n" splits into "a", "b" and "",
    // which builds "a\nb\n\n"; the chop gives back "a\nb\n". Empty output becomes "\n" and then
    // "".
    for (const QByteArray& line : process.readAllStandardError().split('\n'))
        if (!line.startsWith("QStandardPaths:"))
            run.Err += line + '\n';
    run.Err.chop(1); // the split's last part follows the last newline
    return run;
}
