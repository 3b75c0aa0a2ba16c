/*
 * Tests the packed forms of the exam tree and of compact answer lists: a plain byte record that
 * SaveToStreamZip wraps in zlib and LoadFromStreamZip reads back. Byte tests compare the plain
 * record from WriteToStream or TreeBytes, and round trips compare it before and after packing.
 * Failure tests cut or damage the bytes and require an error with the target tree unchanged. File
 * tests check that SaveToFile replaces a file whole and that a failed save keeps the old copy.
 */
#include "CompactAnswers.h"
#include "ExamTree.h"
#include "PollarisError.h"
#include "TestBytes.h"
#include "TreeFixtures.h"
#include "ZlibCodec.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parses GUID text, recording a test failure when it does not parse; the default GUID is returned
// in that case.
TGUID Guid(const char* text)
{
    TGUID guid;
    EXPECT_TRUE(TGUID::FromString(QString::fromLatin1(text), guid));
    return guid;
}

// Writes the answers' plain record, before any packing.
QByteArray Plain(const TExamCompactAnswers& answers)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    answers.WriteToStream(buffer);
    return bytes;
}

// An empty list is a two-byte record. An answer adds its GUID, with the first three groups
// byte-reversed (00112233 becomes 33 22 11 00) and the last eight bytes in order, then its text
// with the spaces kept; the record ends in one zero byte.
TEST(CompactAnswers, Bytes)
{
    TExamCompactAnswers answers;
    EXPECT_EQ(ToHex(Plain(answers)), "01 00");
    EXPECT_EQ(ZInflate(answers.SaveToStreamZip()), Hex("01 00"));

    answers.Answers.append({Guid("00112233-4455-6677-8899-aabbccddeeff"), "  C  "});
    EXPECT_EQ(
        ToHex(Plain(answers)),
        ToHex(Hex("01 33 22 11 00 55 44 77 66 88 99 aa bb cc dd ee ff 06 05 20 20 43 20 20 00")));
    EXPECT_EQ(answers.Answers[0].GUID.ToString(), "00112233-4455-6677-8899-aabbccddeeff");

    answers.Answers = {{TGUID::NewGUID(), "#"}};
    EXPECT_TRUE(Plain(answers).endsWith(Hex("06 01 23 00")));
}

TEST(CompactAnswers, PackedFormStartsWithTheLevelOneHeaderAndReadsBack)
{
    TExamCompactAnswers answers;
    for (int i = 0; i < 50; ++i) {
        TGUID guid = TGUID::NewGUID();
        guid.D1 |= 1; // a GUID whose first byte is 0 would end the list
        answers.Answers.append({guid, QStringLiteral("A  Б %1").arg(i)});
    }
    const QByteArray packed = answers.SaveToStreamZip();
    // 78 01 is the zlib header for the lowest compression level; bytes after the end of the zlib
    // stream are ignored on reading.
    EXPECT_TRUE(packed.startsWith(Hex("78 01")));
    TExamCompactAnswers read;
    read.LoadFromStreamZip(packed + "trailing garbage is ignored");
    EXPECT_EQ(read.Answers, answers.Answers);
}

// The second GUID's first group is written reversed, so its first written byte is zero; the reader
// takes that byte for the end of the list and keeps only the first answer.
TEST(CompactAnswers, AGuidStartingWithZeroEndsTheList)
{
    TExamCompactAnswers answers;
    answers.Answers = {{Guid("11111111-0000-0000-0000-000000000001"), "A"},
                       {Guid("22222200-0000-0000-0000-000000000002"), "B"},
                       {Guid("33333333-0000-0000-0000-000000000003"), "C"}};
    TExamCompactAnswers read;
    read.LoadFromStreamZip(answers.SaveToStreamZip());
    ASSERT_EQ(read.Answers.size(), 1);
    EXPECT_EQ(read.Answers[0].Answer, "A");
}

