#pragma once

class QWidget;
class TExamDocument;
class TFMXForm;
class TTextItem;

// How the cards show a question: each part drawn by a renderer embedded in the card's panel.

// The renderer fills panel, drawing what it was given.
void EmbedRenderer(TFMXForm& renderer, QWidget& panel);
// A question's header or footer, drawn into panel when its text is not blank; answers whether
// it was (the card hides the panel otherwise).
bool DrawTextItem(TFMXForm& renderer, TTextItem& item, QWidget& panel);
// A question's pages, with their selector when there are several.
void DrawQuestionPages(TFMXForm& renderer, TExamDocument& doc, QWidget& panel);
