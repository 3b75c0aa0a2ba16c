/*
 * Declares the items a page is made of and the font settings a text item carries. TPageItem holds
 * the head every item has: type, mode, bounds, frame, opacity and matrix. CopyFrom, WriteTo,
 * ReadFrom and Clear are virtual, so a subclass can override them for its own fields and record
 * parts. CreateOfType turns a stored item type byte into an empty object of the matching class,
 * which ReadFrom can then fill. TExamJson is a friend of TPageItem, TTextItem, TMediaItem and
 * TFileItem and reaches their private parts directly. Copy construction and assignment are
 * deleted, so an item is duplicated only by CopyFrom into another item.
 */
#pragma once

#include "ExamTypes.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TExamJson;

// One byte per item kind. CreateOfType takes such a byte, and ItemType reports the kind that the
// constructor fixed.
enum TItemType : quint8
{
    itNone,
    itText,
    itImage,
    itAudio,
    itVideo,
    itFile
};
enum TItemMode : quint8
{
    imSingle,
    imComplex
};
enum TViewStyle : quint8
{
    vsOptimal,
    vsSameWidth,
    vsSameHeight,
    vsFit
};

// Four-byte enumerations of the text item; stored values outside the names are kept as read.
enum class TTextAlign : qint32
{
    Center,
    Leading,
    Trailing
};
enum class TTextTrimming : qint32
{
    None,
    Character,
    Word
};
enum class TFontWeight : qint32
{
    Thin,
    UltraLight,
    Light,
    SemiLight,
    Regular,
    Medium,
    Semibold,
    Bold,
    UltraBold,
    Black,
    UltraBlack
};
enum class TFontSlant : qint32
{
    Regular,
    Italic,
    Oblique
};
enum class TFontStretch : qint32
{
    UltraCondensed,
    ExtraCondensed,
    Condensed,
    SemiCondensed,
    Regular,
    SemiExpanded,
    Expanded,
    ExtraExpanded,
    UltraExpanded
};

// The 16-byte style record of a text item's font.
struct TFontStyleExt
{
    static constexpr quint8 fsUnderline = 1 << 2;
    static constexpr quint8 fsStrikeOut = 1 << 3;

    quint8 SimpleStyle = 0; // bit 2 underline, bit 3 strike-out
    TFontWeight Weight = TFontWeight::Regular;
    TFontSlant Slant = TFontSlant::Regular;
    TFontStretch Stretch = TFontStretch::Regular;

    // True when that bit is set, whatever the other bits of SimpleStyle hold.
    bool Underline() const { return SimpleStyle & fsUnderline; }
    bool StrikeOut() const { return SimpleStyle & fsStrikeOut; }
    // Compares all four fields, including bits of SimpleStyle that neither getter reads.
    friend bool operator==(const TFontStyleExt&, const TFontStyleExt&) = default;
};

// Family, size (points) and style of a text item.
class TFontSettings
{
public:
    static constexpr float MinSize = 1;
    static constexpr float MaxSize = 512;

    const QString& Family() const { return fFamily; }
    float Size() const { return fSize; }
    const TFontStyleExt& Style() const { return fStyle; }

    void SetFamily(const QString& family) { fFamily = family; }
    // Clamps to 1..512; a size within 0.01 of the current one changes nothing.
    void SetSize(float size);
    void SetStyle(const TFontStyleExt& style) { fStyle = style; }
    // Family, style and size in one step, as a record read applies them.
    void Apply(const QString& family, const TFontStyleExt& style, float size);

private:
    // A new font starts as Segoe UI at 24 points with the default style record.
    QString fFamily = QStringLiteral("Segoe UI");
    float fSize = 24;
    TFontStyleExt fStyle;
};

// One positioned item of a page. Subclasses add their own fields and record parts.
class TPageItem
{
public:
    // Makes a base item, which is the kind CreateOfType returns for an unknown type byte.
    TPageItem();
    virtual ~TPageItem() = default;
    // Items are not copied by value. CopyFrom copies into an existing item, and being virtual it
    // lets a subclass take its own fields as well.
    TPageItem(const TPageItem&) = delete;
    TPageItem& operator=(const TPageItem&) = delete;

    // A new, cleared item of the class an item type byte names (unknown types: a base item).
    static std::unique_ptr<TPageItem> CreateOfType(quint8 itemType);

    virtual void CopyFrom(const TPageItem& item);
    virtual void WriteTo(TWriter& writer) const;
    virtual void ReadFrom(TReader& reader, bool canReadType);
    virtual void Clear();

    // The type is fixed through the protected constructor or SetItemType, and there is no public
    // setter.
    TItemType ItemType() const { return fItemType; }
    TItemMode ItemMode() const { return fItemMode; }
    const TRectF& Bounds() const { return fBounds; }
    bool Framed() const { return fFramed; }
    float FrameWidth() const { return fFrameWidth; }
    TAlphaColor FrameColor() const { return fFrameColor; }
    float Opacity() const { return fOpacity; }
    const TMatrix& Matrix() const { return fMatrix; }

