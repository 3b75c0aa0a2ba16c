/*
 * Converts vault parameters between their typed form and a JSON or text form. Writing runs from
 * VaultToJson through ValueToJson, where Int64 and UInt64 become decimal strings and non-finite
 * reals become "inf", "-inf" or "nan". Reading runs from VaultFromJson through ParseParamKind,
 * then JsonValueText, which turns each JSON value into text, then ParamFromText, which parses that
 * text strictly by kind and range. KindNames serves both directions: its index is the kind byte,
 * so its order must follow TQVCryptorParamType from cptNone to cptStream. Each rejected value
 * raises EPollarisError through BadValue.
 */
#include "VaultJson.h"

#include "PollarisError.h"
#include "QVCryptorEngine.h"

#include <QJsonObject>
#include <QLocale>
#include <array>
#include <cmath>
#include <limits>

namespace {

// ParamKindName and ParseParamKind both treat an index in this table as the kind byte, so
// reordering it would rename kinds; for example, index 14 is String.
constexpr std::array<const char*, cptStream + 1> KindNames{
    "None",  "Bool",   "Int8",   "UInt8",  "Int16",    "UInt16", "Int32",  "UInt32",
    "Int64", "UInt64", "Single", "Double", "DateTime", "Char",   "String", "Stream"};

[[noreturn]] void BadValue(TQVCryptorParamType kind, const QString& text)
{
    throw EPollarisError(QStringLiteral("Not a %1 value: \"%2\"").arg(ParamKindName(kind), text));
}

// toLongLong rejects text that is not decimal or lies outside qint64, and the range check then
// narrows the value to the kind; for Int8, "200" fails against the high bound of 127.
qint64 ParseSigned(TQVCryptorParamType kind, const QString& text, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < low || value > high)
        BadValue(kind, text);
    return value;
}

quint64 ParseUnsigned(TQVCryptorParamType kind, const QString& text, quint64 high)
{
    bool ok = false;
    // A leading minus is refused outright: ok stays false, so BadValue is raised.
    const quint64 value = text.startsWith(u'-') ? 0 : text.toULongLong(&ok, 10);
    if (!ok || value > high)
        BadValue(kind, text);
    return value;
}

double ParseReal(TQVCryptorParamType kind, const QString& text)
{
    // The spellings match case-insensitively and ignore surrounding space, and they are the same
    // spellings RealText writes, so a dumped value reads back. QLocale::c() parses with a dot as
    // the decimal separator, whatever the system locale.
    const QString t = text.trimmed().toLower();
    if (t == u"inf" || t == u"+inf")
        return std::numeric_limits<double>::infinity();
    if (t == u"-inf")
        return -std::numeric_limits<double>::infinity();
    if (t == u"nan")
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok)
        BadValue(kind, text);
    return value;
}

// Called only for non-finite values: NaN gives "nan", and any other value is an infinity whose
// sign picks "inf" or "-inf".
QString RealText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
}

QJsonValue RealJson(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(RealText(value));
}

QJsonValue ValueToJson(const TQVCryptorParam& p)
{
    switch (p.ParamType()) {
    case cptBool:
        return p.BoolParam();
    case cptInt8:
        return p.Int8Param();
    case cptUInt8:
        return p.UInt8Param();
    case cptInt16:
        return p.Int16Param();
    case cptUInt16:
        return p.UInt16Param();
    case cptInt32:
        return p.Int32Param();
    case cptUInt32:
        // UInt32 is widened because values above the int range would not fit; its whole range is
        // exact as a double.
        return qint64(p.UInt32Param());
    case cptInt64:
        // A double holds integers exactly only up to 2^53, so these go out as decimal strings;
        // ParamFromText reads them back in full.
        return QString::number(p.Int64Param());
    case cptUInt64:
        return QString::number(p.UInt64Param());
    case cptSingle:
        return RealJson(p.SingleParam());
    case cptDouble:
        return RealJson(p.DoubleParam());
    case cptDateTime:
        return RealJson(p.DateTimeParam());
    case cptChar:
        return QString(p.CharParam());
    case cptString:
        return p.StringParam();
    case cptStream:
        // The stream bytes go out as base64, which the cptStream case of ParamFromText decodes
        // back.
        return QString::fromLatin1(p.StreamParam()->data().toBase64());
    // Kind bytes above cptStream also land here and are written as null, which JsonValueText
    // accepts back for those kinds.
    case cptNone:
    default:
        return QJsonValue::Null;
    }
}

