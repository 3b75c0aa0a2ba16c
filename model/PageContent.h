#pragma once

#include "PageItems.h"

#include <memory>
#include <vector>

class TExamJson;

enum TColonType : quint8
{
    ctHeader,
    ctFooter
};
enum TPageType : quint8
{
    ptSingleText,
    ptSingleImage,
    ptSingleAudio,
    ptSingleVideo,
    ptSingleFile,
    ptComplex
};

// A question's header or footer line.
class TColon
{
public:
    TColon();

    void Clear();
    void CopyFrom(const TColon& colon);
    void WriteTo(TWriter& writer) const;
    void ReadFrom(TReader& reader);

    TColonType ColonType() const { return fColonType; }
    void SetColonType(TColonType type) { fColonType = type; }
    TTextItem& TextItem() { return *fTextItem; }
    const TTextItem& TextItem() const { return *fTextItem; }

private:
    friend class TExamJson;
    TColonType fColonType = ctHeader;
    std::unique_ptr<TTextItem> fTextItem = std::make_unique<TTextItem>();
};

// One page: a background colour and items in drawing order.
class TPage
{
public:
    void Clear();
    void CopyFrom(const TPage& page);
    void WriteTo(TWriter& writer) const;
    void ReadFrom(TReader& reader);

    TAlphaColor BackColor() const { return fBackColor; }
    TPageType PageType() const { return fPageType; }
    void SetBackColor(TAlphaColor color) { fBackColor = color; }
    void SetPageType(TPageType type) { fPageType = type; }

    const std::vector<std::unique_ptr<TPageItem>>& Items() const { return fItems; }
    int ItemCount() const { return int(fItems.size()); }
    TPageItem& Item(int index) const { return *fItems.at(size_t(index)); }
    TPageItem& AddItem(std::unique_ptr<TPageItem> item);

private:
    friend class TExamJson;
    TAlphaColor fBackColor = 0xFFFFFFFF;
    TPageType fPageType = ptSingleText;
    std::vector<std::unique_ptr<TPageItem>> fItems;
};

// A sequence of pages: a question's body or the exam's advert.
class TBody
{
public:
    void Clear();
    void CopyFrom(const TBody& body);
    void WriteTo(TWriter& writer) const;
    void ReadFrom(TReader& reader);

    int CurrentPageIndex() const { return fCurrentPageIndex; }
    void SetCurrentPageIndex(int index) { fCurrentPageIndex = index; }
    // The page at CurrentPageIndex; an index outside the pages raises EListError.
    TPage& CurrentPage() const;

    const std::vector<std::unique_ptr<TPage>>& Pages() const { return fPages; }
    int PageCount() const { return int(fPages.size()); }
    TPage& Page(int index) const;
    TPage& AddPage(std::unique_ptr<TPage> page);
    // Appends the pages of a body read elsewhere, as reading them here would: the pages beyond
    // the count of the other body go first.
    void AdoptPages(TBody&& other);

private:
    friend class TExamJson;
    int fCurrentPageIndex = 0;
    std::vector<std::unique_ptr<TPage>> fPages;
};

// Reads the item or page count of a list record; a negative count is a damaged record.
int ReadListCount(TReader& reader);
