/*
 * Holds and serialises the page tree: bodies of pages, pages of typed items, and header or footer
 * lines. Each list's WriteTo writes a count and then the children. Its ReadFrom reads that count
 * through ReadListCount and rebuilds the children in the same order, so the two must stay in step.
 * Page items are rebuilt from the type byte that starts each item's record, and deep copies create
 * items of the same concrete class through CreateOfType.
 */
#include "PageContent.h"

#include "PollarisError.h"
#include "ValueStream.h"

#include <algorithm>

int ReadListCount(TReader& reader)
{
    const qint32 count = reader.ReadInteger();
    if (count < 0)
        RaiseInvalidPropertyValue();
    return count;
}

// ---------------------------------------------------------------------------------------------
// TColon

TColon::TColon()
{
    Clear();
}

void TColon::Clear()
{
    fColonType = ctHeader;
    fTextItem->Clear();
    fTextItem->SetItemMode(imSingle);
}

void TColon::CopyFrom(const TColon& colon)
{
    fColonType = colon.fColonType;
    fTextItem->CopyFrom(*colon.fTextItem);
}

void TColon::WriteTo(TWriter& writer) const
{
    WriteByteValue(writer, fColonType);
    fTextItem->WriteTo(writer);
}

void TColon::ReadFrom(TReader& reader)
{
    fColonType = TColonType(ReadByteValue(reader));
    // true: the text item's record starts with its own type byte, written by TPageItem::WriteTo.
    fTextItem->ReadFrom(reader, true);
}

// ---------------------------------------------------------------------------------------------
// TPage

void TPage::Clear()
{
    fBackColor = 0xFFFFFFFF;
    fPageType = ptSingleText;
    fItems.clear();
}

TPageItem& TPage::AddItem(std::unique_ptr<TPageItem> item)
{
    fItems.push_back(std::move(item));
    return *fItems.back();
}

void TPage::CopyFrom(const TPage& page)
{
    Clear();
    fBackColor = page.fBackColor;
    fPageType = page.fPageType;
    fItems.reserve(page.fItems.size());
    for (const auto& source : page.fItems) {
        // Creating the item by type, rather than sharing the source pointer, gives each page its
        // own object of the same concrete class.
        auto item = TPageItem::CreateOfType(source->ItemType());
        item->CopyFrom(*source);
        fItems.push_back(std::move(item));
    }
}

void TPage::WriteTo(TWriter& writer) const
{
    WriteColor(writer, fBackColor);
    WriteByteValue(writer, fPageType);
    writer.WriteInteger(qint32(fItems.size()));
    for (const auto& item : fItems)
        item->WriteTo(writer);
}

void TPage::ReadFrom(TReader& reader)
{
    fBackColor = ReadColor(reader);
    fPageType = TPageType(ReadByteValue(reader));
    const int count = ReadListCount(reader);
    // Items already present beyond count are dropped. The rest stay, and the count items read are
    // appended after them.
    if (fItems.size() > size_t(count))
        fItems.resize(size_t(count));
    // A page holds a few items; a count read from damaged bytes reserves no more than that.
    fItems.reserve(fItems.size() + size_t(std::min(count, 8)));
    for (int i = 0; i < count; ++i) {
        // The leading type byte is consumed here to pick the class, so ReadFrom is told not to
        // read it again. An unknown type gives a plain page item, which reads only the common
        // head.
        auto item = TPageItem::CreateOfType(ReadByteValue(reader));
        TPageItem& added = AddItem(std::move(item));
        added.ReadFrom(reader, false);
    }
}

// ---------------------------------------------------------------------------------------------
// TBody

void TBody::Clear()
{
    fCurrentPageIndex = 0;
    fPages.clear();
}

TPage& TBody::Page(int index) const
{
    // An empty body raises here too, so CurrentPage needs at least one page.
    if (index < 0 || index >= PageCount())
        RaiseListIndexError(index);
    return *fPages[size_t(index)];
}

TPage& TBody::CurrentPage() const
{
    return Page(fCurrentPageIndex);
}

TPage& TBody::AddPage(std::unique_ptr<TPage> page)
{
    fPages.push_back(std::move(page));
    return *fPages.back();
}

void TBody::CopyFrom(const TBody& body)
{
    Clear();
    fPages.reserve(body.fPages.size());
    for (const auto& source : body.fPages) {
        auto page = std::make_unique<TPage>();
        page->CopyFrom(*source);
        fPages.push_back(std::move(page));
    }
}

void TBody::WriteTo(TWriter& writer) const
{
    writer.WriteInteger(qint32(fPages.size()));
    for (const auto& page : fPages)
        page->WriteTo(writer);
}

void TBody::ReadFrom(TReader& reader)
{
    const int count = ReadListCount(reader);
    // As in TPage::ReadFrom, pages beyond count are dropped and then count new pages are appended.
    // With 5 pages present and a count of 3, the body ends with 6 pages.
    if (fPages.size() > size_t(count))
        fPages.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        AddPage(std::make_unique<TPage>()).ReadFrom(reader);
}

void TBody::AdoptPages(TBody&& other)
{
    if (fPages.size() > other.fPages.size())
        fPages.resize(other.fPages.size());
    for (auto& page : other.fPages)
        fPages.push_back(std::move(page));
    // The moved-from pointers are null, so the other body's list is emptied rather than left
    // holding null pages.
    other.fPages.clear();
}
