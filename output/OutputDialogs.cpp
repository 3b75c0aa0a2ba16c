/*
 * Holds one process-wide TOutputDialogs whose members start as the system's print, save-file and
 * message dialogs; tests may replace members, and ResetOutputDialogs restores the system ones. The
 * width and quality questions share AskNumber, a modal spin box with an OK button that returns the
 * entered number, or -1 when the dialog is closed without OK.
 */
#include "OutputDialogs.h"

#include "TranslateTable.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Text table entries of the two dialogs' captions.
constexpr qint32 WidthCaptionEntry = 50;
constexpr qint32 QualityCaptionEntry = 51;

// Builds a fresh set of system dialogs; it runs once for the static in OutputDialogs and again on
// each reset.
TOutputDialogs SystemDialogs()
{
    TOutputDialogs dialogs;
    dialogs.ChoosePrinter = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.SaveFileName = [](QWidget* parent, const QString& defaultSuffix,
                              const QString& filter) {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(defaultSuffix);
        if (!filter.isEmpty())
            dialog.setNameFilter(filter);
        // Cancelling, or accepting with no file selected, yields an empty name, which every caller
        // treats as a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    dialogs.ShowMessage = [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, QString(), text);
    };
    return dialogs;
}

// The number dialog both image dialogs are: an edit with its bounds and an OK button.
int AskNumber(qint32 captionEntry, int minimum, int maximum, const QString& suffix, int current)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("FormSelectResultImage"));
    dialog.setWindowTitle(Translate(captionEntry));
    dialog.setFont(QFont(QStringLiteral("Segoe UI")));
    auto* layout = new QHBoxLayout(&dialog);
    auto* edit = new QSpinBox(&dialog);
    edit->setObjectName(QStringLiteral("cxCurrencyEdit"));
    edit->setRange(minimum, maximum);
    edit->setGroupSeparatorShown(true);
    edit->setSuffix(suffix);
    edit->setValue(current);
    edit->setMinimumWidth(302);
    auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(edit);
    layout->addWidget(ok, 1);
    dialog.resize(447, 39);
    // Closing the dialog any way other than OK answers -1, which lies outside both callers' ranges
    // (512 to 4096 and 0 to 100).
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // interpretText commits a number still being typed, so the value returned is the one the edit
    // shows.
    edit->interpretText();
    return edit->value();
}

} // namespace

TOutputDialogs& OutputDialogs()
{
    // Built on the first call, then shared, so a member replaced here affects every later caller
    // until ResetOutputDialogs.
    static TOutputDialogs dialogs = SystemDialogs();
    return dialogs;
}

void ResetOutputDialogs()
{
    OutputDialogs() = SystemDialogs();
}

int TFormSelectResultImage::GetWidth(int currentWidth)
{
    return AskNumber(WidthCaptionEntry, 512, 4096, QStringLiteral(" pixel"), currentWidth);
}

int TFormSelectResultImageQuality::GetQuality(int currentQuality)
{
    return AskNumber(QualityCaptionEntry, 0, 100, QStringLiteral(" %"), currentQuality);
}
