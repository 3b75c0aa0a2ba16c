#pragma once

#include <QObject>
#include <functional>

class QWidget;
class TCardFinish;
class TCardViewQuestion;
class TExamDocument;
class TExamTreeBase;
class TFMXForm;

// The result sheet of the stored exam (card 6) and a question opened from it (card 7): the
// page renderer draws the scored exam tree; the sheet's toolbar prints and exports it; a click
// on a question of the sheet opens it, and its back button returns to the sheet.
class TResultView : public QObject
{
    Q_OBJECT

public:
    struct TParts
    {
        TExamTreeBase& ExamTree;
        TFMXForm& PageRenderer;
        TFMXForm& HeaderRenderer;
        TFMXForm& FooterRenderer;
        TCardFinish& CardFinish;
        TCardViewQuestion& CardViewQuestion;
        // Shows the card of the given index.
        std::function<void(int card)> ShowCard;
        // The parent of the print and file dialogs.
        QWidget* Window = nullptr;
    };
    explicit TResultView(TParts parts);

    // Whether the sheet may be shown: only with the network up; the examinee is told otherwise.
    static bool CanShow();
    // The sheet of the exam tree, which holds the answers, keys and result header.
    void Show();
    // The toolbar's action of the given index (print, PNG, JPG, XML, JSON, HTML).
    void Execute(int index);

private:
    // The sheet's panel follows the sheet's height at its width.
    void Resize();
    void ShowDocument(TExamDocument* document);

    TParts p;
};
