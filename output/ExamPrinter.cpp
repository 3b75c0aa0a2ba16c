/*
 * Prints the result sheet. PrintResult asks for a printer through OutputDialogs and stops when
 * there is neither an installed printer nor an output file. PaintResultOnThePrinter then paints
 * the sheet with PaintResultSheet, scaled from the form's width to the page's, and starts a new
 * page whenever the painter's callback asks for one.
 */
#include "ExamPrinter.h"

#include "ExamTree.h"
#include "OutputDialogs.h"
#include "RenderViewState.h"
#include "ResultSheet.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

Q_LOGGING_CATEGORY(lcPrinter, "pollaris.output.printer")

int TExamPrinter::PaintResultOnThePrinter(QPrinter& printer, TExamTreeBase& tree, qint32 language,
                                          qreal formWidth, const TRenderViewState& pointer)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        qCWarning(lcPrinter) << "the print job could not begin";
        return 0;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The form's layout is scaled to the page's width. A form 1024 wide on a page 4800 pixels wide
    // gives coef 4.6875 on both axes; a width of zero or less keeps the scale at 1.
    const qreal coef = formWidth > 0 ? page.width() / formWidth : 1.0;
    // Counting starts at 1 because the first page is open once begin succeeds; each newPage from
    // the callback adds one.
    int pages = 1;
    // The printed sheet has its own pointer state: what the screen's pointer found stays.
    TRenderViewState state;
    state.ResultPointer = pointer.ResultPointer;
    state.ResultPressed = pointer.ResultPressed;
    PaintResultSheet(painter, QRectF(0, 0, page.width(), page.height()), {coef, coef}, tree,
                     language, state, [&] {
                         printer.newPage();
                         ++pages;
                     });
    painter.end();
    return pages;
}

bool TExamPrinter::PrintersInstalled()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

void TExamPrinter::PrintResult(QWidget* parent, TExamTreeBase& tree, qint32 language,
                               qreal formWidth, const TRenderViewState& pointer)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!OutputDialogs().ChoosePrinter(parent, printer))
        return;
    // An output file, such as a PDF, needs no installed printer, so the check applies only when no
    // file name was chosen.
    if (printer.outputFileName().isEmpty() && !PrintersInstalled()) {
        OutputDialogs().ShowMessage(parent, NoPrintersText);
        return;
    }
    PaintResultOnThePrinter(printer, tree, language, formWidth, pointer);
}
