/*
 * Implements the result card's toolbar actions on a TResultActionContext: each asks its questions
 * through OutputDialogs and returns quietly when one is cancelled. The image exports ask for the
 * width, then for JPG the quality, and store each confirmed value in the registry before the save
 * dialog, so a later cancel still keeps it. XML lets its errors pass to the caller, while JSON and
 * HTML catch EPollarisError, log its explained form and show its message.
 */
#include "ResultActions.h"

#include "ExamPrinter.h"
#include "ExamTree.h"
#include "OutputDialogs.h"
#include "PollarisError.h"
#include "PollarisRegistry.h"
#include "ResultHtml.h"
#include "ResultImage.h"
#include "ResultJson.h"
#include "ResultXml.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcResultActions, "pollaris.output.actions")

void ActionPrintExecute(const TResultActionContext& context)
{
    TExamPrinter::PrintResult(context.Parent, *context.Tree, context.Language, context.FormWidth,
                              context.Pointer);
}

void SaveResultImage(const TResultActionContext& context, bool isPNG)
{
    TPollarisRegistry registry;
    // The registry's last width is proposed; -1 means the dialog was closed without OK, and then
    // nothing is stored or written.
    const int width = TFormSelectResultImage::GetWidth(registry.ExportedResultImagesWidth());
    if (width == -1)
        return;
    registry.SetExportedResultImagesWidth(width);
    // PNG skips the quality dialog; the stored quality is still passed on unchanged.
    int quality = registry.ExportedResultImagesQuality();
    if (!isPNG) {
        quality = TFormSelectResultImageQuality::GetQuality(quality);
        if (quality == -1)
            return;
        registry.SetExportedResultImagesQuality(quality);
    }
    // With an empty suffix and filter, any file name is accepted as typed.
    const QString fileName = OutputDialogs().SaveFileName(context.Parent, {}, {});
    if (fileName.isEmpty())
        return;
    ExportResultImage(fileName, *context.Tree, width, isPNG, quality, context.Language,
                      context.Pointer);
}

void ActionResultPNGExecute(const TResultActionContext& context)
{
    SaveResultImage(context, true);
}

void ActionResultJPGExecute(const TResultActionContext& context)
{
    SaveResultImage(context, false);
}

void ActionResultXMLExecute(const TResultActionContext& context)
{
    const QString fileName = OutputDialogs().SaveFileName(context.Parent, QStringLiteral("xml"),
                                                          QStringLiteral("XML files (*.xml)"));
    if (!fileName.isEmpty())
        WriteResultXML(fileName, *context.Tree);
}

void ActionResultJSONExecute(const TResultActionContext& context)
{
    const QString fileName = OutputDialogs().SaveFileName(context.Parent, QStringLiteral("json"),
                                                          QStringLiteral("JSON files (*.json)"));
    if (fileName.isEmpty())
        return;
    // Only EPollarisError is caught here; any other exception leaves the action.
    try {
        WriteResultJSON(fileName, *context.Tree);
    } catch (const EPollarisError& e) {
        qCWarning(lcResultActions) << "JSON export failed:" << e.Explained();
        OutputDialogs().ShowMessage(context.Parent,
                                    QStringLiteral("JSON saving error: ") + e.message());
    }
}

void ActionResultToHTMLExecute(const TResultActionContext& context)
{
    const QString fileName = OutputDialogs().SaveFileName(context.Parent, QStringLiteral("html"),
                                                          QStringLiteral("HTML files (*.html)"));
    if (fileName.isEmpty())
        return;
    try {
        // The sheet's header comes from the tree's ResultHeader, which the scored exam must
        // already have filled.
        WriteResultHTML(fileName, *context.Tree, context.Tree->ResultHeader(), context.Language);
    } catch (const EPollarisError& e) {
        qCWarning(lcResultActions) << "HTML export failed:" << e.Explained();
        OutputDialogs().ShowMessage(context.Parent,
                                    QStringLiteral("Ошибка сохранения HTML: ") + e.message());
    }
}