// Packing inflates to exactly TreeBytes, and reading restores the same bytes and sample fields,
// including non-ASCII names and a file's content.
TEST(TreePacking, RichTreeRoundTripsByteForByte)
{
    auto tree = MakeRichTree();
    const QByteArray original = TreeBytes(*tree);
    const QByteArray packed = tree->SaveToStreamZip();
    EXPECT_TRUE(packed.startsWith(Hex("78 01")));
    EXPECT_EQ(ZInflate(packed), original);

    TExamTreeBase read;
    read.LoadFromStreamZip(packed);
    EXPECT_EQ(TreeBytes(read), original);
    EXPECT_EQ(read.Name(), QStringLiteral("Riyaziyyat imtahanı"));
    EXPECT_EQ(read.ExamProperties().Values[0]->Strings().size(), 3);
    EXPECT_EQ(read.ExamAdvert().Page(0).ItemCount(), 6);
    auto& file = dynamic_cast<TFileItem&>(read.ExamAdvert().Page(0).Item(4));
    EXPECT_EQ(file.FileName(), QStringLiteral("Təlimat_инструкция.pdf"));
    EXPECT_EQ(file.Content(), QByteArray("%PDF-1.4"));
}

// ReadFromStream stops right after the root's record and leaves any later bytes for the caller.
TEST(TreePacking, ReadingLeavesBytesAfterTheRoot)
{
    auto tree = MakeRichTree();
    QByteArray bytes = TreeBytes(*tree);
    const qsizetype size = bytes.size();
    bytes += "tail";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TExamTreeBase read;
    read.ReadFromStream(buffer);
    EXPECT_EQ(buffer.pos(), size);
}

