/*
 * Converts an exam project tree and a compact-answer list to and from JSON objects. Writing walks
 * the tree recursively. Enumeration values are named from the tables below. Doubles and singles
 * that JSON cannot hold, such as NaN, infinities and negative zero, become strings. Reading goes
 * through TFields, which wraps one JSON object together with its JSON path. It gives defaults for
 * absent keys and raises EJsonFormatError, with the path, for a wrong value. Its Finish call also
 * raises that error for any key no reader took. Node and item types are read first, so that the
 * matching subclass exists before its fields are filled.
 */
#include "ExamJson.h"

#include "CompactAnswers.h"
#include "ExamTree.h"

#include <QJsonArray>
#include <QSet>
#include <QStringList>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Names of the enumeration values, indexed by value. Values beyond a table are numbers.
const QStringList kNodeTypes{"entNone", "entContainer", "entDocument"};
const QStringList kQuestionTypes{"qtNone", "qtChoice", "qtMatching"};
const QStringList kAnswerTypes{"atNone", "atAlphabet", "atDigit"};
const QStringList kDescriptionForms{"dfNone", "dfHorizontal", "dfVertical"};
const QStringList kQuestionDifficults{"qdVeryEasy", "qdEasy", "qdModerate", "qdDifficult",
                                      "qdVeryDifficult"};
const QStringList kItemTypes{"itNone", "itText", "itImage", "itAudio", "itVideo", "itFile"};
const QStringList kItemModes{"imSingle", "imComplex"};
const QStringList kViewStyles{"vsOptimal", "vsSameWidth", "vsSameHeight", "vsFit"};
const QStringList kColonTypes{"ctHeader", "ctFooter"};
const QStringList kPageTypes{"ptSingleText",  "ptSingleImage", "ptSingleAudio",
                             "ptSingleVideo", "ptSingleFile",  "ptComplex"};
// These three tables and the font tables name values without a prefix; their fields go through
// qint32, so a negative or unnamed value is written and read as a plain number.
const QStringList kTextAligns{"Center", "Leading", "Trailing"};
const QStringList kTrimmings{"None", "Character", "Word"};
const QStringList kFontWeights{"Thin",      "UltraLight", "Light",     "SemiLight",
                               "Regular",   "Medium",     "Semibold",  "Bold",
                               "UltraBold", "Black",      "UltraBlack"};
const QStringList kFontSlants{"Regular", "Italic", "Oblique"};
const QStringList kFontStretches{"UltraCondensed", "ExtraCondensed", "Condensed",
                                 "SemiCondensed",  "Regular",        "SemiExpanded",
                                 "Expanded",       "ExtraExpanded",  "UltraExpanded"};
