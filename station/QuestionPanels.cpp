/*
 * Helpers that give a renderer its content and paint type and then embed it in a card's panel;
 * embedding always comes after the renderer is set up.
 */
#include "QuestionPanels.h"
#include "ExamNodes.h"
#include "FMXEmbedding.h"
#include "FMXForm.h"
#include "PageItems.h"
#include "VeltranoUtils.h"

void EmbedRenderer(TFMXForm& renderer, QWidget& panel)
{
    // Not mobile, the default cursor, not the organizer's mode.
    constexpr int DefaultCursor = 6;
    EmbedFMXFormInVcl(renderer, panel, false, DefaultCursor, false);
}

bool DrawTextItem(TFMXForm& renderer, TTextItem& item, QWidget& panel)
{
    // Empty text, or text of control characters only, leaves the renderer untouched, and the
    // caller hides the panel.
    if (TVeltranoUtils::TrimControls(item.Text()).isEmpty())
        return false;
    renderer.SetPaintObject(&item);
    renderer.SetFormPaintType(fptTextItem);
    EmbedRenderer(renderer, panel);
    return true;
}

void DrawQuestionPages(TFMXForm& renderer, TExamDocument& doc, QWidget& panel)
{
    renderer.ShowQuestionPages(doc);
    EmbedRenderer(renderer, panel);
}
