/*
 * Pins the storage format of the exam model and the rules its readers and setters keep. Most cases
 * write a record through TWriter and compare the hex with a fixed layout, or write it, read it
 * back through a TReader over a QBuffer, and check what the reader kept, clamped or refused. The
 * later cases check document setters, copying and GUID uniqueness, the checked-document list, the
 * upload check and Clear. Each case builds its own objects or a fresh MakeRichTree, so no state is
 * shared between them.
 */
#include "ExamTree.h"
#include "PollarisError.h"
#include "TestBytes.h"
#include "TreeFixtures.h"

#include <gtest/gtest.h>

namespace {

const char* const kIdentity = "00 00 80 3f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3f "
                              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3f";

// Builds the common head of a page item: the two given type-and-mode bytes, sixteen zero bytes, a
// fixed run and kIdentity. The text, image, clamping and refusal cases all start from it, so its
// size also marks where the item's own fields begin.
QByteArray ItemHead(const char* typeAndMode)
{
    return Hex(typeAndMode) + QByteArray(16, '\0') +
           Hex("08 0f 00 00 80 3f 00 00 00 ff 0f 00 00 80 3f") + Hex(kIdentity);
}

// Reads one record of type T from a byte copy into a fresh default item. When canReadType is true,
// the item's ReadFrom also consumes the leading type byte; the unknown-type case passes false
// because the factory has already read it.
template <typename T> std::unique_ptr<T> ReadBack(const QByteArray& bytes, bool canReadType)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, ExamStreamBufferSize);
    auto item = std::make_unique<T>();
    item->ReadFrom(reader, canReadType);
    return item;
}

TEST(Records, NewRootBytes)
{
    // A default root is compared byte for byte, so any new default field or change in field order
    // shows up here first.
    TExamTreeBase root;
    const QByteArray expected = Hex("01 12 00 00 00 00 08") + QByteArray(16, '\0') +
                                Hex("08 02 00 09 09") + QByteArray(48, '\0') + Hex("01 00 02 00");
    EXPECT_EQ(ToHex(TreeBytes(root)), ToHex(expected));
}

TEST(Records, NewTextItemBytes)
{
    const QByteArray expected =
        ItemHead("01 00") + Hex("0f 00 00 c0 41 06 08") + "Segoe UI" +
        Hex("00 00 00 00 04 00 00 00 00 00 00 00 04 00 00 00") +
        Hex("00 00 00 00 00 00 00 00 08 00 00 00 ff 00 00 00 00 12 00 00 00 00");
    // Only a default-constructed text item is written, so the font family and the trailing values
    // are the constructor's defaults.
    EXPECT_EQ(ToHex(WrittenBytes([](TWriter& w) { TTextItem().WriteTo(w); })), ToHex(expected));
}

TEST(Records, ImageItemBytes)
{
    TImageItem image;
    image.SetContent("xyz");
    // The image content is written raw after its length field, with no terminator.
    const QByteArray expected =
        ItemHead("02 00") + Hex("00 0f 00 00 80 3f 03 00 00 00 00 00 00 00") + "xyz";
    EXPECT_EQ(ToHex(WrittenBytes([&](TWriter& w) { image.WriteTo(w); })), ToHex(expected));
}

TEST(Records, FontSizeIsClampedWhenRead)
{
    // Each pair is the size patched into the stream and the size read back: 0.5 rises to 1, 600
    // falls to 512 and 12 passes through, so the reader clamps to 1..512.
    for (auto [stored, expected] : {std::pair{0.5f, 1.0f}, {600.0f, 512.0f}, {12.0f, 12.0f}}) {
        TTextItem item;
        // A size of 100 gives a known value to search for and replace.
        item.Font().Apply(item.Font().Family(), item.Font().Style(), 100);
        QByteArray bytes = WrittenBytes([&](TWriter& w) { item.WriteTo(w); });
        const QByteArray sizeValue = WrittenBytes([&](TWriter& w) { w.WriteSingle(100); });
        const QByteArray storedValue = WrittenBytes([&](TWriter& w) { w.WriteSingle(stored); });
        // The written size value is assumed to sit right after the item head, so it is overwritten
        // in place with the encoding of the stored size.
        bytes.replace(ItemHead("01 00").size(), sizeValue.size(), storedValue);
        EXPECT_EQ(ReadBack<TTextItem>(bytes, true)->Font().Size(), expected) << stored;
    }
}

