/*
 * Implements the page-item hierarchy. A common head (mode, bounds, frame, opacity, matrix) is
 * extended by text items with font and layout and by media items with raw content; file items add
 * a name to media items. Each subclass's Clear, CopyFrom, WriteTo and ReadFrom call the base
 * version first and then handle their own fields, so a record is the head followed by each class's
 * fields in inheritance order. Media items take a fresh process-wide identity whenever they are
 * built, cleared or read, so an identity never comes from stored bytes.
 */
#include "PageItems.h"

#include "PollarisError.h"
#include "ValueStream.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

// The process-wide media counter; the first identity handed out is 1.
qint64 gLastFileId = 0;

// Writes a 16-byte block: the simple style byte, three zero padding bytes, then weight, slant and
// stretch as 32-bit little-endian integers. ReadFontStyle takes back the same block and discards
// the padding.
void WriteFontStyle(TWriter& writer, const TFontStyleExt& style)
{
    WriteByteValue(writer, style.SimpleStyle);
    const char padding[3] = {0, 0, 0};
    writer.Write(padding, 3);
    WriteInt32Raw(writer, qint32(style.Weight));
    WriteInt32Raw(writer, qint32(style.Slant));
    WriteInt32Raw(writer, qint32(style.Stretch));
}

TFontStyleExt ReadFontStyle(TReader& reader)
{
    TFontStyleExt style;
    style.SimpleStyle = ReadByteValue(reader);
    char padding[3];
    reader.Read(padding, 3);
    style.Weight = TFontWeight(ReadInt32Raw(reader));
    style.Slant = TFontSlant(ReadInt32Raw(reader));
    style.Stretch = TFontStretch(ReadInt32Raw(reader));
    return style;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFontSettings

void TFontSettings::SetSize(float size)
{
    // NaN becomes MinSize and other values are clamped into MinSize..MaxSize. A change smaller
    // than 0.01 keeps the stored size.
    const float clamped = std::isnan(size) ? MinSize : std::clamp(size, MinSize, MaxSize);
    if (std::fabs(clamped - fSize) < 0.01f)
        return;
    fSize = clamped;
}

void TFontSettings::Apply(const QString& family, const TFontStyleExt& style, float size)
{
    fFamily = family;
    fStyle = style;
    SetSize(size);
}

// ---------------------------------------------------------------------------------------------
// TPageItem

TPageItem::TPageItem() : TPageItem(itNone) {}

TPageItem::TPageItem(TItemType type) : fItemType(type) {}

// Any type byte without a class here, including itNone, gives a plain TPageItem.
std::unique_ptr<TPageItem> TPageItem::CreateOfType(quint8 itemType)
{
    switch (itemType) {
    case itText:
        return std::make_unique<TTextItem>();
    case itImage:
        return std::make_unique<TImageItem>();
    case itAudio:
        return std::make_unique<TAudioItem>();
    case itVideo:
        return std::make_unique<TVideoItem>();
    case itFile:
        return std::make_unique<TFileItem>();
    default:
        return std::make_unique<TPageItem>();
    }
}

void TPageItem::ClearHead()
{
    fItemMode = imSingle;
    fBounds = {};
    fFramed = false;
    // Defaults: an unframed 1-wide opaque black frame, full opacity and the identity matrix.
    fFrameWidth = 1;
    fFrameColor = 0xFF000000;
    fOpacity = 1;
    fMatrix = {};
}

void TPageItem::Clear()
{
    fItemType = itNone;
    ClearHead();
}

void TPageItem::CopyFrom(const TPageItem& item)
{
    fItemType = item.fItemType;
    fItemMode = item.fItemMode;
    fBounds = item.fBounds;
    fFramed = item.fFramed;
    fFrameWidth = item.fFrameWidth;
    fFrameColor = item.fFrameColor;
    fOpacity = item.fOpacity;
    fMatrix = item.fMatrix;
}

void TPageItem::WriteTo(TWriter& writer) const
{
    WriteByteValue(writer, fItemType);
    WriteByteValue(writer, fItemMode);
    WriteRect(writer, fBounds);
    writer.WriteBoolean(fFramed);
    writer.WriteSingle(fFrameWidth);
    WriteColor(writer, fFrameColor);
    writer.WriteSingle(fOpacity);
    WriteMatrix(writer, fMatrix);
}

void TPageItem::ReadFrom(TReader& reader, bool canReadType)
{
    // canReadType is false when the caller has already consumed the type byte to choose the class.
    // The reads below must match WriteTo field for field.
    if (canReadType)
        fItemType = TItemType(ReadByteValue(reader));
    fItemMode = TItemMode(ReadByteValue(reader));
    fBounds = ReadRect(reader);
    fFramed = reader.ReadBoolean();
    fFrameWidth = reader.ReadSingle();
    fFrameColor = ReadColor(reader);
    fOpacity = reader.ReadSingle();
    fMatrix = ReadMatrix(reader);
}

// ---------------------------------------------------------------------------------------------
// TTextItem

TTextItem::TTextItem() : TPageItem(itText) {}

void TTextItem::ClearOwn()
{
    fFont = TFontSettings();
    fHorzAlign = TTextAlign::Center;
    fVertAlign = TTextAlign::Center;
    fWordWrap = false;
    fFontColor = 0xFF000000;
    fTrimming = TTextTrimming::None;
    fText.clear();
}

void TTextItem::Clear()
{
    TPageItem::Clear();
    // TPageItem::Clear sets the type to itNone, so the text type is restored before the text
    // fields are reset.
    SetItemType(itText);
    ClearOwn();
}

void TTextItem::CopyFrom(const TPageItem& item)
{
    TPageItem::CopyFrom(item);
    // A source that is not a text item contributes only the common head.
    if (const auto* text = dynamic_cast<const TTextItem*>(&item)) {
        // Going through Apply sends the copied size through SetSize's clamping.
        fFont.Apply(text->fFont.Family(), text->fFont.Style(), text->fFont.Size());
        fHorzAlign = text->fHorzAlign;
        fVertAlign = text->fVertAlign;
        fWordWrap = text->fWordWrap;
        fFontColor = text->fFontColor;
        fTrimming = text->fTrimming;
        fText = text->fText;
    }
}

void TTextItem::WriteTo(TWriter& writer) const
{
    TPageItem::WriteTo(writer);
    writer.WriteSingle(fFont.Size());
    writer.WriteString(fFont.Family());
    WriteFontStyle(writer, fFont.Style());
    WriteInt32Raw(writer, qint32(fHorzAlign));
    WriteInt32Raw(writer, qint32(fVertAlign));
    writer.WriteBoolean(fWordWrap);
    WriteColor(writer, fFontColor);
    WriteInt32Raw(writer, qint32(fTrimming));
    writer.WriteString(fText);
}

void TTextItem::ReadFrom(TReader& reader, bool canReadType)
{
    TPageItem::ReadFrom(reader, canReadType);
    const float size = reader.ReadSingle();
    const QString family = reader.ReadRepeatedString();
    const TFontStyleExt style = ReadFontStyle(reader);
    fFont.Apply(family, style, size);
    fHorzAlign = TTextAlign(ReadInt32Raw(reader));
    fVertAlign = TTextAlign(ReadInt32Raw(reader));
    fWordWrap = reader.ReadBoolean();
    fFontColor = ReadColor(reader);
    fTrimming = TTextTrimming(ReadInt32Raw(reader));
    fText = reader.ReadString();
}

// ---------------------------------------------------------------------------------------------
// TMediaItem

TMediaItem::TMediaItem(TItemType type) : TPageItem(type)
{
    AssignNewFileId();
}

void TMediaItem::AssignNewFileId()
{
    // Pre-increment makes the first identity 1; every media item in the process draws from this
    // one counter.
    fFileId = ++gLastFileId;
}

void TMediaItem::ClearOwn()
{
    fViewStyle = vsOptimal;
    fScaleOrSpeed = 1;
    // The content is emptied and a new identity taken, so a cleared item no longer shares an
    // identity with its former content.
    fContent = QByteArray();
    AssignNewFileId();
}

void TMediaItem::Clear()
{
    // Keeps the media subtype across TPageItem::Clear, which would otherwise reset it to itNone.
    const TItemType type = ItemType();
    TPageItem::Clear();
    SetItemType(type);
    ClearOwn();
}

void TMediaItem::CopyFrom(const TPageItem& item)
{
    TPageItem::CopyFrom(item);
    // The identity is not copied: a copy keeps the one it was given when it was built.
    if (const auto* media = dynamic_cast<const TMediaItem*>(&item)) {
        fViewStyle = media->fViewStyle;
        fScaleOrSpeed = media->fScaleOrSpeed;
        fContent = media->fContent;
    }
}

void TMediaItem::WriteTo(TWriter& writer) const
{
    TPageItem::WriteTo(writer);
    WriteByteValue(writer, fViewStyle);
    writer.WriteSingle(fScaleOrSpeed);
    // Content is framed by a 64-bit little-endian length, so empty content writes just eight zero
    // bytes.
    const qint64 length = fContent.size();
    char bytes[8];
    qToLittleEndian(length, bytes);
    writer.Write(bytes, 8);
    writer.Write(fContent.constData(), length);
}

void TMediaItem::ReadFrom(TReader& reader, bool canReadType)
{
    TPageItem::ReadFrom(reader, canReadType);
    fViewStyle = TViewStyle(ReadByteValue(reader));
    fScaleOrSpeed = reader.ReadSingle();
    const qint64 length = reader.ReadLE<qint64>();
    fContent = reader.ReadSharedBytes(length);
    // Content read from a record gets a fresh identity; the identity is never part of the record.
    AssignNewFileId();
}

void TMediaItem::LoadFromFileForTemp(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened raises EFileError with the path and the system's reason, and
    // the previous content is kept.
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    fContent = file.readAll();
}

// ---------------------------------------------------------------------------------------------
// TFileItem

void TFileItem::Clear()
{
    TMediaItem::Clear();
    fFileName.clear();
}

void TFileItem::CopyFrom(const TPageItem& item)
{
    TMediaItem::CopyFrom(item);
    // The name is copied only from a source that is both a TFileItem and typed itFile; otherwise
    // the current name stays.
    if (const auto* file = dynamic_cast<const TFileItem*>(&item); file && item.ItemType() == itFile)
        fFileName = file->fFileName;
}

void TFileItem::WriteTo(TWriter& writer) const
{
    TMediaItem::WriteTo(writer);
    writer.WriteString(fFileName);
}

void TFileItem::ReadFrom(TReader& reader, bool canReadType)
{
    TMediaItem::ReadFrom(reader, canReadType);
    // The name follows the media fields, in the same order as WriteTo writes them.
    fFileName = reader.ReadString();
}
