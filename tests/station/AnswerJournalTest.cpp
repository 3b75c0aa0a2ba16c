// The answer journal: what it restores, and that a damaged or unwritable journal loses nothing
// that was there before.
#include "AnswerJournal.h"
#include "ExamTree.h"
#include "JournalWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <QtEndian>
#include <sys/resource.h>
#include <zlib.h>

namespace {

// Fixture: builds one exam of a single container holding three choice questions of two pages each,
// and keeps pointers to the questions in fDocs so that tests can set answers and page positions on
// fExam directly.
class AnswerJournalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The global examiner flag is set before any document is created, so every document built
        // below is made while it is on.
        ExaminerMode = true;
        auto& subject = fExam.AddNew<TExamContainer>();
        for (int i = 0; i < 3; ++i) {
            auto& doc = subject.AddNew<TExamDocument>();
            doc.SetQuestionType(qtChoice);
            doc.SetAnswerType(atAlphabet);
            doc.SetDescriptionForm(dfHorizontal);
            // Two pages per question make page index 1 a valid position, so a test can check that
            // the current page is restored as well as the answer.
            for (int p = 0; p < 2; ++p)
                doc.Body().AddPage(std::make_unique<TPage>());
            fDocs.push_back(&doc);
        }
    }

    // A copy of the exam's questions (same GUIDs) without answers.
    std::unique_ptr<TExamTreeBase> Blank()
    {
        // The copy shares only the GUIDs and the page count with fExam, so any answer or page
        // position found in it after Apply must have come from the journal.
        auto copy = std::make_unique<TExamTreeBase>(false);
        auto& subject = copy->AddNew<TExamContainer>();
        for (TExamDocument* doc : fDocs) {
            auto& blank = subject.AddNew<TExamDocument>(false);
            blank.SetGUID(doc->GUID());
            for (int p = 0; p < 2; ++p)
                blank.Body().AddPage(std::make_unique<TPage>());
        }
        return copy;
    }

    static QStringList Answers(const TExamContainer& exam)
    {
        QStringList answers;
        exam.ForEachDocument([&answers](const TExamDocument& doc) {
            // Each entry joins the answer text with the current page index. For example, " B   "
            // on page 1 becomes " B   1", so one list comparison checks both values in question
            // order.
            answers << doc.ExaminerAnswer() + QString::number(doc.Body().CurrentPageIndex());
        });
        return answers;
    }

    QTemporaryDir fDir;
    TExamTreeBase fExam{true};
    std::vector<TExamDocument*> fDocs;
};

TEST_F(AnswerJournalTest, RestoresAnswersAndPages)
{
    TAnswerJournal journal(fDir.filePath("1.poljournal"));
    // There is no file yet, so Apply has nothing to read and reports false.
    EXPECT_FALSE(journal.Apply(fExam)); // none yet
    fDocs[0]->SetAnswer(" B   ");
    fDocs[2]->SetAnswer("    E");
    fDocs[2]->Body().SetCurrentPageIndex(1);
    ASSERT_TRUE(journal.Write(fExam)) << journal.Error().toStdString();
    auto resumed = Blank();
    ASSERT_TRUE(journal.Apply(*resumed)) << journal.Error().toStdString();
    EXPECT_EQ(Answers(*resumed), Answers(fExam));
}