TEST(Records, UnknownItemTypeReadsOnlyTheHead)
{
    // Type byte 07 has no item class, and mode byte 01 is expected back as imComplex; the two
    // bytes after the head must still be unread afterwards.
    QByteArray bytes = ItemHead("07 01") + Hex("02 2a");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, ExamStreamBufferSize);
    // CreateOfType falls back to a plain TPageItem for an unknown type, and ReadFrom is called
    // with false because the type byte is already consumed.
    auto item = TPageItem::CreateOfType(ReadByteValue(reader));
    item->ReadFrom(reader, false);
    EXPECT_EQ(typeid(*item), typeid(TPageItem));
    EXPECT_EQ(item->ItemMode(), imComplex);
    // Reading 42 here proves that ReadFrom on the plain item stopped at the end of the head and
    // left the body in the stream.
    EXPECT_EQ(reader.ReadInteger(), 42);
}

TEST(Records, EveryMediaItemGetsItsOwnFileId)
{
    TImageItem image;
    image.SetContent("abc");
    // The same image is written twice into one stream, so the two reads below differ only in when
    // they happen.
    const QByteArray bytes = WrittenBytes([&](TWriter& w) { image.WriteTo(w), image.WriteTo(w); });
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, ExamStreamBufferSize);
    TImageItem first, second;
    first.ReadFrom(reader, true);
    const qint64 firstId = first.FileId();
    second.ReadFrom(reader, true);
    // A file id is given on each read and is not taken from the stream: the two copies read from
    // identical bytes get different ids, and neither matches the writer's.
    EXPECT_NE(firstId, second.FileId());
    EXPECT_NE(firstId, image.FileId());
    TImageItem copy;
    const qint64 copyId = copy.FileId();
    // CopyFrom takes the content but leaves the target's own file id unchanged.
    copy.CopyFrom(first);
    EXPECT_EQ(copy.FileId(), copyId);
    EXPECT_EQ(copy.Content(), QByteArray("abc"));
}

TEST(Records, ContentLengthBeyondTheDataIsRefused)
{
    for (const char* length :
         {"ff ff ff ff ff ff ff ff", "04 00 00 00 00 00 00 00", "ff ff ff ff ff ff ff 7f"}) {
        // Each length field claims more data than the three content bytes that follow, so reading
        // must throw EReadError rather than allocate or read past the buffer.
        const QByteArray bytes = ItemHead("02 00") + Hex("00 0f 00 00 80 3f") + Hex(length) + "abc";
        EXPECT_THROW(ReadBack<TImageItem>(bytes, true), EReadError) << length;
    }
}

TEST(Records, BodyCopyStartsAtTheFirstPageAndCopiesEveryItem)
{
    auto tree = MakeRichTree();
    TBody& advert = tree->ExamAdvert();
    // Two added pages after the rich tree's advert page give three pages, with the current index
    // on the last.
    advert.AddPage(std::make_unique<TPage>());
    advert.AddPage(std::make_unique<TPage>());
    advert.SetCurrentPageIndex(2);
    TBody copy;
    copy.CopyFrom(advert);
    // The copy starts at the first page whatever page the source was on, yet its serialized bytes
    // still match the source exactly.
    EXPECT_EQ(copy.CurrentPageIndex(), 0);
    ASSERT_EQ(copy.PageCount(), 3);
    const QByteArray original = WrittenBytes([&](TWriter& w) { advert.WriteTo(w); });
    EXPECT_EQ(WrittenBytes([&](TWriter& w) { copy.WriteTo(w); }), original);
    // Index 5 is beyond the three pages; setting it is accepted, and only CurrentPage throws
    // EListError.
    copy.SetCurrentPageIndex(5);
    EXPECT_THROW(copy.CurrentPage(), EListError);
}

