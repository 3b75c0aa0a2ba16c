/*
 * Tests the parameter vault: a keyed store of typed parameters that TQVCryptorEngine writes to a
 * plain byte stream, enciphers with a passphrase, packs with zlib and saves to a file. The helpers
 * build vaults through AddParam and read them back through QBuffer, so byte-level tests compare
 * the plain stream directly while the file tests go through SaveToFile and LoadFromFile.
 * FillEveryKind and ExpectEveryKind work as a pair: each round trip fills a vault with one value
 * per kind and checks that every value comes back unchanged. Failure tests catch the thrown error
 * type and compare its message through ErrorOf.
 */
#include "PollarisError.h"
#include "QVCryptorEngine.h"
#include "ValueStream.h"
#include "VaultPassphrase.h"
#include "ZlibCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Resolves a name under the config folder of the directory named by POLLARIS_TEST_DATA; if the
// variable is unset, QDir gets an empty path and the file is looked up relative to the current
// directory.
QString TestData(const QString& name)
{
    return QDir(qEnvironmentVariable("POLLARIS_TEST_DATA")).filePath(u"config/"_s + name);
}

// Turns a hex literal into bytes; QByteArray::fromHex skips characters that are not hex digits.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Runs action and returns the message of the Error it throws, or the marker text if it returns
// normally, so one EXPECT_EQ can check the outcome; exceptions of any other type pass through and
// fail the test.
template <typename Error, typename F> QString ErrorOf(F&& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return u"<no error>"_s;
}

// Serializes the vault's parameters without enciphering or packing into an in-memory buffer and
// returns the bytes written.
QByteArray PlainBytes(const TQVCryptorEngine& vault)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    vault.WriteToStream(&buffer);
    return buffer.data();
}

// Takes bytes by value because QBuffer wraps a non-const QByteArray; the read goes straight to
// ReadFromStream, with no deciphering or inflating.
void ReadPlain(TQVCryptorEngine& vault, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    vault.ReadFromStream(&buffer);
}

// Creates a parameter of the given kind, lets fill set its value, then hands ownership to the
// vault's list under key; a fill that does nothing leaves the kind's default value.
void AddParam(TQVCryptorEngine& vault, const QString& key, TQVCryptorParamType kind,
              void (*fill)(TQVCryptorParam&))
{
    auto param = std::make_unique<TQVCryptorParam>(kind);
    fill(*param);
    vault.Params().Add(key, std::move(param));
}