// Loading a missing file leaves a new tree unchanged; after a save, the folder holds only the
// saved file.
TEST(TreePacking, FilesAreReplacedWholeAndMissingOnesChangeNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("exam.polsave");
    TExamTreeBase tree;
    tree.LoadFromFile(path);
    EXPECT_EQ(TreeBytes(tree), TreeBytes(TExamTreeBase()));

    auto rich = MakeRichTree();
    rich->SaveToFile(path);
    TExamTreeBase read;
    read.LoadFromFile(path);
    EXPECT_EQ(TreeBytes(read), TreeBytes(*rich));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{"exam.polsave"});

    // A save that cannot complete keeps the previous copy.
    const QString blocked = dir.filePath("sub");
    ASSERT_TRUE(QDir().mkdir(blocked));
    rich->SaveToFile(blocked + "/exam.polsave");
    // The subfolder is made read-only, but root can still write to it, so the failing-save check
    // runs only when a probe file cannot be created.
    QFile::setPermissions(blocked, QFile::ReadOwner | QFile::ExeOwner);
    const bool canStillWrite =
        QFile(blocked + "/probe").open(QIODevice::WriteOnly); // root ignores modes
    if (!canStillWrite) {
        EXPECT_THROW(TExamTreeBase().SaveToFile(blocked + "/exam.polsave"), EFileError);
        TExamTreeBase kept;
        kept.LoadFromFile(blocked + "/exam.polsave");
        EXPECT_EQ(TreeBytes(kept), TreeBytes(*rich));
    }
    // Restores write permission so QTemporaryDir can remove the folder.
    QFile::setPermissions(blocked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Every prefix of a valid record, and every single damaged byte, must end in a clean error (or,
// for a damaged byte that still forms a valid tree, a tree) and leave the target tree untouched.
TEST(TreePacking, TruncatedAndDamagedProjectsFailCleanly)
{
    auto tree = MakeRichTree();
    const QByteArray plain = TreeBytes(*tree);
    TExamTreeBase target;
    AddChoiceSubject(target, "kept", 1);
    const QByteArray before = TreeBytes(target);

    int failures = 0;
    // Every cut within the first 400 bytes, then every 97th, covers the start of the record
    // densely while keeping the loop short on a large record.
    for (qsizetype cut = 0; cut < plain.size(); cut += (cut < 400 ? 1 : 97)) {
        try {
            target.LoadFromStreamZip(ZDeflate(plain.left(cut)));
            ADD_FAILURE() << "a record cut at " << cut << " was accepted";
        } catch (const EReadError& e) {
            ++failures;
            EXPECT_TRUE(e.message() == "Stream read error" ||
                        e.message() == "Invalid property value")
                << e.what();
        }
        ASSERT_EQ(TreeBytes(target), before) << "cut at " << cut;
    }
    // Each of the 400 early cuts must have thrown; later cuts add more failures.
    EXPECT_GT(failures, 400);

    const QByteArray packed = ZDeflate(plain);
    // Cutting the packed bytes instead fails inside zlib itself, with EZDecompressionError.
    for (qsizetype cut = 0; cut < packed.size(); cut += 13) {
        EXPECT_THROW(target.LoadFromStreamZip(packed.left(cut)), EZDecompressionError) << cut;
        ASSERT_EQ(TreeBytes(target), before);
    }
    for (qsizetype at = 0; at < packed.size(); at += 7) {
        QByteArray damaged = packed;
        // XOR with 0x5a flips several bits of one byte at every seventh position.
        damaged[at] = char(damaged[at] ^ 0x5a);
        TExamTreeBase scratch;
        QByteArray copy = before;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        // scratch is reloaded from target's bytes for each damage, giving a known state to compare
        // with; a damaged load that still succeeds is allowed.
        scratch.ReadFromStream(buffer);
        try {
            scratch.LoadFromStreamZip(damaged);
        } catch (const EPollarisError&) {
            ASSERT_EQ(TreeBytes(scratch), before) << "damage at " << at;
        }
    }
}

// A project of two pictures and some text (texts of textBytes in all).
std::unique_ptr<TExamTreeBase> PictureTree(const QByteArray& picture, qsizetype textBytes)
{
    auto tree = std::make_unique<TExamTreeBase>(true);
    auto& subject = tree->AddNew<TExamContainer>();
    for (int q = 0; q < 2; ++q) {
        auto& doc = subject.AddNew<TExamDocument>();
        // Each question gets textBytes/2 characters of text, and its image content is picture plus
        // a digit, so the two images differ.
        doc.Header().TextItem().SetText(QString(textBytes / 2, QChar(u'a' + q)));
        auto& page = doc.Body().AddPage(std::make_unique<TPage>());
        auto image = std::make_unique<TImageItem>();
        image->SetContent(picture + char('0' + q));
        page.AddItem(std::move(image));
    }
    return tree;
}

const QByteArray& PictureOf(const TExamTreeBase& tree, int question)
{
    // static_cast relies on the layout PictureTree builds: subject 0, then page 0 and item 0 of
    // the question, an image.
    const auto& subject = static_cast<const TExamContainer&>(tree.Node(0));
    const auto& doc = static_cast<const TExamDocument&>(subject.Node(question));
    return static_cast<const TMediaItem&>(doc.Body().Page(0).Item(0)).Content();
}

// Pictures that are most of a project keep sharing its inflated bytes; pictures in a project of
// text are copied out, so the text's bytes are not kept for them; a project that packs far
// better than usual is read while it inflates. All read back byte for byte.
TEST(TreePacking, PicturesShareTheProjectsBytesOnlyWhereTheyAreMostOfIt)
{
    QByteArray noise(100 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same noise every run, and random bytes barely compress.
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const struct
    {
        const char* name;
        QByteArray picture;
        qsizetype text;
        bool shared;
    } cases[] = {
        {"media", noise, 1000, true},
        {"text", noise.left(20 * 1024), 400 * 1024, false},
        {"zeros", QByteArray(4 << 20, '\0'), 100, false},
    };
    for (const auto& c : cases) {
        auto tree = PictureTree(c.picture, c.text);
        TExamTreeBase read;
        read.LoadFromStreamZip(tree->SaveToStreamZip());
        EXPECT_EQ(TreeBytes(read), TreeBytes(*tree)) << c.name;
        EXPECT_EQ(PictureOf(read, 1), c.picture + '1') << c.name;
        // isDetached false means the picture still shares the buffer the project was inflated
        // into; 4 MB of zeros packs far better than the others and is read while inflating, so it
        // is not shared.
        EXPECT_EQ(!PictureOf(read, 0).isDetached(), c.shared) << c.name;
    }
}

// Empty input, plain text, a bare zlib header and a short zlib stream that does not yield a valid
// tree must all throw EPollarisError.
TEST(TreePacking, NotZlibAtAll)
{
    TExamTreeBase tree;
    for (const QByteArray& bad : {QByteArray(), QByteArray("hello world"), Hex("78 01"),
                                  Hex("78 9c 4b 4c 4a 06 00 02 4d 01 27")}) {
        EXPECT_THROW(tree.LoadFromStreamZip(bad), EPollarisError) << ToHex(bad).constData();
    }
}

} // namespace
