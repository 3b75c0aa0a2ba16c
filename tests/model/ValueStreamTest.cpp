/*
 * Checks TWriter and TReader, a tagged value stream, against fixed byte sequences. Write cases run
 * each lambda through WrittenBytes and compare hex text. Read cases wrap hex in a QBuffer with
 * ReadFrom, and ReadError turns an EReadError into its message so table rows can name the expected
 * text. Other tests cover data spanning buffer refills, devices that refuse writes, and
 * FlushBuffer returning unread bytes to the device. They also cover blocks shared from memory
 * buffers, repeated strings sharing data, and identical UTF-8 decoding whether the bytes are read
 * in place or through TZInflateDevice.
 */
#include "ValueStream.h"
#include "PollarisError.h"
#include "TestBytes.h"
#include "ZlibCodec.h"

#include <gtest/gtest.h>

namespace {

// One row of the writer table: name becomes the test's suffix, and hex is parsed by Hex, which
// drops the spaces.
struct WriteCase
{
    const char* name;
    std::function<void(TWriter&)> write;
    const char* hex;
};

class WriterBytes : public testing::TestWithParam<WriteCase>
{
};

TEST_P(WriterBytes, ProducesTheDocumentedBytes)
{
    // Both sides go through ToHex so a mismatch is reported as readable spaced hex, not raw bytes.
    EXPECT_EQ(ToHex(WrittenBytes(GetParam().write)), ToHex(Hex(GetParam().hex)));
}

// The rows pin the width choice, with little-endian payloads: 127 fits one byte ("02 7f"), while
// 128 needs two ("03 80 00"). Likewise -128 stays one byte and -129 takes two; 32768 jumps to
// four. A 64-bit 2147483647 still writes four bytes, and 2147483648 takes tag 13 with eight. ASCII
// text gets tag 06 with a one-byte length; "Ağ" becomes tag 14 with UTF-8 bytes; "Щ" and "𝄞"
// become tag 12 counting UTF-16 units, two for the pair. The commas inside the lambdas are comma
// operators, so writes happen left to right.
const WriteCase writeCases[] = {
    {"int_0", [](TWriter& w) { w.WriteInteger(0); }, "02 00"},
    {"int_minus1", [](TWriter& w) { w.WriteInteger(-1); }, "02 ff"},
    {"int_127_128", [](TWriter& w) { w.WriteInteger(127), w.WriteInteger(128); }, "02 7f 03 80 00"},
    {"int_minus128_129", [](TWriter& w) { w.WriteInteger(-128), w.WriteInteger(-129); },
     "02 80 03 7f ff"},
    {"int_32767_32768", [](TWriter& w) { w.WriteInteger(32767), w.WriteInteger(32768); },
     "03 ff 7f 04 00 80 00 00"},
    {"int64_fits", [](TWriter& w) { w.WriteInteger(qint64(2147483647)); }, "04 ff ff ff 7f"},
    {"int64_wide", [](TWriter& w) { w.WriteInteger(qint64(2147483648LL)); },
     "13 00 00 00 80 00 00 00 00"},
    {"int64_small", [](TWriter& w) { w.WriteInteger(qint64(-5)); }, "02 fb"},
    {"booleans", [](TWriter& w) { w.WriteBoolean(true), w.WriteBoolean(false); }, "09 08"},
    {"single", [](TWriter& w) { w.WriteSingle(1.0f); }, "0f 00 00 80 3f"},
    {"double", [](TWriter& w) { w.WriteDouble(1.0); }, "15 00 00 00 00 00 00 f0 3f"},
    {"date", [](TWriter& w) { w.WriteDate(45292.5); }, "11 00 00 00 00 90 1d e6 40"},
    {"empty_string", [](TWriter& w) { w.WriteString(QString()); }, "12 00 00 00 00"},
    {"ascii", [](TWriter& w) { w.WriteString(QStringLiteral("abc")); }, "06 03 61 62 63"},
    {"latin_with_g_breve", [](TWriter& w) { w.WriteString(QStringLiteral("A\u011F")); },
     "14 03 00 00 00 41 c4 9f"},
    {"cyrillic", [](TWriter& w) { w.WriteString(QStringLiteral("\u0429")); },
     "12 01 00 00 00 29 04"},
    {"surrogate_pair", [](TWriter& w) { w.WriteString(QString::fromUtf8("𝄞")); },
     "12 02 00 00 00 34 d8 1e dd"},
    {"char", [](TWriter& w) { w.WriteChar(u'A'); }, "06 01 41"},
    {"list_markers", [](TWriter& w) { w.WriteListBegin(), w.WriteListEnd(); }, "01 00"},
    {"raw", [](TWriter& w) { w.Write("\x01\x02", 2), w.Write("x", 0); }, "01 02"},
};

// The fourth argument names each instance after its row, so a failure reports e.g.
// Table/WriterBytes.int_127_128.
INSTANTIATE_TEST_SUITE_P(Table, WriterBytes, testing::ValuesIn(writeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The switch point for ASCII: 255 characters still fit tag 06 with length byte ff, while 300 takes
// tag 0c with a four-byte length (2c 01 00 00 = 300).
TEST(WriterBytes, LongAsciiTakesTheLongStringTag)
{
    const QByteArray bytes = WrittenBytes([](TWriter& w) { w.WriteString(QString(300, u'x')); });
    EXPECT_EQ(bytes, Hex("0c 2c 01 00 00") + QByteArray(300, 'x'));
    const QByteArray edge = WrittenBytes([](TWriter& w) { w.WriteString(QString(255, u'x')); });
    EXPECT_EQ(edge, Hex("06 ff") + QByteArray(255, 'x'));
}

// Values 0 to 127 take 2 bytes and 128 to 2999 take 3, so 256 + 2872 × 3 = 8872 bytes, plus 10000
// raw bytes and a boolean. That is several times the reader's 4132-byte buffer, so values must
// survive refills that fall in the middle of them.
TEST(WriterBytes, ManyValuesCrossTheBufferIntact)
{
    QByteArray big(10000, 'z');
    const QByteArray bytes = WrittenBytes([&](TWriter& w) {
        for (int i = 0; i < 3000; ++i)
            w.WriteInteger(i);
        w.Write(big.constData(), big.size());
        w.WriteBoolean(true);
    });
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, 4132);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(reader.ReadInteger(), i);
    EXPECT_EQ(reader.ReadBytes(big.size()), big);
    EXPECT_TRUE(reader.ReadBoolean());
}

// 2000 doubles at 9 bytes each make 18000 bytes, more than every limit. Each device therefore
// refuses at some point, whether during an intermediate flush or the final FlushBuffer, and the
// writer must throw EWriteError. The limits 4131 and 4132 sit just under and at the buffer size.
TEST(WriterErrors, ADeviceThatRefusesBytesFailsTheWrite)
{
    for (qint64 limit : {0, 3, 4131, 4132, 5000}) {
        TLimitedDevice device(limit);
        EXPECT_THROW(
            {
                TWriter writer(&device, 4132);
                for (int i = 0; i < 2000; ++i)
                    writer.WriteDouble(i);
                writer.FlushBuffer();
            },
            EWriteError)
            << "limit " << limit;
    }
    // A single 64-byte Write into a 16-byte buffer cannot be held, so it must reach the device.
    // With a limit of 0 the refusal has to surface from Write itself, carrying the message checked
    // below.
    TLimitedDevice device(0);
    try {
        TWriter writer(&device, 16);
        writer.Write(QByteArray(64, 'x').constData(), 64);
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Stream write error"));
    }
}

// ---------------------------------------------------------------------------------------------

template <typename F> auto ReadFrom(const QByteArray& bytes, F&& read)
{
    // setData gives the buffer its own copy, so the caller's array may be temporary. The lambda's
    // return value is passed straight through, which lets callers read a value and compare it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, 4132);
    return read(reader);
}

// Only EReadError is caught; any other exception still fails the test. "no error" is returned when
// nothing throws, so a row expecting an error fails with a readable mismatch.
QString ReadError(const char* hex, const std::function<void(TReader&)>& read)
{
    try {
        ReadFrom(Hex(hex), [&](TReader& r) {
            read(r);
            return 0;
        });
    } catch (const EReadError& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

// Readers accept more than their own tag: ReadString takes the long ASCII tag 0c; ReadSingle takes
// a four-byte integer (32768); ReadDouble takes a two-byte integer (-129); ReadDate takes an
// eight-byte integer; ReadInt64 takes a one-byte -1.
TEST(Reader, ReadsValuesBack)
{
    EXPECT_EQ(ReadFrom(Hex("14 03 00 00 00 41 c4 9f"), [](TReader& r) { return r.ReadString(); }),
              QStringLiteral("A\u011F"));
    EXPECT_EQ(
        ReadFrom(Hex("12 02 00 00 00 34 d8 1e dd"), [](TReader& r) { return r.ReadString(); }),
        QString::fromUtf8("𝄞"));
    EXPECT_EQ(ReadFrom(Hex("0c 03 00 00 00 61 62 63"), [](TReader& r) { return r.ReadString(); }),
              QStringLiteral("abc"));
    EXPECT_EQ(ReadFrom(Hex("04 00 80 00 00"), [](TReader& r) { return r.ReadSingle(); }), 32768.0f);
    EXPECT_EQ(ReadFrom(Hex("03 7f ff"), [](TReader& r) { return r.ReadDouble(); }), -129.0);
    EXPECT_EQ(ReadFrom(Hex("13 00 00 00 80 00 00 00 00"), [](TReader& r) { return r.ReadDate(); }),
              2147483648.0);
    EXPECT_EQ(ReadFrom(Hex("02 ff"), [](TReader& r) { return r.ReadInt64(); }), -1);
    EXPECT_EQ(ReadFrom(Hex("06 01 41"), [](TReader& r) { return r.ReadChar(); }), QChar(u'A'));
}

// EndOfList only looks at the next byte: two calls in a row both see the 00 marker, and
// CheckValue(vaNull) then consumes it.
TEST(Reader, EndOfListLeavesTheMarker)
{
    ReadFrom(Hex("01 00"), [](TReader& r) {
        r.CheckValue(vaList);
        EXPECT_TRUE(r.EndOfList());
        EXPECT_TRUE(r.EndOfList());
        r.CheckValue(vaNull);
        return 0;
    });
}

// One row of the reader-error table: the bytes, the read to attempt, and the exact message
// expected.
struct ReadErrorCase
{
    const char* name;
    const char* hex;
    std::function<void(TReader&)> read;
    const char* message;
};

class ReaderErrors : public testing::TestWithParam<ReadErrorCase>
{
};

TEST_P(ReaderErrors, NameTheFailure)
{
    EXPECT_EQ(ReadError(GetParam().hex, GetParam().read), QString::fromUtf8(GetParam().message));
}

const char* const kRead = "Stream read error";
const char* const kInvalid = "Invalid property value";

// kInvalid rows have a tag that does not fit the request: eight-byte floats as Single, four-byte
// floats as Double, eight-byte integers as Integer, a non-boolean tag, or a string of two or zero
// characters as a Char. kRead rows run out of bytes: an empty stream, a payload shorter than its
// tag needs, or string lengths beyond the data. Those lengths include ff ff ff ff, which is
// negative as a signed 32-bit count, and 0x7fffffff with only two bytes behind it.
const ReadErrorCase readErrorCases[] = {
    {"double_as_single", "15 00 00 00 00 00 00 f0 3f", [](TReader& r) { r.ReadSingle(); },
     kInvalid},
    {"single_as_double", "0f 00 00 80 3f", [](TReader& r) { r.ReadDouble(); }, kInvalid},
    {"int64_as_integer", "13 00 00 00 80 00 00 00 00", [](TReader& r) { r.ReadInteger(); },
     kInvalid},
    {"bool_other_byte", "02", [](TReader& r) { r.ReadBoolean(); }, kInvalid},
    {"check_value", "00", [](TReader& r) { r.CheckValue(vaList); }, kInvalid},
    {"string_bad_tag", "07 00", [](TReader& r) { r.ReadString(); }, kInvalid},
    {"char_of_two", "06 02 41 42", [](TReader& r) { r.ReadChar(); }, kInvalid},
    {"char_of_none", "12 00 00 00 00", [](TReader& r) { r.ReadChar(); }, kInvalid},
    {"empty_stream", "", [](TReader& r) { r.ReadValue(); }, kRead},
    {"eol_on_empty", "", [](TReader& r) { r.EndOfList(); }, kRead},
    {"short_payload", "04 00 80", [](TReader& r) { r.ReadInteger(); }, kRead},
    {"short_string", "06 05 61 62", [](TReader& r) { r.ReadString(); }, kRead},
    {"short_wstring", "12 03 00 00 00 41 00", [](TReader& r) { r.ReadString(); }, kRead},
    {"negative_length", "14 ff ff ff ff", [](TReader& r) { r.ReadString(); }, kRead},
    {"huge_length", "12 ff ff ff 7f 41 00", [](TReader& r) { r.ReadString(); }, kRead},
    {"short_raw_block", "01 02 03",
     [](TReader& r) {
         char b[4];
         // Four bytes are asked for where only three exist.
         r.Read(b, 4);
     },
     kRead},
};

INSTANTIATE_TEST_SUITE_P(Table, ReaderErrors, testing::ValuesIn(readErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After one integer the reader has buffered all six bytes, yet FlushBuffer moves the device back
// to 2, just past what was consumed. Destroying the reader after a second integer leaves the
// device at 4, so a new reader continues with 7.
TEST(Reader, FlushBufferPutsUnreadBytesBack)
{
    QBuffer buffer;
    buffer.setData(Hex("02 05 02 06 02 07"));
    buffer.open(QIODevice::ReadOnly);
    {
        TReader reader(&buffer, 4132);
        EXPECT_EQ(reader.ReadInteger(), 5);
        reader.FlushBuffer();
        EXPECT_EQ(buffer.pos(), 2);
        EXPECT_EQ(reader.ReadInteger(), 6);
    }
    EXPECT_EQ(buffer.pos(), 4);
    TReader second(&buffer, 4132);
    EXPECT_EQ(second.ReadInteger(), 7);
}

// A memory buffer is read in place, any other device through the reader's own buffer; both
// must read the same. The inflating device stands for the devices that are not memory.
template <typename F> auto ReadFromDevice(const QByteArray& bytes, F&& read)
{
    // The record is compressed whole first; the reader then pulls inflated bytes from the device
    // and cannot read them in place.
    TZInflateDevice device(ZDeflate(bytes));
    TReader reader(&device, 4132);
    return read(reader);
}

// UTF-8 texts read as QString::fromUtf8 reads them, valid or not, in place or from a device.
TEST(Reader, Utf8TextsReadAsQtReadsThem)
{
    // Some entries are not valid UTF-8 and one holds a zero byte, so both read paths must
    // reproduce Qt's handling of bad input exactly, not just decode good text.
    const char* const texts[] = {
        "61 62 63",                // ASCII
        "41 62 c4 9f c3 bc c5 9f", // Latin with marks
        "d0 b2 d0 be d0 bf d1 80", // Cyrillic
        "78 c2 b2 2b 31",          // x squared
        "e2 82 ac 20 35",
        "f0 9d 84 9e", // three and four bytes
        "ef bb bf 62", // a byte-order mark
        "c0 80",
        "c1 bf",
        "61 80 62",
        "65 c4",
        "c4 78",
        "ed a0 80",
        "ff fe",       // no UTF-8
        "d0 b2 e2 82", // a two-byte letter, then a cut three-byte one
        "6e 00 69",    // a 0 byte inside
    };
    for (const char* hex : texts) {
        const QByteArray text = Hex(hex);
        const QString expected = QString::fromUtf8(text);
        // The record is tag 14, four length bytes in the host's layout of qint32, then the text,
        // matching the layout of the "Ağ" row in the writer table.
        QByteArray record = Hex("14");
        const qint32 size = qint32(text.size());
        record.append(reinterpret_cast<const char*>(&size), 4);
        record += text;
        EXPECT_EQ(ReadFrom(record, [](TReader& r) { return r.ReadString(); }), expected)
            << text.toHex(' ').constData();
        EXPECT_EQ(ReadFromDevice(record, [](TReader& r) { return r.ReadString(); }), expected)
            << text.toHex(' ').constData();
    }
}

// Two header bytes, then 40000 varied bytes, so a block taken at a wrong offset compares unequal.
TEST(Reader, LargeBlocksOfAMemoryBufferAreSharedNotCopied)
{
    QByteArray bytes = Hex("02 05");
    for (int i = 0; i < 40000; ++i)
        bytes += char(i * 7);
    const QByteArray large = bytes.mid(2, 30000);
    const QByteArray small = bytes.mid(30002, 100);

    QByteArray readLarge, readSmall;
    qint64 shared = 0;
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer, 4132);
        EXPECT_EQ(reader.ReadInteger(), 5);
        // The 30000-byte block points into the QBuffer's own data (checked below), and SharedBytes
        // then reports 30000. The 100-byte read therefore does not count as shared, though its
        // content must still match.
        readLarge = reader.ReadSharedBytes(30000);
        readSmall = reader.ReadSharedBytes(100);
        shared = reader.SharedBytes();
        EXPECT_EQ(readLarge.constData(), buffer.data().constData() + 2);
        // After 2 + 30000 + 100 bytes only 9900 remain, so asking for 20000 must throw.
        EXPECT_THROW(reader.ReadSharedBytes(20000), EReadError);
    }
    bytes = QByteArray(); // the block outlives the array it came from
    EXPECT_EQ(readLarge, large);
    EXPECT_EQ(readSmall, small);
    EXPECT_EQ(shared, 30000);
    // A write to a shared block changes only that block.
    QByteArray changed = readLarge;
    // Changing the copy must detach it, leaving the block read from the buffer equal to the
    // original bytes.
    changed[0] = 'X';
    EXPECT_EQ(readLarge, large);

    // The device path must return the same content for a large block even though it cannot point
    // into a memory buffer.
    const QByteArray plain = Hex("02 05") + large;
    EXPECT_EQ(ReadFromDevice(plain,
                             [](TReader& r) {
                                 r.ReadInteger();
                                 return r.ReadSharedBytes(30000);
                             }),
              large);
}

// "Arial" twice, then "B", then "ğ" under the UTF-8 tag: the second "Arial" must share storage
// with the first, while the other texts still decode correctly.
TEST(Reader, ARepeatedTextIsSharedWithTheOneBefore)
{
    const QByteArray bytes =
        Hex("06 05 41 72 69 61 6c 06 05 41 72 69 61 6c 06 01 42 14 02 00 00 00 c4 9f");
    ReadFrom(bytes, [](TReader& r) {
        const QString first = r.ReadRepeatedString();
        const QString second = r.ReadRepeatedString();
        EXPECT_EQ(second, QStringLiteral("Arial"));
        EXPECT_TRUE(second.isSharedWith(first));
        EXPECT_EQ(r.ReadRepeatedString(), QStringLiteral("B"));
        EXPECT_EQ(r.ReadRepeatedString(), QStringLiteral("\u011F"));
        return 0;
    });
}

TEST(Reader, StartsAtTheStreamsPosition)
{
    QBuffer buffer;
    buffer.setData(Hex("ff ff 02 2a"));
    buffer.open(QIODevice::ReadOnly);
    // The reader is created with the device at offset 2 and must start there, skipping the two ff
    // bytes instead of seeking to 0.
    buffer.seek(2);
    TReader reader(&buffer, 4132);
    EXPECT_EQ(reader.ReadInteger(), 42);
}

} // namespace