// One value of every kind at its edges, as the round trips below expect to read it back.
void FillEveryKind(TQVCryptorEngine& vault)
{
    // None carries no value, so the fill does nothing.
    AddParam(vault, u"None"_s, cptNone, [](TQVCryptorParam&) {});
    AddParam(vault, u"Bool"_s, cptBool, [](TQVCryptorParam& p) { p.SetBoolParam(true); });
    // Each integer kind gets its signed minimum or unsigned maximum, so the encoding has to keep
    // the full range of the declared width.
    AddParam(vault, u"Int8"_s, cptInt8, [](TQVCryptorParam& p) { p.SetInt8Param(-128); });
    AddParam(vault, u"UInt8"_s, cptUInt8, [](TQVCryptorParam& p) { p.SetUInt8Param(255); });
    AddParam(vault, u"Int16"_s, cptInt16, [](TQVCryptorParam& p) { p.SetInt16Param(-32768); });
    AddParam(vault, u"UInt16"_s, cptUInt16, [](TQVCryptorParam& p) { p.SetUInt16Param(65535); });
    AddParam(vault, u"Int32"_s, cptInt32,
             [](TQVCryptorParam& p) { p.SetInt32Param(std::numeric_limits<qint32>::min()); });
    AddParam(vault, u"UInt32"_s, cptUInt32, [](TQVCryptorParam& p) { p.SetUInt32Param(~0u); });
    AddParam(vault, u"Int64"_s, cptInt64,
             [](TQVCryptorParam& p) { p.SetInt64Param(std::numeric_limits<qint64>::min()); });
    AddParam(vault, u"UInt64"_s, cptUInt64, [](TQVCryptorParam& p) { p.SetUInt64Param(~0ull); });
    AddParam(vault, u"Single"_s, cptSingle, [](TQVCryptorParam& p) { p.SetSingleParam(1.5f); });
    AddParam(vault, u"Double"_s, cptDouble, [](TQVCryptorParam& p) { p.SetDoubleParam(-2.25); });
    AddParam(vault, u"DateTime"_s, cptDateTime,
             [](TQVCryptorParam& p) { p.SetDateTimeParam(45292.5); });
    // A character code above 0x7f, so the encoding of a single character is tested beyond one
    // byte.
    AddParam(vault, u"Char"_s, cptChar, [](TQVCryptorParam& p) { p.SetCharParam(QChar(0x416)); });
    // An empty string and an empty stream sit beside non-empty ones, so the round trip also covers
    // zero-length values.
    AddParam(vault, u"String"_s, cptString, [](TQVCryptorParam& p) { p.SetStringParam({}); });
    // Mixes letters outside ASCII from two scripts and a non-ASCII dash, so the string encoding
    // must keep multi-byte characters.
    AddParam(vault, u"Text"_s, cptString,
             [](TQVCryptorParam& p) { p.SetStringParam(u"Şəbəkə — Сеть"_s); });
    AddParam(vault, u"Ftp_Path"_s, cptString,
             [](TQVCryptorParam& p) { p.SetStringParam(u"/exams/"_s); });
    AddParam(vault, u"Stream"_s, cptStream, [](TQVCryptorParam&) {});
    AddParam(vault, u"Blob"_s, cptStream, [](TQVCryptorParam& p) {
        QByteArray bytes;
        // The blob holds every byte value from 0 to 255 once, in order, so ExpectEveryKind can
        // check that each position equals its index.
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        p.SetStreamParam(NewMemoryStream(bytes));
    });
}

