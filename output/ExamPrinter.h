#pragma once

#include <QString>

class QPrinter;
class QWidget;
class TExamTreeBase;
struct TRenderViewState;

// Printing the result sheet.
class TExamPrinter
{
public:
    static inline const QString NoPrintersText = QStringLiteral("No printers are installed.");

    // The paged sheet on printer: laid out for a form formWidth wide, scaled to the page's width,
    // with a new page wherever a row would pass the page's bottom. Works for a PDF printer too.
    // Returns the number of pages; a printer that cannot begin prints nothing and returns 0.
    // pointer is the view state of the form that shows the sheet: a column under its pointer
    // is printed as the screen shows it.
    static int PaintResultOnThePrinter(QPrinter& printer, TExamTreeBase& tree, qint32 language,
                                       qreal formWidth, const TRenderViewState& pointer);

    // The print action: the system's print dialog, then the sheet on the chosen printer. Without
    // an installed printer (and no file chosen as output) the message above is shown instead.
    static void PrintResult(QWidget* parent, TExamTreeBase& tree, qint32 language, qreal formWidth,
                            const TRenderViewState& pointer);

    static bool PrintersInstalled();
};