TEST_F(AnswerJournalTest, FlagsRoundTripAndTheFirstLayoutStillReads)
{
    TAnswerJournal journal(fDir.filePath("1.poljournal"));
    fDocs[1]->SetAnswer("  C  ");
    fDocs[1]->Body().SetCurrentPageIndex(1);
    // Flags are the GUID strings of the first and third questions.
    const TAnswerJournal::TFlags flags{fDocs[0]->GUID().ToString(), fDocs[2]->GUID().ToString()};
    ASSERT_TRUE(journal.Write(fExam, flags));
    auto resumed = Blank();
    // It is preloaded with a stale entry, so the equality below shows that Apply replaces the set
    // rather than adding to it.
    TAnswerJournal::TFlags read{QStringLiteral("left over from before")};
    ASSERT_TRUE(journal.Apply(*resumed, &read)) << journal.Error().toStdString();
    EXPECT_EQ(read, flags);
    EXPECT_EQ(Answers(*resumed), Answers(fExam));

    // Journals of the earlier layouts: without the signals ("PJN2"), and also without the mark
    // byte ("PJN1"). The first keeps the flags, the second has none.
    QFile file(journal.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray current = file.readAll();
    file.close();
    ASSERT_TRUE(current.startsWith("PJN3"));
    // The current layout is a 4-byte magic, a 4-byte payload size, a 4-byte length of the signals
    // block, and then the block itself. The question entries therefore start at 12 plus that
    // length.
    const qsizetype questions = 12 + qFromLittleEndian<quint32>(current.constData() + 8);
    for (const bool withMarks : {true, false}) {
        QByteArray payload;
        // The final 4 bytes are the checksum and are not part of the entries.
        for (qsizetype p = questions; p < current.size() - 4;) {
            const quint32 units = qFromLittleEndian<quint32>(current.constData() + p + 16);
            // An entry is a 16-byte field, a 4-byte count of UTF-16 units, the units at 2 bytes
            // each, and 4 more bytes, followed by one mark byte. A 5-unit answer gives 16+4+10+4 =
            // 34 bytes, or 35 with the mark. The mark is copied only for the "PJN2" layout.
            const qsizetype entry = 16 + 4 + qsizetype(units) * 2 + 4;
            payload.append(current.mid(p, entry + (withMarks ? 1 : 0)));
            p += entry + 1;
        }
        QByteArray old(withMarks ? "PJN2" : "PJN1");
        char word[4];
        qToLittleEndian(quint32(payload.size()), word);
        // The old file is rebuilt as the magic, the little-endian payload size, the payload, and
        // the zlib CRC-32 of the payload, so only the layout differs and not the framing.
        old.append(word, 4).append(payload);
        qToLittleEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(payload.constData()),
                                      uInt(payload.size()))),
                        word);
        old.append(word, 4);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
        file.close();
        auto fromOld = Blank();
        TIntegritySignals signals_;
        // A nonzero preset means that IsEmpty afterwards proves Apply cleared the signals instead
        // of leaving them untouched.
        signals_.FocusLost = 7;
        ASSERT_TRUE(journal.Apply(*fromOld, &read, &signals_)) << journal.Error().toStdString();
        EXPECT_EQ(read, withMarks ? flags : TAnswerJournal::TFlags());
        EXPECT_EQ(Answers(*fromOld), Answers(fExam));
        EXPECT_TRUE(signals_.IsEmpty()) << "an older journal has no signals";
    }
}

TEST_F(AnswerJournalTest, SignalsRoundTripAndDamagedSignalsAreRefused)
{
    TAnswerJournal journal(fDir.filePath("1.poljournal"));
    fDocs[0]->SetAnswer("A    ");
    TIntegritySignals written;
    written.FocusLost = 2;
    written.FocusLostSeconds = 31;
    written.DisplayChanges = 1;
    written.Resumes = 3;
    written.ClockJumps = 1;
    written.OtherStarts = 4;
    // This is an arbitrary free-text value; it only has to come back unchanged.
    written.VirtualMachine = QStringLiteral("QEMU Standard PC (Q35 + ICH9, 2009)");
    written.ExamModeOff = true;
    ASSERT_TRUE(journal.Write(fExam, {}, written));
    auto resumed = Blank();
    TIntegritySignals read;
    ASSERT_TRUE(journal.Apply(*resumed, nullptr, &read)) << journal.Error().toStdString();
    EXPECT_EQ(read, written);
    EXPECT_EQ(Answers(*resumed), Answers(fExam));

    // A signals block that is not a JSON object refuses the journal.
    for (const QByteArray& block : {QByteArray("[1,2]"), QByteArray("{\"focusLost\":")}) {
        QByteArray payload;
        char word[4];
        qToLittleEndian(quint32(block.size()), word);
        payload.append(word, 4).append(block);
        QByteArray bytes("PJN3");
        qToLittleEndian(quint32(payload.size()), word);
        bytes.append(word, 4).append(payload);
        qToLittleEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(payload.constData()),
                                      uInt(payload.size()))),
                        word);
        bytes.append(word, 4);
        QFile file(journal.FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        TIntegritySignals untouched;
        untouched.Resumes = 9;
        EXPECT_FALSE(journal.Apply(*Blank(), nullptr, &untouched)) << block.constData();
        // A refused journal leaves the caller's signals exactly as they were.
        EXPECT_EQ(untouched.Resumes, 9);
    }
}