// Reads through operator[], which throws EListError on a missing key, so any entry lost in a round
// trip fails the test.
void ExpectEveryKind(const TQVCryptorEngine& vault)
{
    const TQVCryptorParams& p = vault.Params();
    EXPECT_EQ(p["None"].ParamType(), cptNone);
    EXPECT_EQ(p["Bool"].ParamType(), cptBool);
    EXPECT_TRUE(p["Bool"].BoolParam());
    EXPECT_EQ(p["Int8"].Int8Param(), -128);
    EXPECT_EQ(p["UInt8"].UInt8Param(), 255);
    EXPECT_EQ(p["Int16"].Int16Param(), -32768);
    EXPECT_EQ(p["UInt16"].UInt16Param(), 65535);
    EXPECT_EQ(p["Int32"].Int32Param(), std::numeric_limits<qint32>::min());
    // The unsigned maxima are spelled out as literals to match the ~0u and ~0ull that
    // FillEveryKind sets.
    EXPECT_EQ(p["UInt32"].UInt32Param(), 4294967295u);
    EXPECT_EQ(p["Int64"].Int64Param(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(p["UInt64"].UInt64Param(), 18446744073709551615ull);
    EXPECT_EQ(p["Single"].SingleParam(), 1.5f);
    EXPECT_EQ(p["Double"].DoubleParam(), -2.25);
    EXPECT_EQ(p["DateTime"].DateTimeParam(), 45292.5);
    EXPECT_EQ(p["Char"].CharParam(), QChar(0x416));
    EXPECT_EQ(p["String"].ParamType(), cptString);
    EXPECT_TRUE(p["String"].StringParam().isEmpty());
    EXPECT_EQ(p["Text"].StringParam(), u"Şəbəkə — Сеть"_s);
    EXPECT_EQ(p["Ftp_Path"].StringParam(), u"/exams/"_s);
    // ASSERT rather than EXPECT, so a null stream ends the test before data() is called through
    // it.
    ASSERT_NE(p["Stream"].StreamParam(), nullptr);
    EXPECT_TRUE(p["Stream"].StreamParam()->data().isEmpty());
    ASSERT_NE(p["Blob"].StreamParam(), nullptr);
    const QByteArray blob = p["Blob"].StreamParam()->data();
    ASSERT_EQ(blob.size(), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(quint8(blob[i]), i);
}

} // namespace

// A parameter keeps only the kind it was made with: setters for another kind are ignored, and
// getters for another kind return zero, false, a null QChar, an empty string or a null stream.
TEST(VaultParam, GettersAnswerZeroValuesForAnotherKind)
{
    TQVCryptorParam text(cptString);
    text.SetStringParam(u"db.example"_s);
    text.SetUInt16Param(3306); // another kind: ignored
    EXPECT_EQ(text.UInt16Param(), 0);
    EXPECT_EQ(text.StringParam(), u"db.example"_s);
    EXPECT_EQ(text.StreamParam(), nullptr);
    EXPECT_FALSE(text.BoolParam());
    EXPECT_EQ(text.CharParam(), QChar());

    // The mirror case: a numeric parameter ignores a string setter and answers an empty string and
    // zero for other numeric kinds.
    TQVCryptorParam port(cptUInt16);
    port.SetUInt16Param(3306);
    port.SetStringParam(u"x"_s);
    EXPECT_EQ(port.UInt16Param(), 3306);
    EXPECT_TRUE(port.StringParam().isEmpty());
    EXPECT_EQ(port.Int16Param(), 0);
    EXPECT_EQ(port.DoubleParam(), 0.0);
}

// A stream parameter starts with an empty stream, and setting nullptr replaces it with a fresh
// empty stream instead of leaving it null, so StreamParam() of a cptStream parameter can always be
// dereferenced.
TEST(VaultParam, StreamParameterAlwaysOwnsAStream)
{
    TQVCryptorParam stream(cptStream);
    ASSERT_NE(stream.StreamParam(), nullptr);
    EXPECT_TRUE(stream.StreamParam()->data().isEmpty());
    stream.SetStreamParam(NewMemoryStream("abc"));
    EXPECT_EQ(stream.StreamParam()->data(), "abc");
    stream.SetStreamParam(nullptr);
    ASSERT_NE(stream.StreamParam(), nullptr);
    EXPECT_TRUE(stream.StreamParam()->data().isEmpty());
}

// An empty vault writes only its entry count, two bytes in all.
TEST(VaultFormat, EmptyStoreIsTheCountAlone)
{
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    EXPECT_EQ(PlainBytes(vault), Hex("0200"));
}

// Bytes of one entry per kind, as the format describes them.
struct TEntryBytes
{
    TQVCryptorParamType kind;
    // Sets the value on a parameter of kind; it does nothing in the cases that test a kind's
    // default value.
    void (*fill)(TQVCryptorParam&);
    const char* valueHex; // after the kind byte
};

// Value-parameterized fixture: each TEntryBytes in EveryKind becomes one run of
// WritesAndReadsTheDescribedBytes.
class VaultEntryBytes : public testing::TestWithParam<TEntryBytes>
{
};

// Checks both directions for one entry: writing yields the expected bytes, and reading those bytes
// into a fresh vault writes them back unchanged, with the same kind.
TEST_P(VaultEntryBytes, WritesAndReadsTheDescribedBytes)
{
    const TEntryBytes& c = GetParam();
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    AddParam(vault, u"k"_s, c.kind, c.fill);
    // The fixed prefix for a store of one entry under key k, then the kind as a single byte, then
    // the case's value bytes.
    const QByteArray expected = Hex("0201"
                                    "06016b") +
                                QByteArray(1, char(c.kind)) + Hex(c.valueHex);
    // Comparing toHex strings makes a mismatch print as readable hex instead of raw bytes.
    EXPECT_EQ(PlainBytes(vault).toHex(), expected.toHex());

    TQVCryptorEngine back(DefaultVaultPassphrase);
    ReadPlain(back, expected);
    // Writing back what was read shows the reader consumed the value exactly as the writer laid it
    // out.
    EXPECT_EQ(PlainBytes(back).toHex(), expected.toHex());
    EXPECT_EQ(back.Params()["k"].ParamType(), c.kind);
}

// Some cases share a kind but differ in value, so a value's bytes depend on its size and not only
// on the declared kind: UInt16 3306 and 65535 take different lengths, as do UInt32 0x7fffffff and
// 0x80000000. UInt64 all-ones gives the same value bytes as Int8 -1.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, VaultEntryBytes,
    testing::Values(
        TEntryBytes{cptNone, [](TQVCryptorParam&) {}, ""},
        TEntryBytes{cptBool, [](TQVCryptorParam& p) { p.SetBoolParam(false); }, "08"},
        TEntryBytes{cptInt8, [](TQVCryptorParam& p) { p.SetInt8Param(-1); }, "02ff"},
        TEntryBytes{cptUInt8, [](TQVCryptorParam& p) { p.SetUInt8Param(200); }, "03c800"},
        TEntryBytes{cptInt16, [](TQVCryptorParam& p) { p.SetInt16Param(-129); }, "037fff"},
        TEntryBytes{cptUInt16, [](TQVCryptorParam& p) { p.SetUInt16Param(3306); }, "03ea0c"},
        TEntryBytes{cptUInt16, [](TQVCryptorParam& p) { p.SetUInt16Param(65535); }, "04ffff0000"},
        TEntryBytes{cptInt32, [](TQVCryptorParam& p) { p.SetInt32Param(32768); }, "0400800000"},
        TEntryBytes{cptUInt32, [](TQVCryptorParam& p) { p.SetUInt32Param(0x7fffffff); },
                    "04ffffff7f"},
        TEntryBytes{cptUInt32, [](TQVCryptorParam& p) { p.SetUInt32Param(0x80000000u); },
                    "130000008000000000"},
        TEntryBytes{cptInt64, [](TQVCryptorParam& p) { p.SetInt64Param(5); }, "0205"},
        TEntryBytes{cptUInt64, [](TQVCryptorParam& p) { p.SetUInt64Param(~0ull); }, "02ff"},
        TEntryBytes{cptSingle, [](TQVCryptorParam& p) { p.SetSingleParam(1.0f); }, "0f0000803f"},
        TEntryBytes{cptDouble, [](TQVCryptorParam& p) { p.SetDoubleParam(1.0); },
                    "15000000000000f03f"},
        TEntryBytes{cptDateTime, [](TQVCryptorParam& p) { p.SetDateTimeParam(45292.5); },
                    "1100000000901de640"},
        TEntryBytes{cptChar, [](TQVCryptorParam& p) { p.SetCharParam(u'A'); }, "060141"},
        TEntryBytes{cptString, [](TQVCryptorParam& p) { p.SetStringParam(u"abc"_s); },
                    "0603616263"},
        TEntryBytes{cptStream, [](TQVCryptorParam&) {}, "01000000000000000000"},
        TEntryBytes{cptStream, [](TQVCryptorParam& p) { p.SetStreamParam(NewMemoryStream("xy")); },
                    "0102000000000000007879"
                    "00"}));

// The third group is kind 200 (0xc8), which has no value layout: the entry is kept with that raw
// kind and no value, and reading goes on, so the next key still gets its value 5.
TEST(VaultFormat, UnknownKindCarriesNoValue)
{
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    ReadPlain(vault, Hex("0202"
                         "06016b"
                         "c8"
                         "06016c"
                         "05"
                         "0205"));
    EXPECT_EQ(vault.Params()["k"].ParamType(), TQVCryptorParamType(200));
    EXPECT_EQ(vault.Params()["k"].StringParam(), QString());
    EXPECT_EQ(vault.Params()["l"].UInt16Param(), 5);
}

// One malformed plain stream: its test name, its hex and the message the reader must throw.
struct TBadPlain
{
    const char* name;
    const char* hex;
    QString message;
};

class VaultBadPlain : public testing::TestWithParam<TBadPlain>
{
};

// Each case reads into a fresh vault and compares the EReadError message; an error of another type
// escapes ErrorOf and fails the case.
TEST_P(VaultBadPlain, FailsWithTheReadersMessage)
{
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    EXPECT_EQ(ErrorOf<EReadError>([&] { ReadPlain(vault, Hex(GetParam().hex)); }),
              GetParam().message);
}

// Input that ends early gives SStreamReadError, and bytes that are present but unacceptable give
// SInvalidPropertyValue; a stream length reaching past the data, positive or negative, also counts
// as a read error. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Cases, VaultBadPlain,
                         testing::Values(TBadPlain{"Empty", "", SStreamReadError},
                                         TBadPlain{"CountWithoutEntry", "0201", SStreamReadError},
                                         TBadPlain{"NegativeCount", "02ff", SInvalidPropertyValue},
                                         TBadPlain{"CountAsInt64", "130100000000000000",
                                                   SInvalidPropertyValue},
                                         TBadPlain{"CharOfTwoUnits",
                                                   "0201"
                                                   "06016b"
                                                   "0d"
                                                   "06024142",
                                                   SInvalidPropertyValue},
                                         TBadPlain{"StreamWithoutStart",
                                                   "0201"
                                                   "06016b"
                                                   "0f"
                                                   "000000000000000000",
                                                   SInvalidPropertyValue},
                                         TBadPlain{"StreamWithoutEnd",
                                                   "0201"
                                                   "06016b"
                                                   "0f"
                                                   "0100000000000000000a",
                                                   SInvalidPropertyValue},
                                         TBadPlain{"StreamLongerThanData",
                                                   "0201"
                                                   "06016b"
                                                   "0f"
                                                   "01ffffff7f00000000",
                                                   SStreamReadError},
                                         TBadPlain{"StreamNegativeLength",
                                                   "0201"
                                                   "06016b"
                                                   "0f"
                                                   "01ffffffffffffffff00",
                                                   SStreamReadError},
                                         TBadPlain{"BoolOtherTag",
                                                   "0201"
                                                   "06016b"
                                                   "01"
                                                   "02",
                                                   SInvalidPropertyValue},
                                         TBadPlain{"KeyNotAString",
                                                   "0201"
                                                   "0201",
                                                   SInvalidPropertyValue}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cuts the full every-kind stream at each length from empty to one byte short; every prefix must
// throw EReadError instead of loading part of the store without an error.
TEST(VaultFormat, EveryTruncationFailsCleanly)
{
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    FillEveryKind(vault);
    const QByteArray whole = PlainBytes(vault);
    for (qsizetype size = 0; size < whole.size(); ++size) {
        TQVCryptorEngine back(DefaultVaultPassphrase);
        EXPECT_THROW(ReadPlain(back, whole.left(size)), EReadError) << "prefix " << size;
    }
}

// The read first empties the store (Stale is gone), adds entries in order and throws EListError at
// the first repeated key, which the message names; the two entries read before it stay.
TEST(VaultFormat, DuplicateKeyStopsTheReadAndKeepsTheEntriesBefore)
{
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    AddParam(vault, u"Stale"_s, cptBool, [](TQVCryptorParam&) {});
    const QByteArray bytes = Hex("0203"
                                 "060141"
                                 "050203"
                                 "060142"
                                 "050204"
                                 "060141"
                                 "050205");
    EXPECT_EQ(ErrorOf<EListError>([&] { ReadPlain(vault, bytes); }),
              u"Попытка добавления дублирующегося ключа: A"_s);
    EXPECT_EQ(vault.Params().Count(), 2);
    EXPECT_EQ(vault.Params()["A"].UInt16Param(), 3);
    EXPECT_EQ(vault.Params()["B"].UInt16Param(), 4);
    EXPECT_FALSE(vault.Params().ContainsKey(u"Stale"_s));
}

// operator[] matches keys exactly, so a key that differs only in letter case throws EListError
// with Item not found.
TEST(VaultLookup, KeysAreCaseSensitive)
{
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    AddParam(vault, u"Ftp_Path"_s, cptString, [](TQVCryptorParam& p) { p.SetStringParam(u"/"_s); });
    EXPECT_EQ(vault.Params()["Ftp_Path"].StringParam(), u"/"_s);
    EXPECT_EQ(ErrorOf<EListError>([&] { (void)vault.Params()["ftp_path"]; }), u"Item not found"_s);
    EXPECT_EQ(ErrorOf<EListError>([&] { (void)vault.Params()["FTP_PATH"]; }), u"Item not found"_s);
}

// Enciphering adds the key bytes position by position, cycling through the key, and deciphering
// subtracts them. Seven zero bytes under a three-byte key become the key twice, and at index 6 the
// key index wraps to 0, so 0xff plus 'a' (0x61) wraps modulo 256 to 0x60.
TEST(VaultCipher, KeyIndexWrapsAfterTheLastKeyByte)
{
    const QByteArray key = "abc";
    QByteArray bytes(7, '\0');
    bytes[6] = char(0xff);
    VaultEncipher(bytes, key);
    EXPECT_EQ(bytes, QByteArray("abcabc") + char(quint8(0xff + 'a')));
    VaultDecipher(bytes, key);
    EXPECT_EQ(bytes, QByteArray(6, '\0') + char(0xff));
}

// The passphrase is applied as its UTF-8 bytes: byte k of the plain stream gains key[k % 5],
// wrapping as uint8. The enciphered size equals the plain size, so this step neither packs nor
// pads. CryptToStream returns its buffer rewound to 0, ready to read, and a vault with the same
// passphrase deciphers it back to every kind.
TEST(VaultCipher, CryptToStreamAddsThePassphrasePositionByPosition)
{
    TQVCryptorEngine vault(u"k€y"_s); // five UTF-8 bytes: 6b e2 82 ac 79
    FillEveryKind(vault);
    const QByteArray plain = PlainBytes(vault);
    const std::unique_ptr<QBuffer> crypted = vault.CryptToStream();
    EXPECT_EQ(crypted->pos(), 0);
    const QByteArray key = Hex("6be282ac79");
    ASSERT_EQ(crypted->data().size(), plain.size());
    for (qsizetype k = 0; k < plain.size(); ++k)
        ASSERT_EQ(quint8(crypted->data()[k]), quint8(plain[k] + key[k % 5])) << k;

    TQVCryptorEngine back(u"k€y"_s);
    back.DeCryptFromStream(crypted.get());
    ExpectEveryKind(back);
}

// CryptToStream refuses an empty passphrase by throwing EPollarisError.
TEST(VaultCipher, EmptyPassphraseIsRefused)
{
    TQVCryptorEngine vault(QString{});
    EXPECT_THROW(vault.CryptToStream(), EPollarisError);
}

// The test-data vault holds the 19 keys ExpectEveryKind checks plus Unknown, an entry of kind 200,
// making 20 in all.
TEST(VaultFile, ReadsAVaultWrittenByAnIndependentProgram)
{
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    vault.LoadFromFile(TestData(u"independent.qvz"_s));
    ExpectEveryKind(vault);
    EXPECT_EQ(vault.Params()["Unknown"].ParamType(), TQVCryptorParamType(200));
    EXPECT_EQ(vault.Params().Count(), 20);
}

// Saves twice to one path, the second time without Text. The load must see the second save, and
// the folder must hold only the vault file afterwards, so saving leaves no extra file beside it.
TEST(VaultFile, SaveAndLoadRoundTripEveryKind)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(VaultFileName);
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    FillEveryKind(vault);
    vault.SaveToFile(file);
    // Saving over an existing vault replaces it.
    vault.Params().Remove(u"Text"_s);
    vault.SaveToFile(file);

    TQVCryptorEngine back(DefaultVaultPassphrase);
    back.LoadFromFile(file);
    EXPECT_FALSE(back.Params().ContainsKey(u"Text"_s));
    // Text is put back by hand so that ExpectEveryKind can check the rest.
    back.Params().Add(u"Text"_s, std::make_unique<TQVCryptorParam>(cptString));
    back.Params()["Text"].SetStringParam(u"Şəbəkə — Сеть"_s);
    ExpectEveryKind(back);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{VaultFileName});
}