TEST(Records, ExamParametersText)
{
    TExamProperties properties;
    properties.Add("P").Strings() = {"A", "B", "C"};
    // A string list is written as one text value in which every line, the last included, ends in
    // CR LF.
    EXPECT_EQ(WrittenBytes([&](TWriter& w) { properties.WriteTo(w); }),
              Hex("01 06 01 50 06 09") + "A\r\nB\r\nC\r\n" + Hex("00"));

    const QByteArray stored = WrittenBytes([](TWriter& w) {
        w.WriteListBegin();
        // Read-back splits lines on CR LF, bare LF or bare CR: "A, blank, B" keeps the empty
        // middle line, the mixed endings yield x, y, z, and an empty text gives an empty list.
        for (const char* text : {"A\r\n\r\nB", "x\ny\rz", ""}) {
            w.WriteString("N");
            w.WriteString(QString::fromLatin1(text));
        }
        w.WriteListEnd();
    });
    QBuffer buffer;
    buffer.setData(stored);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, ExamStreamBufferSize);
    properties.ReadFrom(reader);
    // Three values, not four: ReadFrom replaces the earlier "P" value rather than appending to it.
    ASSERT_EQ(properties.Values.size(), 3u);
    EXPECT_EQ(properties.Values[0]->Strings(), QStringList({"A", "", "B"}));
    EXPECT_EQ(properties.Values[1]->Strings(), QStringList({"x", "y", "z"}));
    EXPECT_TRUE(properties.Values[2]->Strings().isEmpty());
}

TEST(Records, ReadingIntoAFilledContainerKeepsTheFirstChildren)
{
    // Each pair is the number of children already in the target and the number read from the
    // stream.
    for (auto [kept, read] : {std::pair{3, 2}, {1, 2}}) {
        TExamContainer source;
        for (int i = 0; i < read; ++i)
            source.AddNew<TExamDocument>().SetName(QStringLiteral("new%1").arg(i));
        const QByteArray bytes = WrittenBytes([&](TWriter& w) { source.WriteTo(w); });

        TExamContainer target;
        for (int i = 0; i < kept; ++i)
            target.AddNew<TExamDocument>().SetName(QStringLiteral("old%1").arg(i));
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer, ExamStreamBufferSize);
        target.ReadFrom(reader, true);
        QStringList names;
        for (const auto& node : target.Nodes())
            names << node->Name();
        QStringList expected;
        // The expected order keeps the first min(kept, read) old children, then appends every read
        // child. With 3 kept and 2 read, that is old0, old1, new0, new1, and old2 is dropped; with
        // 1 kept and 2 read, that is old0, new0, new1.
        for (int i = 0; i < std::min(kept, read); ++i)
            expected << QStringLiteral("old%1").arg(i);
        for (int i = 0; i < read; ++i)
            expected << QStringLiteral("new%1").arg(i);
        EXPECT_EQ(names, expected);
        // Kept children still point at the container that read into them.
        EXPECT_EQ(target.Node(0).Parent(), &target);
    }
}

TEST(Records, DocumentKeepsItsStoredKeyAndFactors)
{
    TExamDocument doc;
    doc.SetQuestionType(qtChoice);
    doc.SetAnswerType(atAlphabet);
    doc.SetKey("  C  ");
    TDocumentRecord record = doc.Record();
    record.Numerator = -2;
    record.Denominator = 0;
    // AssignRecord stores numerator -2 and denominator 0 as they are, unlike the setters, which
    // turn such values into 1.
    doc.AssignRecord(record);
    const QByteArray bytes = WrittenBytes([&](TWriter& w) { doc.WriteTo(w); });
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, ExamStreamBufferSize);
    TExamDocument read;
    read.ReadFrom(reader, true);
    // The key survives a write and read untouched, padding blanks included, and the header and
    // footer come back with their own colon types.
    EXPECT_EQ(read.Key(), QStringLiteral("  C  "));
    EXPECT_EQ(read.Numerator(), -2);
    EXPECT_EQ(read.Denominator(), 0);
    EXPECT_EQ(read.Header().ColonType(), ctHeader);
    EXPECT_EQ(read.Footer().ColonType(), ctFooter);
    // Changing the question type resets the key to blanks of the same length.
    read.SetQuestionType(qtMatching);
    EXPECT_EQ(read.Key(), QStringLiteral("     "));
}

