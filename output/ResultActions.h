#pragma once

#include "RenderViewState.h"

#include <QtGlobal>

class QWidget;
class TExamTreeBase;

// The six actions of the result card's toolbar, in the toolbar's order. Each takes the scored
// exam (its ResultHeader filled), the interface language and the window that owns the dialogs.
// formWidth is the width of the form that shows the sheet: the printout is laid out like it.
//
// Failures of printing, the image exports and the XML export leave the action as EPollarisError
// for the program's error handler; the JSON and HTML exports show their own message.
struct TResultActionContext
{
    TExamTreeBase* Tree = nullptr;
    qint32 Language = 0;
    QWidget* Parent = nullptr;
    qreal FormWidth = 1024;
    // The view state of that form: a column under its pointer is drawn as on screen.
    TRenderViewState Pointer;
};

void ActionPrintExecute(const TResultActionContext& context);
void ActionResultPNGExecute(const TResultActionContext& context);
void ActionResultJPGExecute(const TResultActionContext& context);
void ActionResultXMLExecute(const TResultActionContext& context);
void ActionResultJSONExecute(const TResultActionContext& context);
void ActionResultToHTMLExecute(const TResultActionContext& context);

// The image export: the width dialog (and for JPG the quality dialog) proposing the values
// confirmed last, which are remembered at once; then the save dialog and the image.
void SaveResultImage(const TResultActionContext& context, bool isPNG);