// Bits 0..3 of a font's simple style set; higher bits are written as their bit numbers.
const QStringList kFontStyleBits{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// The only bit patterns written as "NaN"; every other NaN, such as one with the sign bit set, is
// written as its exact hex bits so it reads back unchanged.
constexpr quint64 kDoubleQuietNaN = 0x7ff8000000000000ULL;
constexpr quint32 kSingleQuietNaN = 0x7fc00000U;

// A value the table covers becomes its name, e.g. 2 with kNodeTypes gives "entDocument"; a
// negative or too-large value such as 7 stays the number 7, which the Enum readers accept back
// within their range.
QJsonValue EnumToJson(qint64 value, const QStringList& names)
{
    if (value >= 0 && value < names.size())
        return names.at(value);
    return double(value);
}

// Eight upper-case hex digits, alpha first: 0xFF00FF00 gives "#FF00FF00", the form the Color
// reader accepts besides a plain number.
QString ColorToText(TAlphaColor color)
{
    return QStringLiteral("#%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

// The text of a value JSON has no number for; undefined for every other value.
QJsonValue SpecialToJson(bool isNaN, bool quietNaN, bool negative, bool infinite, bool negZero,
                         const QString& bits)
{
    // NaN is tested first, so the sign never turns a NaN into "-Infinity"; negZero is only true
    // for a zero, so ordinary negative numbers fall through to undefined and are written as
    // numbers.
    if (isNaN)
        return quietNaN ? QStringLiteral("NaN") : bits;
    if (infinite)
        return negative ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (negZero)
        return QStringLiteral("-0");
    return QJsonValue::Undefined;
}

// A node that an organizer's JSON leaves without GUID gets a new one. Its first stored byte is
// never 0: a compact-answer reader would take such an entry for the end of its list.
TGUID NewAnswerSafeGUID()
{
    // Draws again until the low byte of D1 is nonzero, the same test AnswersFromJson uses to
    // refuse an answer entry.
    TGUID guid;
    do
        guid = TGUID::NewGUID();
    while ((guid.D1 & 0xFF) == 0);
    return guid;
}

// Path "Nodes" and index 3 give "Nodes[3]", the base path of that array element's fields and of
// its errors.
QString ElementPath(const QString& path, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(path).arg(index);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading the fields of one JSON object, with the JSON path of each for the error messages.

class TExamJson::TFields
{
public:
    // A value that is not an object fails at once under the path itself; otherwise the object is
    // kept so that Take can look keys up and Finish can check them.
    TFields(const QJsonValue& value, QString path) : fPath(std::move(path))
    {
        if (!value.isObject())
            Fail({}, QStringLiteral("expected an object"));
        fObject = value.toObject();
    }

    // Joins with a dot: path "Nodes[0]" and key "Name" give "Nodes[0].Name". At the root, whose
    // path is empty, the key stands alone, and an empty key gives the path itself.
    QString PathOf(const QString& key) const
    {
        if (key.isEmpty())
            return fPath;
        return fPath.isEmpty() ? key : fPath + u'.' + key;
    }

    // The message is "path: what", or only what when both path and key are empty.
    [[noreturn]] void Fail(const QString& key, const QString& what) const
    {
        const QString path = PathOf(key);
        throw EJsonFormatError(path.isEmpty() ? what : path + QStringLiteral(": ") + what);
    }

    bool Has(const QString& key) const { return fObject.contains(key); }

    // The key counts as used even when its value is then refused; the throw ends the reading
    // anyway, so only values that were read matter to Finish.
    QJsonValue Take(const QString& key)
    {
        fUsed.insert(key);
        return fObject.value(key);
    }

    // An absent key gives the fallback; a present key of any other JSON type, null included, fails
    // rather than being converted.
    bool Bool(const QString& key, bool fallback)
    {
        if (!Has(key))
            return fallback;
        const QJsonValue value = Take(key);
        if (!value.isBool())
            Fail(key, QStringLiteral("expected true or false"));
        return value.toBool();
    }

    qint64 Integer(const QString& key, qint64 low, qint64 high, qint64 fallback)
    {
        if (!Has(key))
            return fallback;
        qint64 result = 0;
        if (!ToInteger(Take(key), low, high, result))
            Fail(key, QStringLiteral("expected a number %1..%2").arg(low).arg(high));
        return result;
    }

    // The 0..255 range is checked before the narrowing cast, so the cast never wraps.
    quint8 Byte(const QString& key, quint8 fallback)
    {
        return quint8(Integer(key, 0, 255, fallback));
    }

    // A string must match one of the names exactly, case included, and its index is the value; a
    // number must be whole and within low..high. So "qtMatching" and 2 both give 2, while
    // "QTMATCHING" or 2.5 fail.
    qint64 Enum(const QString& key, const QStringList& names, qint64 low, qint64 high,
                qint64 fallback)
    {
        if (!Has(key))
            return fallback;
        const QJsonValue value = Take(key);
        if (value.isString()) {
            const qsizetype index = names.indexOf(value.toString());
            if (index >= 0)
                return index;
        }
        qint64 result = 0;
        if (!ToInteger(value, low, high, result))
            Fail(key, QStringLiteral("expected one of %1 or a number %2..%3")
                          .arg(names.join(QStringLiteral(", ")))
                          .arg(low)
                          .arg(high));
        return result;
    }

    // The range is the whole byte rather than the table, so an unnamed stored byte such as 9 reads
    // back as written.
    quint8 Enum8(const QString& key, const QStringList& names, quint8 fallback)
    {
        return quint8(Enum(key, names, 0, 255, fallback));
    }

    // The full qint32 range, negatives included, matching the qint32 the writers pass to
    // EnumToJson.
    qint32 Enum32(const QString& key, const QStringList& names, qint32 fallback)
    {
        return qint32(Enum(key, names, std::numeric_limits<qint32>::min(),
                           std::numeric_limits<qint32>::max(), fallback));
    }

    // Accepts a JSON number, one of the four special texts, or "0x" with exactly 16 hex digits
    // taken as the raw bits, which is what DoubleToJson writes for any NaN but the quiet one.
    double Double(const QString& key, double fallback)
    {
        if (!Has(key))
            return fallback;
        const QJsonValue value = Take(key);
        if (value.isDouble())
            return value.toDouble();
        double special = 0;
        quint64 bits = 0;
        if (value.isString() && Special(value.toString(), special))
            return special;
        if (value.isString() && HexBits(value.toString(), 16, bits))
            return std::bit_cast<double>(bits);
        Fail(key, QStringLiteral("expected a number, \"NaN\", \"Infinity\", \"-Infinity\", "
                                 "\"-0\" or \"0x\" and 16 hex digits"));
    }

    // A number beyond the largest finite float fails rather than becoming infinity; one in range
    // is rounded to the nearest float. Hex text needs exactly 8 digits, the float's own bits.
    float Single(const QString& key, float fallback)
    {
        if (!Has(key))
            return fallback;
        const QJsonValue value = Take(key);
        if (value.isDouble()) {
            const double number = value.toDouble();
            if (std::fabs(number) <= double(std::numeric_limits<float>::max()))
                return float(number);
        }
        double special = 0;
        quint64 bits = 0;
        if (value.isString() && Special(value.toString(), special))
            return float(special);
        if (value.isString() && HexBits(value.toString(), 8, bits))
            return std::bit_cast<float>(quint32(bits));
        Fail(key, QStringLiteral("expected a single-precision number, \"NaN\", \"Infinity\", "
                                 "\"-Infinity\", \"-0\" or \"0x\" and 8 hex digits"));
    }

    QString String(const QString& key, const QString& fallback = {})
    {
        if (!Has(key))
            return fallback;
        const QJsonValue value = Take(key);
        if (!value.isString())
            Fail(key, QStringLiteral("expected a string"));
        return value.toString();
    }

    // A whole number 0..4294967295 is tried first, then "#" with exactly 8 hex digits, so
    // "#FF0000" fails. A non-string has empty text, so for it only the number can succeed.
    TAlphaColor Color(const QString& key, TAlphaColor fallback)
    {
        if (!Has(key))
            return fallback;
        const QJsonValue value = Take(key);
        qint64 number = 0;
        if (ToInteger(value, 0, 0xFFFFFFFFLL, number))
            return TAlphaColor(number);
        const QString text = value.toString();
        if (value.isString() && text.startsWith(u'#') && IsHex(text.mid(1), 8))
            return TAlphaColor(text.mid(1).toULongLong(nullptr, 16));
        Fail(key, QStringLiteral("expected a colour \"#AARRGGBB\" or a number 0..4294967295"));
    }

    // False when the key is absent.
    bool Guid(const QString& key, TGUID& guid)
    {
        if (!Has(key))
            return false;
        const QJsonValue value = Take(key);
        if (!value.isString() || !TGUID::FromString(value.toString(), guid))
            Fail(key, QStringLiteral("expected a GUID like 00112233-4455-6677-8899-aabbccddeeff"));
        return true;
    }

    // An absent key gives an empty array. The text is decoded with AbortOnBase64DecodingErrors, so
    // characters outside the base64 alphabet fail instead of being skipped.
    QByteArray Base64(const QString& key)
    {
        if (!Has(key))
            return {};
        const QJsonValue value = Take(key);
        if (value.isString()) {
            auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                return *decoded;
        }
        Fail(key, QStringLiteral("expected base64 text"));
    }

    // An absent key gives an empty array, so the callers' loops add nothing.
    QJsonArray Array(const QString& key)
    {
        if (!Has(key))
            return {};
        const QJsonValue value = Take(key);
        if (!value.isArray())
            Fail(key, QStringLiteral("expected an array"));
        return value.toArray();
    }

    // The object under key; an absent key gives an empty object, that is all defaults.
    TFields Object(const QString& key)
    {
        if (!Has(key))
            return TFields(QJsonObject(), PathOf(key));
        return TFields(Take(key), PathOf(key));
    }

    // Every key of the object must have been taken: anything else is a misspelt or misplaced
    // field, which would otherwise be dropped without a word.
    void Finish() const
    {
        // Callers take all their fields first and call Finish last, since a key not yet taken is
        // reported as unknown. Each nested TFields needs its own Finish, as this loop sees only
        // its own object's keys.
        for (auto it = fObject.begin(); it != fObject.end(); ++it) {
            if (!fUsed.contains(it.key()))
                Fail(it.key(), QStringLiteral("unknown key"));
        }
    }

private:
    // Only JSON numbers qualify, and the negated comparison also refuses NaN. Fractions fail:
    // 255.0 gives 255, while 255.5 does not.
    static bool ToInteger(const QJsonValue& value, qint64 low, qint64 high, qint64& result)
    {
        if (!value.isDouble())
            return false;
        const double number = value.toDouble();
        if (!(number >= double(low) && number <= double(high)) || std::trunc(number) != number)
            return false;
        result = qint64(number);
        return true;
    }

    // Exact, case-sensitive matches only: "nan" or "+Infinity" are not special.
    static bool Special(const QString& text, double& value)
    {
        if (text == u"NaN")
            value = std::numeric_limits<double>::quiet_NaN();
        else if (text == u"Infinity")
            value = std::numeric_limits<double>::infinity();
        else if (text == u"-Infinity")
            value = -std::numeric_limits<double>::infinity();
        else if (text == u"-0")
            value = -0.0;
        else
            return false;
        return true;
    }

    // The length must be exact, so "0x" with 15 digits fails; both cases of a-f pass.
    static bool IsHex(const QString& text, int digits)
    {
        if (text.size() != digits)
            return false;
        for (const QChar c : text) {
            if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
                return false;
        }
        return true;
    }

    // Only a lower-case "0x" prefix is accepted. With 8 digits the bits stay below 2^32, so
    // Single's cast to quint32 keeps them all.
    static bool HexBits(const QString& text, int digits, quint64& bits)
    {
        if (!text.startsWith(QStringLiteral("0x")) || !IsHex(text.mid(2), digits))
            return false;
        bits = text.mid(2).toULongLong(nullptr, 16);
        return true;
    }

    // The object being read, kept whole so that Finish can walk its keys.
    QJsonObject fObject;
    // This object's JSON path, empty at the root; it prefixes every error message.
    QString fPath;
    // Keys taken so far; Finish fails on any key missing here.
    QSet<QString> fUsed;
};

// ---------------------------------------------------------------------------------------------
// Numbers

QJsonValue TExamJson::DoubleToJson(double value)
{
    // The bits drive both the quiet-NaN test and the hex text, so a NaN with the sign set, bits
    // 0xfff8000000000000, is written as "0xfff8000000000000" rather than "NaN".
    const quint64 bits = std::bit_cast<quint64>(value);
    const QJsonValue special =
        SpecialToJson(std::isnan(value), bits == kDoubleQuietNaN, std::signbit(value),
                      std::isinf(value), value == 0 && std::signbit(value),
                      QStringLiteral("0x%1").arg(bits, 16, 16, QLatin1Char('0')));
    if (!special.isUndefined())
        return special;
    // The JSON writer prints the shortest text that reads back to the same double.
    return value;
}

QJsonValue TExamJson::SingleToJson(float value)
{
    // The same as DoubleToJson, using the float's 32 bits and 8 hex digits.
    const quint32 bits = std::bit_cast<quint32>(value);
    const QJsonValue special =
        SpecialToJson(std::isnan(value), bits == kSingleQuietNaN, std::signbit(value),
                      std::isinf(value), value == 0 && std::signbit(value),
                      QStringLiteral("0x%1").arg(bits, 8, 16, QLatin1Char('0')));
    if (!special.isUndefined())
        return special;
    // Prefer the double of the single's shortest text (0.1 rather than 0.10000000149011612)
    // when it still rounds to the same single; otherwise the exact value.
    char text[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same float,
    // e.g. "0.1" for 0.1f; parsing that text as a double gives the plain 0.1 that JSON then
    // writes.
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0;
    const auto parsed = std::from_chars(text, written.ptr, shortest);
    if (parsed.ec == std::errc() && float(shortest) == value)
        return shortest;
    return double(value);
}

// ---------------------------------------------------------------------------------------------
// Project to JSON

QJsonObject TExamJson::ProjectToJson(const TExamTreeBase& tree)
{
    // The root is written like a node (type, name, GUID and children), and the tree-wide fields
    // are then added to the same object, where ProjectFromJson reads them back.
    QJsonObject json = NodeToJson(tree);
    RootToJson(tree, json);
    return json;
}

QJsonObject TExamJson::NodeToJson(const TExamNode& node)
{
    QJsonObject json;
    json["NodeType"] = EnumToJson(node.fNodeType, kNodeTypes);
    json["Name"] = node.fName;
    json["Expanded"] = node.fExpanded;
    json["GUID"] = node.fGUID.ToString();
    // A container writes its children recursively under Nodes. A document's fields are merged into
    // the node's own object rather than nested. A node of any other class gets only the four head
    // fields.
    if (const auto* container = dynamic_cast<const TExamContainer*>(&node)) {
        json["DoMix"] = container->fDoMix;
        QJsonArray nodes;
        for (const auto& child : container->fNodes)
            nodes.append(NodeToJson(*child));
        json["Nodes"] = nodes;
    } else if (const auto* doc = dynamic_cast<const TExamDocument*>(&node)) {
        const QJsonObject fields = DocumentToJson(*doc);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            json[it.key()] = it.value();
    }
    return json;
}

QJsonObject TExamJson::DocumentToJson(const TExamDocument& doc)
{
    QJsonObject json;
    json["Header"] = ColonToJson(doc.fHeader);
    json["Body"] = BodyToJson(doc.fBody);
    json["Footer"] = ColonToJson(doc.fFooter);
    json["QuestionType"] = EnumToJson(doc.fQuestionType, kQuestionTypes);
    json["QuestionDifficult"] = EnumToJson(doc.fQuestionDifficult, kQuestionDifficults);
    json["AnswerType"] = EnumToJson(doc.fAnswerType, kAnswerTypes);
    json["DescriptionForm"] = EnumToJson(doc.fDescriptionForm, kDescriptionForms);
    json["NumberOfVariants"] = doc.fNumberOfVariants;
    json["NumberOfBloks"] = doc.fNumberOfBloks;
    json["TrueAnswer"] = doc.fTrueAnswer;
    json["ExaminerAnswer"] = doc.fExaminerAnswer;
    // The doubles go through DoubleToJson, so NaN, infinities and -0 survive the round trip.
    json["Numerator"] = DoubleToJson(doc.fNumerator);
    json["Denominator"] = DoubleToJson(doc.fDenominator);
    json["WrongRightLead"] = doc.fWrongRightLead;
    json["WrongRightLeadCoef"] = DoubleToJson(doc.fWrongRightLeadCoef);
    json["Moveable"] = doc.fMoveable;
    json["Ready"] = doc.fReady;
    return json;
}

void TExamJson::RootToJson(const TExamTreeBase& tree, QJsonObject& json)
{
    json["SubjectInternalNumbering"] = tree.fSubjectInternalNumbering;
    json["AutoShowExamResult"] = tree.fAutoShowExamResult;
    json["DefaultDocumentParams"] = ParamsToJson(tree.fDefaultDocumentParams);
    json["ExamProperties"] = PropertiesToJson(*tree.fExamProperties);
    json["ExamAdvert"] = BodyToJson(*tree.fExamAdvert);
}

QJsonObject TExamJson::ParamsToJson(const TDefaultDocumentParams& params)
{
    QJsonObject json;
    json["QuestionType"] = EnumToJson(params.QuestionType, kQuestionTypes);
    json["QuestionDifficult"] = EnumToJson(params.QuestionDifficult, kQuestionDifficults);
    json["AnswerType"] = EnumToJson(params.AnswerType, kAnswerTypes);
    json["DescriptionForm"] = EnumToJson(params.DescriptionForm, kDescriptionForms);
    json["NumberOfVariants"] = params.NumberOfVariants;
    json["NumberOfBloks"] = params.NumberOfBloks;
    json["Numerator"] = DoubleToJson(params.Numerator);
    json["Denominator"] = DoubleToJson(params.Denominator);
    json["WrongRightLead"] = params.WrongRightLead;
    json["WrongRightLeadCoef"] = DoubleToJson(params.WrongRightLeadCoef);
    json["Moveable"] = params.Moveable;
    return json;
}

QJsonValue TExamJson::PropertiesToJson(const TExamProperties& properties)
{
    QJsonArray json;
    // Properties are written in their stored order, each as its name and its list of strings.
    for (const auto& property : properties.Values) {
        QJsonObject entry;
        entry["Name"] = property->Name();
        entry["Strings"] = QJsonArray::fromStringList(property->Strings());
        json.append(entry);
    }
    return json;
}

QJsonObject TExamJson::ColonToJson(const TColon& colon)
{
    QJsonObject json;
    json["ColonType"] = EnumToJson(colon.fColonType, kColonTypes);
    json["TextItem"] = ItemToJson(*colon.fTextItem);
    return json;
}

QJsonObject TExamJson::BodyToJson(const TBody& body)
{
    QJsonArray pages;
    for (const auto& page : body.fPages)
        pages.append(PageToJson(*page));
    QJsonObject json;
    json["Pages"] = pages;
    return json;
}

QJsonObject TExamJson::PageToJson(const TPage& page)
{
    QJsonArray items;
    for (const auto& item : page.fItems)
        items.append(ItemToJson(*item));
    QJsonObject json;
    json["BackColor"] = ColorToText(page.fBackColor);
    json["PageType"] = EnumToJson(page.fPageType, kPageTypes);
    json["Items"] = items;
    return json;
}

QJsonObject TExamJson::ItemToJson(const TPageItem& item)
{
    QJsonObject json;
    json["ItemType"] = EnumToJson(item.fItemType, kItemTypes);
    json["ItemMode"] = EnumToJson(item.fItemMode, kItemModes);
    const TRectF& b = item.fBounds;
    json["Bounds"] = QJsonObject{{"Left", SingleToJson(b.Left)},
                                 {"Top", SingleToJson(b.Top)},
                                 {"Right", SingleToJson(b.Right)},
                                 {"Bottom", SingleToJson(b.Bottom)}};
    json["Framed"] = item.fFramed;
    json["FrameWidth"] = SingleToJson(item.fFrameWidth);
    json["FrameColor"] = ColorToText(item.fFrameColor);
    json["Opacity"] = SingleToJson(item.fOpacity);
    const TMatrix& m = item.fMatrix;
    json["Matrix"] = QJsonObject{
        {"m11", SingleToJson(m.m11)}, {"m12", SingleToJson(m.m12)}, {"m13", SingleToJson(m.m13)},
        {"m21", SingleToJson(m.m21)}, {"m22", SingleToJson(m.m22)}, {"m23", SingleToJson(m.m23)},
        {"m31", SingleToJson(m.m31)}, {"m32", SingleToJson(m.m32)}, {"m33", SingleToJson(m.m33)}};
    if (const auto* text = dynamic_cast<const TTextItem*>(&item))
        TextToJson(*text, json);
    else if (const auto* media = dynamic_cast<const TMediaItem*>(&item))
        MediaToJson(*media, json);
    return json;
}

void TExamJson::TextToJson(const TTextItem& item, QJsonObject& json)
{
    json["Font"] = FontToJson(item.fFont);
    json["HorzAlign"] = EnumToJson(qint32(item.fHorzAlign), kTextAligns);
    json["VertAlign"] = EnumToJson(qint32(item.fVertAlign), kTextAligns);
    json["WordWrap"] = item.fWordWrap;
    json["FontColor"] = ColorToText(item.fFontColor);
    json["Trimming"] = EnumToJson(qint32(item.fTrimming), kTrimmings);
    json["Text"] = item.fText;
}

QJsonObject TExamJson::FontToJson(const TFontSettings& font)
{
    const TFontStyleExt& style = font.Style();
    QJsonArray bits;
    // Each set bit of SimpleStyle becomes one entry, named for bits 0..3 and numbered for 4..7. So
    // 0x05 gives ["fsBold","fsUnderline"] and 0x10 gives [4], forms that FontFromJson accepts
    // back.
    for (int bit = 0; bit < 8; ++bit) {
        if (style.SimpleStyle & (1 << bit))
            bits.append(EnumToJson(bit, kFontStyleBits));
    }
    QJsonObject json;
    json["Family"] = font.Family();
    json["Size"] = SingleToJson(font.Size());
    json["Style"] = bits;
    json["Weight"] = EnumToJson(qint32(style.Weight), kFontWeights);
    json["Slant"] = EnumToJson(qint32(style.Slant), kFontSlants);
    json["Stretch"] = EnumToJson(qint32(style.Stretch), kFontStretches);
    return json;
}

void TExamJson::MediaToJson(const TMediaItem& item, QJsonObject& json)
{
    json["ViewStyle"] = EnumToJson(item.fViewStyle, kViewStyles);
    json["ScaleOrSpeed"] = SingleToJson(item.fScaleOrSpeed);
    // Base64 text is pure ASCII, so the Latin-1 conversion keeps it unchanged.
    json["Content"] = QString::fromLatin1(item.fContent.toBase64());
    if (const auto* file = dynamic_cast<const TFileItem*>(&item))
        json["FileName"] = file->fFileName;
}

// ---------------------------------------------------------------------------------------------
// Project from JSON

std::unique_ptr<TExamTreeBase> TExamJson::ProjectFromJson(const QJsonObject& json)
{
    auto tree = std::make_unique<TExamTreeBase>(false);

    TFields fields(json, {});
    // The root's type byte is stored as read, whatever it says.
    tree->fNodeType = TExamNodeType(fields.Enum8("NodeType", kNodeTypes, entContainer));
    HeadFromJson(fields, *tree);
    // Children of the root default to entContainer when NodeType is missing; NodeFromJson passes
    // entDocument for the children of containers below.
    ContainerFromJson(fields, *tree, entContainer);
    RootFromJson(fields, *tree);
    // Checked only after the head, container and root readers have all taken their keys from the
    // one root object.
    fields.Finish();
    return tree;
}

std::unique_ptr<TExamNode> TExamJson::NodeFromJson(TFields& fields, quint8 defaultType)
{
    // The type is read first so that CreateOfType builds the matching subclass; the type byte is
    // then stored exactly as read.
    const quint8 type = fields.Enum8("NodeType", kNodeTypes, defaultType);
    std::unique_ptr<TExamNode> node = TExamNode::CreateOfType(type);
    node->fNodeType = TExamNodeType(type);
    HeadFromJson(fields, *node);
    // A node of any other class reads no further fields, so any extra keys in its object fail at
    // Finish.
    if (auto* container = dynamic_cast<TExamContainer*>(node.get()))
        ContainerFromJson(fields, *container, entDocument);
    else if (auto* doc = dynamic_cast<TExamDocument*>(node.get()))
        DocumentFromJson(fields, *doc);
    fields.Finish();
    return node;
}

void TExamJson::HeadFromJson(TFields& fields, TExamNode& node)
{
    node.fName = fields.String("Name");
    node.fExpanded = fields.Bool("Expanded", false);
    // A GUID given in the JSON is kept as written; only a missing one is drawn anew.
    if (!fields.Guid("GUID", node.fGUID))
        node.fGUID = NewAnswerSafeGUID();
}

void TExamJson::ContainerFromJson(TFields& fields, TExamContainer& container, quint8 childType)
{
    container.fDoMix = fields.Bool("DoMix", false);
    const QJsonArray nodes = fields.Array("Nodes");
    const QString path = fields.PathOf("Nodes");
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        TFields child(nodes.at(i), ElementPath(path, i));
        // Children are appended in array order, and each one's errors carry its "Nodes[i]" path.
        container.AppendNode(NodeFromJson(child, childType));
    }
}

void TExamJson::DocumentFromJson(TFields& fields, TExamDocument& doc)
{
    // Header, body and footer are nested objects, each closed by its own Finish inside
    // ColonFromJson or BodyFromJson; the node's remaining keys are checked by NodeFromJson's
    // Finish.
    TFields header = fields.Object("Header");
    ColonFromJson(header, doc.fHeader);
    TFields body = fields.Object("Body");
    BodyFromJson(body, doc.fBody);
    TFields footer = fields.Object("Footer");
    ColonFromJson(footer, doc.fFooter);

    // Missing fields take their defaults from a fresh TDocumentRecord, not from the tree's
    // DefaultDocumentParams.
    const TDocumentRecord defaults;
    doc.fQuestionType =
        TQuestionType(fields.Enum8("QuestionType", kQuestionTypes, defaults.QuestionType));
    doc.fQuestionDifficult = TQuestionDifficult(
        fields.Enum8("QuestionDifficult", kQuestionDifficults, defaults.QuestionDifficult));
    doc.fAnswerType = TAnswerType(fields.Enum8("AnswerType", kAnswerTypes, defaults.AnswerType));
    doc.fDescriptionForm = TDescriptionForm(
        fields.Enum8("DescriptionForm", kDescriptionForms, defaults.DescriptionForm));
    doc.fNumberOfVariants = fields.Byte("NumberOfVariants", defaults.NumberOfVariants);
    doc.fNumberOfBloks = fields.Byte("NumberOfBloks", defaults.NumberOfBloks);
    doc.fTrueAnswer = fields.String("TrueAnswer");
    doc.fExaminerAnswer = fields.String("ExaminerAnswer");
    doc.fNumerator = fields.Double("Numerator", defaults.Numerator);
    doc.fDenominator = fields.Double("Denominator", defaults.Denominator);
    doc.fWrongRightLead = fields.Bool("WrongRightLead", defaults.WrongRightLead);
    doc.fWrongRightLeadCoef = fields.Double("WrongRightLeadCoef", defaults.WrongRightLeadCoef);
    doc.fMoveable = fields.Bool("Moveable", defaults.Moveable);
    doc.fReady = fields.Bool("Ready", defaults.Ready);
}

void TExamJson::RootFromJson(TFields& fields, TExamTreeBase& tree)
{
    // Assigned as stored: the setter would renumber the questions.
    tree.fSubjectInternalNumbering = fields.Bool("SubjectInternalNumbering", true);
    // Both root flags default to true when absent.
    tree.fAutoShowExamResult = fields.Bool("AutoShowExamResult", true);
    TFields params = fields.Object("DefaultDocumentParams");
    tree.fDefaultDocumentParams = ParamsFromJson(params);
    // ExamProperties is an array on the root object itself, so it is read from the root fields,
    // not from a nested object.
    PropertiesFromJson(fields, *tree.fExamProperties);
    TFields advert = fields.Object("ExamAdvert");
    BodyFromJson(advert, *tree.fExamAdvert);
}

TDefaultDocumentParams TExamJson::ParamsFromJson(TFields& fields)
{
    // Every missing key keeps the default-constructed value in p.
    TDefaultDocumentParams p;
    p.QuestionType = TQuestionType(fields.Enum8("QuestionType", kQuestionTypes, p.QuestionType));
    p.QuestionDifficult = TQuestionDifficult(
        fields.Enum8("QuestionDifficult", kQuestionDifficults, p.QuestionDifficult));
    p.AnswerType = TAnswerType(fields.Enum8("AnswerType", kAnswerTypes, p.AnswerType));
    p.DescriptionForm =
        TDescriptionForm(fields.Enum8("DescriptionForm", kDescriptionForms, p.DescriptionForm));
    p.NumberOfVariants = fields.Byte("NumberOfVariants", p.NumberOfVariants);
    p.NumberOfBloks = fields.Byte("NumberOfBloks", p.NumberOfBloks);
    p.Numerator = fields.Double("Numerator", p.Numerator);
    p.Denominator = fields.Double("Denominator", p.Denominator);
    p.WrongRightLead = fields.Bool("WrongRightLead", p.WrongRightLead);
    p.WrongRightLeadCoef = fields.Double("WrongRightLeadCoef", p.WrongRightLeadCoef);
    p.Moveable = fields.Bool("Moveable", p.Moveable);
    // Params is its own nested object, so it is closed here rather than by the root's Finish.
    fields.Finish();
    return p;
}

void TExamJson::PropertiesFromJson(TFields& fields, TExamProperties& properties)
{
    const QJsonArray entries = fields.Array("ExamProperties");
    const QString path = fields.PathOf("ExamProperties");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        TFields entry(entries.at(i), ElementPath(path, i));
        // An entry without Name adds a property with an empty name.
        TExamProperty& property = properties.Add(entry.String("Name"));
        const QJsonArray values = entry.Array("Strings");
        for (qsizetype j = 0; j < values.size(); ++j) {
            const QJsonValue value = values.at(j);
            // The values are stored as lines of one text: a break inside a value would read
            // back as two values.
            if (!value.isString() || value.toString().contains(u'\r') ||
                value.toString().contains(u'\n'))
                entry.Fail(ElementPath(QStringLiteral("Strings"), j),
                           QStringLiteral("expected a string without line breaks"));
            property.Strings().append(value.toString());
        }
        // Each entry object is closed on its own, so a stray key in the third entry is reported
        // under "ExamProperties[2]".
        entry.Finish();
    }
}

void TExamJson::ColonFromJson(TFields& fields, TColon& colon)
{
    // The colon's current values serve as defaults, so an omitted key keeps what its constructor
    // set.
    colon.fColonType = TColonType(fields.Enum8("ColonType", kColonTypes, colon.fColonType));
    TFields item = fields.Object("TextItem");
    // The colon reads its text item's type byte itself, so any byte is kept.
    colon.fTextItem->fItemType = TItemType(item.Enum8("ItemType", kItemTypes, itText));
    // The text item already exists in the colon and is filled in place; no new item is created,
    // whatever type byte was read.
    ItemFieldsFromJson(item, *colon.fTextItem);
    TextFromJson(item, *colon.fTextItem);
    // Both the text item object and the colon object are closed here, the inner one first.
    item.Finish();
    fields.Finish();
}

void TExamJson::BodyFromJson(TFields& fields, TBody& body)
{
    const QJsonArray pages = fields.Array("Pages");
    const QString path = fields.PathOf("Pages");
    for (qsizetype i = 0; i < pages.size(); ++i) {
        TFields page(pages.at(i), ElementPath(path, i));
        // Pages are appended in array order.
        body.AddPage(PageFromJson(page));
    }
    fields.Finish();
}

std::unique_ptr<TPage> TExamJson::PageFromJson(TFields& fields)
{
    auto page = std::make_unique<TPage>();
    // A fresh TPage supplies the defaults for missing keys.
    page->fBackColor = fields.Color("BackColor", page->fBackColor);
    page->fPageType = TPageType(fields.Enum8("PageType", kPageTypes, page->fPageType));
    const QJsonArray items = fields.Array("Items");
    const QString path = fields.PathOf("Items");
    for (qsizetype i = 0; i < items.size(); ++i) {
        TFields item(items.at(i), ElementPath(path, i));
        page->AddItem(ItemFromJson(item));
    }
    fields.Finish();
    return page;
}

std::unique_ptr<TPageItem> TExamJson::ItemFromJson(TFields& fields)
{
    // A missing ItemType means itNone; the type is read first so that CreateOfType builds the
    // matching subclass.
    const quint8 type = fields.Enum8("ItemType", kItemTypes, itNone);
    std::unique_ptr<TPageItem> item = TPageItem::CreateOfType(type);
    item->fItemType = TItemType(type);
    ItemFieldsFromJson(fields, *item);
    // Text and media items read their own extra fields; any other class reads none, and extra keys
    // then fail at Finish.
    if (auto* text = dynamic_cast<TTextItem*>(item.get()))
        TextFromJson(fields, *text);
    else if (auto* media = dynamic_cast<TMediaItem*>(item.get()))
        MediaFromJson(fields, *media);
    fields.Finish();
    return item;
}

void TExamJson::ItemFieldsFromJson(TFields& fields, TPageItem& item)
{
    item.fItemMode = TItemMode(fields.Enum8("ItemMode", kItemModes, item.fItemMode));
    // Bounds and Matrix are nested objects, each closed by its own Finish; every field defaults to
    // the item's current value, so omitted ones keep what the constructor set.
    TFields bounds = fields.Object("Bounds");
    TRectF& b = item.fBounds;
    b.Left = bounds.Single("Left", b.Left);
    b.Top = bounds.Single("Top", b.Top);
    b.Right = bounds.Single("Right", b.Right);
    b.Bottom = bounds.Single("Bottom", b.Bottom);
    bounds.Finish();
    item.fFramed = fields.Bool("Framed", item.fFramed);
    item.fFrameWidth = fields.Single("FrameWidth", item.fFrameWidth);
    item.fFrameColor = fields.Color("FrameColor", item.fFrameColor);
    item.fOpacity = fields.Single("Opacity", item.fOpacity);
    TFields matrix = fields.Object("Matrix");
    TMatrix& m = item.fMatrix;
    m.m11 = matrix.Single("m11", m.m11);
    m.m12 = matrix.Single("m12", m.m12);
    m.m13 = matrix.Single("m13", m.m13);
    m.m21 = matrix.Single("m21", m.m21);
    m.m22 = matrix.Single("m22", m.m22);
    m.m23 = matrix.Single("m23", m.m23);
    m.m31 = matrix.Single("m31", m.m31);
    m.m32 = matrix.Single("m32", m.m32);
    m.m33 = matrix.Single("m33", m.m33);
    matrix.Finish();
}

void TExamJson::TextFromJson(TFields& fields, TTextItem& item)
{
    FontFromJson(fields, item);
    item.fHorzAlign = TTextAlign(fields.Enum32("HorzAlign", kTextAligns, qint32(item.fHorzAlign)));
    item.fVertAlign = TTextAlign(fields.Enum32("VertAlign", kTextAligns, qint32(item.fVertAlign)));
    item.fWordWrap = fields.Bool("WordWrap", item.fWordWrap);
    item.fFontColor = fields.Color("FontColor", item.fFontColor);
    item.fTrimming = TTextTrimming(fields.Enum32("Trimming", kTrimmings, qint32(item.fTrimming)));
    // Text defaults to an empty string when absent.
    item.fText = fields.String("Text");
}

void TExamJson::FontFromJson(TFields& fields, TTextItem& item)
{
    TFields font = fields.Object("Font");
    // Family and size fall back to a fresh TFontSettings; weight, slant and stretch fall back to a
    // fresh TFontStyleExt.
    const TFontSettings defaults;
    const QString family = font.String("Family", defaults.Family());
    const float size = font.Single("Size", defaults.Size());
    TFontStyleExt style;
    const QJsonArray bits = font.Array("Style");
    for (qsizetype i = 0; i < bits.size(); ++i) {
        const QJsonValue bit = bits.at(i);
        // A name gives its index 0..3, and a whole number 0..7 gives that bit number; a number's
        // text is empty, so it never matches a name. "fsBold" and 0 both set bit 0, 4 sets bit 4,
        // while "Bold" or 8 fail.
        qsizetype index = kFontStyleBits.indexOf(bit.toString());
        if (bit.isDouble() && bit.toDouble() >= 0 && bit.toDouble() <= 7 &&
            std::trunc(bit.toDouble()) == bit.toDouble())
            index = qsizetype(bit.toDouble());
        if (index < 0)
            font.Fail(ElementPath(QStringLiteral("Style"), i),
                      QStringLiteral("expected one of %1 or a bit number 0..7")
                          .arg(kFontStyleBits.join(QStringLiteral(", "))));
        // A repeated entry sets the same bit again, with no error.
        style.SimpleStyle |= quint8(1 << index);
    }
    style.Weight = TFontWeight(font.Enum32("Weight", kFontWeights, qint32(style.Weight)));
    style.Slant = TFontSlant(font.Enum32("Slant", kFontSlants, qint32(style.Slant)));
    style.Stretch = TFontStretch(font.Enum32("Stretch", kFontStretches, qint32(style.Stretch)));
    font.Finish();
    // As a record read applies them: the size is clamped to what the font takes.
    item.fFont.Apply(family, style, size);
}

void TExamJson::MediaFromJson(TFields& fields, TMediaItem& item)
{
    item.fViewStyle = TViewStyle(fields.Enum8("ViewStyle", kViewStyles, item.fViewStyle));
    item.fScaleOrSpeed = fields.Single("ScaleOrSpeed", item.fScaleOrSpeed);
    // A missing Content gives an empty array.
    item.fContent = fields.Base64("Content");
    // FileName is taken only for file items; on any other media item it is left untaken and fails
    // at Finish.
    if (auto* file = dynamic_cast<TFileItem*>(&item))
        file->fFileName = fields.String("FileName");
}

// ---------------------------------------------------------------------------------------------
// Compact answers

QJsonObject TExamJson::AnswersToJson(const TExamCompactAnswers& answers)
{
    QJsonArray entries;
    // Entries keep their list order, duplicates included.
    for (const TCompactAnswer& answer : answers.Answers)
        entries.append(QJsonObject{{"GUID", answer.GUID.ToString()}, {"Answer", answer.Answer}});
    return QJsonObject{{"Answers", entries}};
}

std::unique_ptr<TExamCompactAnswers> TExamJson::AnswersFromJson(const QJsonObject& json)
{
    auto answers = std::make_unique<TExamCompactAnswers>();
    TFields fields(json, {});
    const QJsonArray entries = fields.Array("Answers");
    const QString path = fields.PathOf("Answers");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        TFields entry(entries.at(i), ElementPath(path, i));
        TCompactAnswer answer;
        // Unlike a node, an answer entry must name its GUID; no new one is drawn.
        if (!entry.Guid("GUID", answer.GUID))
            entry.Fail(QStringLiteral("GUID"), QStringLiteral("missing"));
        // The same low-byte test NewAnswerSafeGUID applies, but here the entry is refused rather
        // than given a new GUID.
        if ((answer.GUID.D1 & 0xFF) == 0)
            entry.Fail(QStringLiteral("GUID"),
                       QStringLiteral("begins with the byte 00, which a reader takes for the "
                                      "end of the answer list"));
        // A missing Answer gives an empty answer.
        answer.Answer = entry.String("Answer");
        entry.Finish();
        answers->Answers.append(answer);
    }
    // Closes the root object, so any key besides Answers is reported as unknown.
    fields.Finish();
    return answers;
}