TEST(Document, SettersResetTheKeyOnlyOnChange)
{
    TExamDocument doc;
    EXPECT_EQ(doc.GetKeyIdentifier(), QStringLiteral("0.0.0.5.1.1.0"));
    doc.SetQuestionType(qtChoice);
    // With a question type but no answer type, the key stays empty.
    EXPECT_EQ(doc.Key(), QString());
    doc.SetAnswerType(atAlphabet);
    // Once both types are set, the key becomes blanks, here five.
    EXPECT_EQ(doc.Key(), QStringLiteral("     "));
    doc.SetKey("  C  ");
    doc.SetAnswerType(atAlphabet);
    // Setting the answer type and the variant count to the values they already hold leaves the
    // stored key alone.
    doc.SetNumberOfVariants(5);
    EXPECT_EQ(doc.Key(), QStringLiteral("  C  "));
    doc.SetNumberOfBloks(2);
    // Two blocks of five variants give a key of 10 blanks, so the key length is variants times
    // blocks.
    EXPECT_EQ(doc.Key(), QString(10, u' '));
    // A zero numerator and a negative denominator leave both factors at 1.
    doc.SetNumerator(0);
    doc.SetDenominator(-3);
    EXPECT_EQ(doc.Numerator(), 1.0);
    EXPECT_EQ(doc.Denominator(), 1.0);
    doc.SetDescriptionForm(dfHorizontal);
    doc.SetNumberOfBloks(1);
    doc.SetQuestionDifficult(qdModerate);
    // The identifier string follows the description form, block count and difficulty set just
    // above.
    EXPECT_EQ(doc.GetKeyIdentifier(), QStringLiteral("1.1.1.5.1.1.2"));
}

TEST(Document, ReadyForUse)
{
    TExamDocument doc;
    doc.SetQuestionType(qtChoice);
    doc.SetAnswerType(atAlphabet);
    doc.SetDescriptionForm(dfVertical);
    // With kind and form set but no page, passing true lets only the key decide readiness.
    EXPECT_FALSE(doc.IsReadyForUse(true)); // key is blank
    doc.SetKey("B    ");
    EXPECT_TRUE(doc.IsReadyForUse(true));
    EXPECT_FALSE(doc.IsReadyForUse(false)); // no page
    doc.Body().AddPage(std::make_unique<TPage>());
    EXPECT_TRUE(doc.IsReadyForUse(false));
}

// The defaults record is a fixed 48-byte layout; FromBytes must rebuild a value equal to the one
// ToBytes wrote.
TEST(Document, ParametersRecordLayout)
{
    TDefaultDocumentParams p;
    p.QuestionType = qtMatching;
    p.QuestionDifficult = qdDifficult;
    p.AnswerType = atDigit;
    p.DescriptionForm = dfVertical;
    p.NumberOfVariants = 7;
    p.NumberOfBloks = 3;
    p.Numerator = 1.0;
    p.Denominator = 2.0;
    p.WrongRightLead = true;
    p.WrongRightLeadCoef = 4.0;
    p.Moveable = true;
    char bytes[48];
    p.ToBytes(bytes);
    EXPECT_EQ(
        ToHex(QByteArray(bytes, 48)),
        ToHex(Hex("02 03 02 02 07 03 00 00 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 40 "
                  "01 00 00 00 00 00 00 00 00 00 00 00 00 00 10 40 01 00 00 00 00 00 00 00")));
    EXPECT_EQ(TDefaultDocumentParams::FromBytes(bytes), p);

    TExamDocument doc;
    doc.SetMoveable(false);
    // SetDocumentParams takes most fields from p but not the difficulty or moveable flag; the
    // document keeps qdVeryEasy and false.
    doc.SetDocumentParams(p);
    const TDefaultDocumentParams back = doc.DocumentParams();
    EXPECT_EQ(back.QuestionDifficult, qdVeryEasy);
    EXPECT_FALSE(back.Moveable);
    EXPECT_EQ(back.NumberOfVariants, 7);
    // Seven variants in three blocks reset the key to 21 blanks.
    EXPECT_EQ(doc.Key(), QString(21, u' '));
}

TEST(Document, CopiesAndIdentity)
{
    auto tree = MakeRichTree();
    auto& subject = static_cast<TExamContainer&>(tree->Node(0));
    auto& source = static_cast<TExamDocument&>(subject.Node(0));
    TExamDocument copy;
    // CopyDataFrom brings the body, and CopyIdentifierParams brings the GUID and the parameters
    // behind the key identifier.
    copy.CopyDataFrom(source);
    copy.CopyIdentifierParams(source);
    EXPECT_EQ(copy.GUID(), source.GUID());
    EXPECT_EQ(copy.GetKeyIdentifier(), source.GetKeyIdentifier());
    // The key is not copied; the copy holds blanks of the source's key length.
    EXPECT_EQ(copy.Key(), QString(5, u' '));
    EXPECT_EQ(WrittenBytes([&](TWriter& w) { copy.Body().WriteTo(w); }),
              WrittenBytes([&](TWriter& w) { source.Body().WriteTo(w); }));

    // IsUnicalGUID searches the whole tree, nested containers included, so a GUID already present
    // anywhere is not unique.
    EXPECT_FALSE(tree->IsUnicalGUID(source.GUID()));
    EXPECT_FALSE(tree->IsUnicalGUID(static_cast<TExamContainer&>(subject.Node(2)).Node(0).GUID()));
    EXPECT_TRUE(tree->IsUnicalGUID(TGUID::NewGUID()));

    // The subject's documents collapse to two distinct key identifiers. Each entry maps an
    // identifier to a fresh document with no GUID and an empty key.
    const auto unique = subject.GenerateUnicalDocuments();
    EXPECT_EQ(unique.size(), 2u);
    for (const auto& [key, doc] : unique) {
        EXPECT_EQ(key, doc->GetKeyIdentifier());
        EXPECT_TRUE(doc->GUID().IsEmpty());
        EXPECT_EQ(doc->Key(), QString());
    }
}