TEST_F(AnswerJournalTest, DamagedJournalIsRefusedWhole)
{
    TAnswerJournal journal(fDir.filePath("1.poljournal"));
    fDocs[1]->SetAnswer("  C  ");
    ASSERT_TRUE(journal.Write(fExam));
    QFile file(journal.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    // One byte inside the payload changes, so the stored CRC no longer matches.
    const QByteArray flipped = QByteArray(good).replace(30, 1, "\x7f");
    // The cases are the CRC cut short by 3 bytes, the flipped byte, a bare magic with nothing
    // after it, and text that is not a journal at all.
    for (const QByteArray& bad : {good.left(good.size() - 3), flipped, QByteArray("PJN1"),
                                  QByteArray("not a journal at all")}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bad);
        file.close();
        auto resumed = Blank();
        EXPECT_FALSE(journal.Apply(*resumed));
        EXPECT_FALSE(journal.Error().isEmpty());
        // Nothing is applied in part: the target stays identical to a fresh blank copy.
        EXPECT_EQ(Answers(*resumed), Answers(*Blank()));
    }
}

TEST_F(AnswerJournalTest, FailedWriteKeepsThePreviousCopy)
{
    TAnswerJournal journal(fDir.filePath("1.poljournal"));
    fDocs[0]->SetAnswer("A    ");
    ASSERT_TRUE(journal.Write(fExam));
    // A file size limit below the journal's size fails the write as a full disk does.
    rlimit saved{};
    // The current limit is saved so that it can be put back once the failing write is done.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, writing past the limit makes the write call fail instead of ending the
    // test process.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 64 bytes is below the size of the journal already written, so the new copy cannot be
    // completed.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    fDocs[0]->SetAnswer("   D ");
    const bool written = journal.Write(fExam);
    // The limit and the handler are restored before any expectation is checked, so a failing check
    // cannot leave the process limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(journal.Error().isEmpty());
    // Exactly one file remains in the folder, so the failed write leaves no partial or temporary
    // file beside the journal.
    EXPECT_EQ(QDir(fDir.path()).entryList(QDir::Files), QStringList{"1.poljournal"});
    auto resumed = Blank();
    ASSERT_TRUE(journal.Apply(*resumed));
    // The first answer and page 0 from the earlier successful write are still there.
    EXPECT_EQ(Answers(*resumed).first(), "A    0");
}

// The writer's thread: every change handed over ends on the disk, the newest last, and a
// failure is reported, the previous copy kept.
TEST_F(AnswerJournalTest, WriterKeepsTheNewestAndReportsFailures)
{
    const QString file = fDir.filePath("2.poljournal");
    QStringList expected;
    {
        // Before the writer: its last write, at its end, still reports here.
        QList<quint64> written;
        TJournalWriter writer(file);
        // The lambda runs in the thread that emits the signal. The list is declared before the
        // writer, so it outlives any report the writer makes while it is being destroyed.
        QObject::connect(&writer, &TJournalWriter::Written, &writer,
                         [&written](quint64 generation) { written << generation; },
                         Qt::DirectConnection);
        quint64 last = 0;
        for (int i = 0; i < 50; ++i) {
            // The question is i mod 3, and letter i mod 5 goes at position i mod 5. For example, i
            // = 7 puts "  C  " on question 1.
            fDocs[i % 3]->SetAnswer(QString(5, u' ').replace(i % 5, 1, QChar(u'A' + i % 5)));
            last = writer.Post(TAnswerJournal::Encode(fExam));
        }
        // Post returns a generation that counts up from 1, so the 50th post returns 50.
        EXPECT_EQ(last, 50u);
        ASSERT_TRUE(writer.Flush());
        EXPECT_EQ(writer.Kept(), last);
        ASSERT_FALSE(written.isEmpty());
        EXPECT_EQ(written.back(), last);
        // Only the last generation and ascending order are required, so intermediate posts need
        // not each be reported.
        EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
        expected = Answers(fExam);

        // Handed over just before the writer ends: written all the same.
        fDocs[0]->SetAnswer("    E");
        expected = Answers(fExam);
        // This post is not flushed. Leaving the scope destroys the writer, and the Apply below
        // shows the post reached the file anyway.
        writer.Post(TAnswerJournal::Encode(fExam));
    }
    TAnswerJournal journal(file);
    auto resumed = Blank();
    ASSERT_TRUE(journal.Apply(*resumed)) << journal.Error().toStdString();
    EXPECT_EQ(Answers(*resumed), expected);

    QString failure;
    // The folder does not exist, so every write this writer attempts must fail.
    TJournalWriter lost(fDir.filePath("no such folder/3.poljournal"));
    QObject::connect(&lost, &TJournalWriter::Failed, &lost,
                     [&failure](const QString& error) { failure = error; }, Qt::DirectConnection);
    lost.Post(TAnswerJournal::Encode(fExam));
    EXPECT_FALSE(lost.Flush());
    // Nothing was ever stored, so the kept generation stays 0.
    EXPECT_EQ(lost.Kept(), 0u);
    EXPECT_FALSE(failure.isEmpty());
}

} // namespace
