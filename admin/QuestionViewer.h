#pragma once

#include "FMXForm.h"

#include <QWidget>

class TExamDocument;

// One question as the exam card shows it: header, page area and footer, each drawn by its own
// renderer form. The page area shows the question's page (or its page selector, or the page
// chosen with choosePage) or, in answer mode, its answer panel.
class TQuestionViewer : public QWidget
{
public:
    // choosePage: 1-based page shown as if chosen in the selector; 0 shows the selector of a
    // question with several pages. language: that of the page selector's prompt (0 to 3).
    TQuestionViewer(TExamDocument& document, bool answerMode, int choosePage, qint32 language);

private:
    void ShowPage(TExamDocument& document, int choosePage);

    QWidget* fHeaderPanel;
    QWidget* fPagePanel;
    QWidget* fFooterPanel;
    TFMXForm* fHeaderRenderer;
    TFMXForm* fPageRenderer;
    TFMXForm* fFooterRenderer;
};