TEST(Tree, CheckedDocuments)
{
    auto tree = MakeRichTree();
    tree->DoRecursiveCheck(true);
    QList<TExamDocument*> all, ready;
    // With every node checked and readiness not required, the list holds every document in the
    // tree.
    tree->BuildCheckedDocuments(all, false, false);
    EXPECT_EQ(all.size(), tree->DocumentCount());
    tree->Node(1).DoRecursiveCheck(false);
    tree->BuildCheckedDocuments(ready, true, false);
    EXPECT_EQ(ready.size(),
              1); // only the first question of the first subject has a shape and a page
}

TEST(Tree, UploadAble)
{
    TExamTreeBase tree;
    // A tree with no subjects reports eusEmpty before any other check.
    EXPECT_EQ(tree.UploadAble().State, eusEmpty);
    AddChoiceSubject(tree, "One", 2);
    auto& second = AddChoiceSubject(tree, "Two", 3);
    EXPECT_EQ(tree.UploadAble().State, eusOk);
    static_cast<TExamDocument&>(second.Node(2)).Body().Clear();
    static_cast<TExamDocument&>(second.Node(1)).ResetTrueAnswer();
    // Question indexes are 1-based and the first failing question wins. Q2's missing answer is
    // reported before Q3's empty body.
    TExamUploadAbleError error = tree.UploadAble();
    EXPECT_EQ(error.State, eusEmptyAnswer);
    EXPECT_EQ(error.SubjectIndex, 2);
    EXPECT_EQ(error.SubjectName, QStringLiteral("Two"));
    EXPECT_EQ(error.QuestionIndex, 2);
    // With both faults on Q2, the empty body outranks the missing answer.
    static_cast<TExamDocument&>(second.Node(1)).Body().Clear();
    error = tree.UploadAble();
    EXPECT_EQ(error.State, eusEmptyQuestion);
    EXPECT_EQ(error.QuestionIndex, 2);
    EXPECT_EQ(error.QuestionName, QStringLiteral("Q2"));
    // An empty subject added last, after both questions are repaired, is reported with its 1-based
    // position 3.
    tree.AddNew<TExamContainer>().SetName("Empty");
    static_cast<TExamDocument&>(second.Node(1)).Body().AddPage(std::make_unique<TPage>());
    static_cast<TExamDocument&>(second.Node(1)).SetKey("C    ");
    static_cast<TExamDocument&>(second.Node(2)).Body().AddPage(std::make_unique<TPage>());
    error = tree.UploadAble();
    EXPECT_EQ(error.State, eusEmptySubject);
    EXPECT_EQ(error.SubjectIndex, 3);
}

TEST(Tree, ClearRestoresDefaults)
{
    auto tree = MakeRichTree();
    tree->SetSubjectInternalNumbering(false);
    // Clear(false) removes every subject and resets the numbering and result flags, the
    // properties, the advert and the GUID.
    tree->Clear(false);
    EXPECT_EQ(tree->NodeCount(), 0);
    EXPECT_TRUE(tree->SubjectInternalNumbering());
    EXPECT_TRUE(tree->AutoShowExamResult());
    EXPECT_TRUE(tree->ExamProperties().Values.empty());
    EXPECT_EQ(tree->ExamAdvert().PageCount(), 0);
    EXPECT_EQ(tree->DefaultDocumentParams().NumberOfVariants, 4); // kept
    EXPECT_TRUE(tree->GUID().IsEmpty());
}

} // namespace
