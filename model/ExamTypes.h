#pragma once

#include "ValueStream.h"

#include <QString>
#include <QtGlobal>
#include <array>

// 16-byte identity of exam nodes and compact answers: D1, D2, D3 little-endian, D4 as is.
struct TGUID
{
    quint32 D1 = 0;
    quint16 D2 = 0;
    quint16 D3 = 0;
    std::array<quint8, 8> D4{};

    // A random GUID whose first stored byte is never 0.
    static TGUID NewGUID();
    static TGUID FromBytes(const char* bytes16);
    // Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (braces allowed); false when malformed.
    static bool FromString(const QString& text, TGUID& guid);

    void ToBytes(char* bytes16) const;
    // Lowercase 8-4-4-4-12 text.
    QString ToString() const;
    bool IsEmpty() const { return *this == TGUID{}; }

    void WriteTo(TWriter& writer) const;
    static TGUID ReadFrom(TReader& reader);

    friend bool operator==(const TGUID&, const TGUID&) = default;
};

size_t qHash(const TGUID& guid, size_t seed = 0) noexcept;

// 0xAARRGGBB; stored as four little-endian bytes (blue first).
using TAlphaColor = quint32;

struct TRectF
{
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }
    friend bool operator==(const TRectF&, const TRectF&) = default;
};

struct TMatrix
{
    float m11 = 1, m12 = 0, m13 = 0;
    float m21 = 0, m22 = 1, m23 = 0;
    float m31 = 0, m32 = 0, m33 = 1;
    friend bool operator==(const TMatrix&, const TMatrix&) = default;
};

// Raw little-endian blocks shared by several records.
void WriteRect(TWriter& writer, const TRectF& rect);
TRectF ReadRect(TReader& reader);
void WriteMatrix(TWriter& writer, const TMatrix& matrix);
TMatrix ReadMatrix(TReader& reader);
void WriteColor(TWriter& writer, TAlphaColor color);
TAlphaColor ReadColor(TReader& reader);
void WriteByteValue(TWriter& writer, quint8 value);
quint8 ReadByteValue(TReader& reader);
void WriteInt32Raw(TWriter& writer, qint32 value);
qint32 ReadInt32Raw(TReader& reader);

// Trims blanks and control characters (everything up to U+0020) from both ends.
QString TrimText(const QString& text);