// Used only in error messages: it shows the offending JSON value, with arrays and objects
// shortened.
QString JsonDescription(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Seventeen significant digits are enough to show any double exactly.
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return QStringLiteral("[...]");
    case QJsonValue::Object:
        return QStringLiteral("{...}");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

// The text form of a JSON value for ParamFromText; integers only when they are whole numbers.
QString JsonValueText(TQVCryptorParamType kind, const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool() && kind == cptBool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // For integer kinds, a JSON number must be whole: 42.0 gives "42", and 3.5 fails because the
    // whole value read back differs from it. The range of the kind is checked later, in
    // ParamFromText.
    if (value.isDouble() && kind >= cptInt8 && kind <= cptUInt64) {
        const qint64 whole = value.toInteger();
        if (double(whole) != value.toDouble())
            BadValue(kind, QString::number(value.toDouble(), 'g', 17));
        return QString::number(whole);
    }
    // A non-finite real arrives as a string such as "inf", so it is handled by the first branch.
    if (value.isDouble() && kind >= cptSingle && kind <= cptDateTime)
        return QString::number(value.toDouble(), 'g', 17);
    // Null is allowed only for None and unnamed kinds, and maps to empty text, the only text
    // ParamFromText accepts for them.
    if ((value.isNull() || value.isUndefined()) && (kind == cptNone || kind > cptStream))
        return {};
    // Anything else is refused, such as true for Int32 or a number for String. BadValue never
    // returns, so no value is needed here.
    BadValue(kind, JsonDescription(value));
}

} // namespace

QString ParamKindName(TQVCryptorParamType kind)
{
    // A kind byte past cptStream has no name and shows as its number; for example, 200 gives
    // "200".
    return kind <= cptStream ? QString::fromLatin1(KindNames[kind]) : QString::number(kind);
}

TQVCryptorParamType ParseParamKind(const QString& text)
{
    QString name = text.trimmed();
    // "cptString", "String" and "string" all resolve to the same kind.
    if (name.startsWith(u"cpt", Qt::CaseInsensitive))
        name = name.mid(3);
    for (size_t kind = 0; kind < KindNames.size(); ++kind)
        if (name.compare(QLatin1String(KindNames[kind]), Qt::CaseInsensitive) == 0)
            return TQVCryptorParamType(kind);
    // If no name matches, the text must be a decimal byte, so an unnamed kind can still be given;
    // for example, "14" yields String and "200" yields kind 200.
    bool ok = false;
    const uint number = name.toUInt(&ok, 10);
    if (!ok || number > 255)
        throw EPollarisError(QStringLiteral("Unknown kind: \"%1\"").arg(text));
    return TQVCryptorParamType(number);
}

