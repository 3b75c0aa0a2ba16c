/*
 * Steps through the exam's advert pages on one card. The renderer's next-advert callback and the
 * card's two arrow signals all call Show with the stored index moved by one. Show paints the
 * page's first item through the shared renderer, embeds that renderer in the card's page panel,
 * and emits Seen once the index passes the last page.
 */
#include "AdvertView.h"
#include "ErrorHandler.h"
#include "ExamCards.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "PageItems.h"
#include "PollarisError.h"
#include "QuestionPanels.h"

TAdvertView::TAdvertView(TExamTreeBase& exam, TFMXForm& renderer, TCardAdvert& card)
    : fExam(exam), fRenderer(renderer), fCard(card)
{
    // Each handler is wrapped in Guarded, so an error from Show, such as the throw for a page
    // without items, is shown in a message box instead of leaving the slot.
    fRenderer.SetOnNextAdvert(Guarded<TFMXForm*>([this](TFMXForm*) { Show(fIndex + 1); }));
    connect(&fCard, &TCardAdvert::NextClicked, this, Guarded([this] { Show(fIndex + 1); }));
    connect(&fCard, &TCardAdvert::PrevClicked, this, Guarded([this] { Show(fIndex - 1); }));
}

void TAdvertView::Show(int index)
{
    // Going back from the first page leaves fIndex at 0 and redraws nothing.
    if (index < 0)
        return;
    // Stored before the range check, so after Seen a Redraw asks for the same past-the-end index
    // and emits Seen again.
    fIndex = index;
    TBody& adverts = fExam.ExamAdvert();
    if (index >= adverts.PageCount()) {
        emit Seen();
        return;
    }
    TPage& page = *adverts.Pages()[size_t(index)];
    if (page.Items().empty())
        throw EListError(QStringLiteral("List index out of bounds (0)"));
    // Only the page's first item is painted; any further items on the page are not shown.
    fRenderer.SetPaintObject(page.Items().front().get());
    fRenderer.SetFormPaintType(fptViewAdvert);
    EmbedRenderer(fRenderer, fCard.PagePanel());
    fCard.FocusNext();
}