    void SetItemMode(TItemMode mode) { fItemMode = mode; }
    void SetBounds(const TRectF& bounds) { fBounds = bounds; }
    void SetFramed(bool framed) { fFramed = framed; }
    void SetFrameWidth(float width) { fFrameWidth = width; }
    void SetFrameColor(TAlphaColor color) { fFrameColor = color; }
    void SetOpacity(float opacity) { fOpacity = opacity; }
    void SetMatrix(const TMatrix& matrix) { fMatrix = matrix; }

protected:
    // Subclasses pass their item type here.
    explicit TPageItem(TItemType type);
    void SetItemType(TItemType type) { fItemType = type; }

private:
    // TExamJson reads and writes the private fields and clear helpers directly.
    friend class TExamJson;
    void ClearHead();

    // Defaults of a new item: single mode, no frame, frame width 1 and opacity 1, with the bounds
    // and matrix as their own types construct them.
    TItemType fItemType = itNone;
    TItemMode fItemMode = imSingle;
    TRectF fBounds;
    bool fFramed = false;
    float fFrameWidth = 1;
    TAlphaColor fFrameColor = 0xFF000000;
    float fOpacity = 1;
    TMatrix fMatrix;
};

class TTextItem : public TPageItem
{
public:
    TTextItem();

    void CopyFrom(const TPageItem& item) override;
    void WriteTo(TWriter& writer) const override;
    void ReadFrom(TReader& reader, bool canReadType) override;
    void Clear() override;

    // The non-const overload lets callers change the font in place, as in item.Font().SetSize(12).
    TFontSettings& Font() { return fFont; }
    const TFontSettings& Font() const { return fFont; }
    TTextAlign HorzAlign() const { return fHorzAlign; }
    TTextAlign VertAlign() const { return fVertAlign; }
    bool WordWrap() const { return fWordWrap; }
    TAlphaColor FontColor() const { return fFontColor; }
    TTextTrimming Trimming() const { return fTrimming; }
    const QString& Text() const { return fText; }

    void SetHorzAlign(TTextAlign align) { fHorzAlign = align; }
    void SetVertAlign(TTextAlign align) { fVertAlign = align; }
    void SetWordWrap(bool wrap) { fWordWrap = wrap; }
    void SetFontColor(TAlphaColor color) { fFontColor = color; }
    void SetTrimming(TTextTrimming trimming) { fTrimming = trimming; }
    void SetText(const QString& text) { fText = text; }

private:
    friend class TExamJson;
    void ClearOwn();

    TFontSettings fFont;
    // A new text item is centred both ways, with no word wrap and no trimming.
    TTextAlign fHorzAlign = TTextAlign::Center;
    TTextAlign fVertAlign = TTextAlign::Center;
    bool fWordWrap = false;
    TAlphaColor fFontColor = 0xFF000000;
    TTextTrimming fTrimming = TTextTrimming::None;
    QString fText;
};

// An item that carries a medium's file bytes. Every item gets a FileId unique in the process
// when it is created, cleared or read; copies keep their own.
class TMediaItem : public TPageItem
{
public:
    void CopyFrom(const TPageItem& item) override;
    void WriteTo(TWriter& writer) const override;
    void ReadFrom(TReader& reader, bool canReadType) override;
    void Clear() override;

    TViewStyle ViewStyle() const { return fViewStyle; }
    float ScaleOrSpeed() const { return fScaleOrSpeed; }
    const QByteArray& Content() const { return fContent; }
    qint64 FileId() const { return fFileId; }

    void SetViewStyle(TViewStyle style) { fViewStyle = style; }
    void SetScaleOrSpeed(float value) { fScaleOrSpeed = value; }
    // Content is a QByteArray, so the assignment shares the bytes until one side changes them.
    void SetContent(const QByteArray& content) { fContent = content; }
    // Replaces Content by the bytes of the named file.
    void LoadFromFileForTemp(const QString& fileName);

protected:
    // Called from the media subclasses, each of which passes its own media type.
    explicit TMediaItem(TItemType type);

private:
    friend class TExamJson;
    void ClearOwn();
    void AssignNewFileId();

    TViewStyle fViewStyle = vsOptimal;
    float fScaleOrSpeed = 1;
    QByteArray fContent;
    qint64 fFileId = 0;
};

class TImageItem : public TMediaItem
{
public:
    // Each of these media classes only fixes its type; all fields and record parts come from
    // TMediaItem.
    TImageItem() : TMediaItem(itImage) {}
};

class TAudioItem : public TMediaItem
{
public:
    TAudioItem() : TMediaItem(itAudio) {}
};

class TVideoItem : public TMediaItem
{
public:
    TVideoItem() : TMediaItem(itVideo) {}
};

// Unlike the image, audio and video classes, this one adds a field, the file name, and has its own
// overrides of the four virtual methods.
class TFileItem : public TMediaItem
{
public:
    TFileItem() : TMediaItem(itFile) {}

    void CopyFrom(const TPageItem& item) override;
    void WriteTo(TWriter& writer) const override;
    void ReadFrom(TReader& reader, bool canReadType) override;
    void Clear() override;

    const QString& FileName() const { return fFileName; }
    void SetFileName(const QString& name) { fFileName = name; }

private:
    friend class TExamJson;
    QString fFileName;
};