std::unique_ptr<TQVCryptorParam> ParamFromText(TQVCryptorParamType kind, const QString& text)
{
    auto p = std::make_unique<TQVCryptorParam>(kind);
    switch (kind) {
    case cptBool: {
        const QString t = text.trimmed().toLower();
        // Only true, false, 1 and 0 are accepted, in any letter case; "yes" is refused.
        if (t != u"true" && t != u"false" && t != u"1" && t != u"0")
            BadValue(kind, text);
        p->SetBoolParam(t == u"true" || t == u"1");
        break;
    }
    case cptInt8:
        p->SetInt8Param(qint8(ParseSigned(kind, text, -128, 127)));
        break;
    case cptUInt8:
        p->SetUInt8Param(quint8(ParseUnsigned(kind, text, 255)));
        break;
    case cptInt16:
        p->SetInt16Param(qint16(ParseSigned(kind, text, -32768, 32767)));
        break;
    case cptUInt16:
        p->SetUInt16Param(quint16(ParseUnsigned(kind, text, 65535)));
        break;
    case cptInt32:
        p->SetInt32Param(qint32(ParseSigned(kind, text, std::numeric_limits<qint32>::min(),
                                            std::numeric_limits<qint32>::max())));
        break;
    case cptUInt32:
        p->SetUInt32Param(quint32(ParseUnsigned(kind, text, std::numeric_limits<quint32>::max())));
        break;
    case cptInt64:
        p->SetInt64Param(ParseSigned(kind, text, std::numeric_limits<qint64>::min(),
                                     std::numeric_limits<qint64>::max()));
        break;
    case cptUInt64:
        p->SetUInt64Param(ParseUnsigned(kind, text, std::numeric_limits<quint64>::max()));
        break;
    case cptSingle: {
        const double value = ParseReal(kind, text);
        // A finite value beyond the float range is refused rather than becoming infinity, while
        // infinities and NaN pass through.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            BadValue(kind, text);
        p->SetSingleParam(float(value));
        break;
    }
    case cptDouble:
        p->SetDoubleParam(ParseReal(kind, text));
        break;
    case cptDateTime:
        p->SetDateTimeParam(ParseReal(kind, text));
        break;
    case cptChar:
        // size() counts UTF-16 units, so a character written as a surrogate pair is refused.
        if (text.size() != 1)
            BadValue(kind, text);
        p->SetCharParam(text.at(0));
        break;
    case cptString:
        p->SetStringParam(text);
        break;
    case cptStream: {
        // Invalid base64 fails here instead of having its bad characters skipped.
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            BadValue(kind, text);
        p->SetStreamParam(NewMemoryStream(*decoded));
        break;
    }
    case cptNone:
    default:
        // None and unnamed kinds carry no value, so any non-empty text is an error.
        if (!text.isEmpty())
            throw EPollarisError(
                QStringLiteral("A %1 entry holds no value: \"%2\"").arg(ParamKindName(kind), text));
        break;
    }
    return p;
}

QJsonArray VaultToJson(const TQVCryptorEngine& vault)
{
    // Sorting the keys gives the same dump order whatever order the vault stores them in.
    QStringList keys = vault.Params().Keys();
    keys.sort();
    QJsonArray entries;
    for (const QString& key : keys) {
        const TQVCryptorParam& p = vault.Params()[key];
        QJsonObject entry;
        entry.insert(u"key", key);
        // Named kinds go out as strings and unnamed kinds as numbers; ParseParamKind accepts both
        // back.
        entry.insert(u"kind", p.ParamType() <= cptStream ? QJsonValue(ParamKindName(p.ParamType()))
                                                         : QJsonValue(int(p.ParamType())));
        entry.insert(u"value", ValueToJson(p));
        entries.append(entry);
    }
    return entries;
}

void VaultFromJson(TQVCryptorEngine& vault, const QJsonArray& entries)
{
    // The vault is cleared first, so a failure partway through leaves only the entries read up to
    // that point.
    vault.Params().Clear();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // toObject on a non-object gives an empty object, so reading key and kind first does no
        // harm, and the check below reports the entry.
        const QJsonObject entry = entries.at(i).toObject();
        const QJsonValue key = entry.value(u"key");
        const QJsonValue kind = entry.value(u"kind");
        if (!entries.at(i).isObject() || !key.isString() || !(kind.isString() || kind.isDouble()))
            throw EPollarisError(QStringLiteral("Entry %1: an object with \"key\" and \"kind\" "
                                                "is expected")
                                     .arg(i));
        try {
            const TQVCryptorParamType type = ParseParamKind(
                kind.isString() ? kind.toString() : QString::number(kind.toDouble(), 'g', 17));
            vault.Params().Add(key.toString(),
                               ParamFromText(type, JsonValueText(type, entry.value(u"value"))));
        } catch (const EListError&) {
            throw;
        } catch (const EPollarisError& e) {
            throw EPollarisError(
                QStringLiteral("Entry \"%1\": %2").arg(key.toString(), e.message()));
        }
    }
}
