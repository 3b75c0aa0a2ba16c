/*
 * Builds the window that draws one question. A vertical layout stacks a fixed-height header panel,
 * a stretching page panel and a fixed-height footer panel, and each panel is filled by its own
 * TFMXForm embedded into it. The header and footer show the document's colon text items. The page
 * renderer shows either the answer panel or the question's pages. Escape pressed in the page
 * renderer closes the window.
 */
#include "QuestionViewer.h"

#include "CursorService.h"
#include "ExamNodes.h"
#include "FMXEmbedding.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int ColonHeight = 64;

void ShowColon(TFMXForm& renderer, QWidget& panel, TColon& colon)
{
    // A colon whose text trims to nothing hides its panel, so the layout gives that height to the
    // page area.
    panel.setVisible(!TrimText(colon.TextItem().Text()).isEmpty());
    renderer.SetPaintObject(&colon.TextItem());
    renderer.SetFormPaintType(fptTextItem);
    EmbedFMXFormInVcl(renderer, panel, false, TWinCursorService::NormalCursor, false);
}

} // namespace

TQuestionViewer::TQuestionViewer(TExamDocument& document, bool answerMode, int choosePage,
                                 qint32 language)
    : fHeaderPanel(new QWidget(this)), fPagePanel(new QWidget(this)),
      fFooterPanel(new QWidget(this)), fHeaderRenderer(new TFMXForm(this)),
      fPageRenderer(new TFMXForm(this)), fFooterRenderer(new TFMXForm(this))
{
    setWindowTitle(document.Name());
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fHeaderPanel->setFixedHeight(ColonHeight);
    fFooterPanel->setFixedHeight(ColonHeight);
    layout->addWidget(fHeaderPanel);
    layout->addWidget(fPagePanel, 1);
    layout->addWidget(fFooterPanel);

    ShowColon(*fHeaderRenderer, *fHeaderPanel, document.Header());
    ShowColon(*fFooterRenderer, *fFooterPanel, document.Footer());
    for (TFMXForm* renderer : {fHeaderRenderer, fPageRenderer, fFooterRenderer})
        renderer->SetLanguageIndex(language);
    if (answerMode) {
        fPageRenderer->SetPaintObject(&document);
        // Ready() chooses between the editable and the view-only answer paint type.
        fPageRenderer->SetFormPaintType(document.Ready() ? fptDocumentAnswerEditMode
                                                         : fptDocumentAnswerViewMode);
    } else {
        ShowPage(document, choosePage);
    }
    EmbedFMXFormInVcl(*fPageRenderer, *fPagePanel, false, TWinCursorService::NormalCursor, false);
    fPageRenderer->SetOnCallBackKeyEvent(
        [this](TFMXForm*, int& key, QChar&, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Escape)
                close();
        });
}

void TQuestionViewer::ShowPage(TExamDocument& document, int choosePage)
{
    // An out-of-range page, such as 0 or one past the count, falls back to ShowQuestionPages.
    if (choosePage > 0 && choosePage <= document.Body().PageCount())
        fPageRenderer->ShowChosenPage(document, choosePage);
    else
        fPageRenderer->ShowQuestionPages(document);
}