// A wrong passphrase deciphers to bytes the reader rejects, so it surfaces as EReadError.
TEST(VaultFile, WrongPassphraseFailsWithAReadError)
{
    TQVCryptorEngine vault(u"not the passphrase"_s);
    EXPECT_THROW(vault.LoadFromFile(TestData(u"independent.qvz"_s)), EReadError);
}

// Loading a path that does not exist returns without throwing and keeps what the previous load
// read.
TEST(VaultFile, MissingFileLeavesTheStoreUntouched)
{
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    vault.LoadFromFile(TestData(u"independent.qvz"_s));
    vault.LoadFromFile(TestData(u"no such vault.qvz"_s));
    ExpectEveryKind(vault);
}

// A file that is not zlib data throws EZDecompressionError and leaves the store as it was, so the
// vault loaded before survives.
TEST(VaultFile, DamagedZlibStreamLeavesTheStoreUntouched)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(VaultFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a zlib stream");
    file.close();
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    vault.LoadFromFile(TestData(u"independent.qvz"_s));
    EXPECT_THROW(vault.LoadFromFile(file.fileName()), EZDecompressionError);
    ExpectEveryKind(vault);
}

TEST(VaultFile, InflatingBombStopsWithAClearErrorAndLeavesTheStoreUntouched)
{
    // 48 MB of zeros pack into some 50 KB: far more than any vault, stopped at the bound.
    QTemporaryDir dir;
    QFile file(dir.filePath(VaultFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // ZDeflate packs the zeros in memory; the vault's loader must stop at its inflate bound and
    // name that bound in the message.
    file.write(ZDeflate(QByteArray(48 * 1024 * 1024, '\0')));
    file.close();
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    vault.LoadFromFile(TestData(u"independent.qvz"_s));
    const QString error = ErrorOf<EZDecompressionError>([&] { vault.LoadFromFile(file.fileName()); });
    EXPECT_TRUE(error.contains(u"inflate to more than"_s)) << error.toStdString();
    ExpectEveryKind(vault);
}

// An empty file is treated neither as missing nor as a zlib error: the load throws
// SStreamReadError, caught here through the base EPollarisError.
TEST(VaultFile, EmptyFileFailsWithStreamReadError)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(VaultFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    EXPECT_EQ(ErrorOf<EPollarisError>([&] { vault.LoadFromFile(file.fileName()); }),
              SStreamReadError);
}

// SaveToFile throws EFileError when the folder is absent, and no file appears at the path.
TEST(VaultFile, SavingIntoAMissingFolderRaisesAndWritesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"missing/"_s + VaultFileName);
    TQVCryptorEngine vault(DefaultVaultPassphrase);
    EXPECT_THROW(vault.SaveToFile(file), EFileError);
    EXPECT_FALSE(QFile::exists(file));
}

// LoadFromStreamZip reads the packed form from an open device, and LoadFromResourceStream reads it
// from a Qt resource by name; a resource that does not exist throws EFileError.
TEST(VaultZip, LoadsAPlainPackedStreamAndAResource)
{
    QFile packed(TestData(u"plain.zlib"_s));
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    TQVCryptorEngine fromStream(DefaultVaultPassphrase);
    fromStream.LoadFromStreamZip(&packed);
    ExpectEveryKind(fromStream);

    TQVCryptorEngine fromResource(DefaultVaultPassphrase);
    fromResource.LoadFromResourceStream(u"vault/plain.zlib"_s);
    ExpectEveryKind(fromResource);
    EXPECT_THROW(fromResource.LoadFromResourceStream(u"vault/none"_s), EFileError);
}
