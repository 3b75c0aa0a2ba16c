// The image export's sizes and files, printing to PDF with page breaks, and the toolbar actions
// with their dialogs and remembered settings.
#include "ResultImage.h"
#include "ExamPrinter.h"
#include "OutputDialogs.h"
#include "OutputTestSupport.h"
#include "PollarisError.h"
#include "PollarisRegistry.h"
#include "RenderViewState.h"
#include "ResultActions.h"
#include "ResultExam.h"
#include "ResultSheet.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImageReader>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture for the output actions: dialog hooks record asked suffixes and shown messages, the
// "Interface" registry key is removed, and the small result exam becomes the context's tree.
class ResultImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureOutputApplication();
        ResetOutputDialogs();
        // With the key removed, remembered export settings start from their defaults, which the
        // first export test expects to be 1024 and 80.
        TPollarisRegistry().DeleteKey(QStringLiteral("Interface"));
        fTree = MakeResultExam();
        fContext.Tree = fTree.get();
        // The save dialog answers with fNextFileName, so a test chooses the file by setting that
        // field first; an empty name acts as cancelling.
        OutputDialogs().SaveFileName = [this](QWidget*, const QString& suffix, const QString&) {
            fAskedSuffixes << suffix;
            return fNextFileName;
        };
        OutputDialogs().ShowMessage = [this](QWidget*, const QString& text) { fMessages << text; };
    }
    void TearDown() override { ResetOutputDialogs(); }

    // Answers the coming number dialogs in order: records what each proposes and its bounds,
    // then sets the value and confirms (or closes the dialog for -1).
    void AnswerNumberDialogs(QList<int> values)
    {
        fValues = values;
        fPoll.setInterval(5);
        // Each call reuses the one timer, so earlier handlers are disconnected first; otherwise
        // every tick would run one handler per call.
        QObject::disconnect(&fPoll, nullptr, nullptr, nullptr);
        QObject::connect(&fPoll, &QTimer::timeout, [this] {
            // The action blocks in its modal dialog, whose event loop still fires this timer;
            // between dialogs there is no modal widget and the tick does nothing.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // An answered dialog is hidden at once, so each is seen once.
            if (!dialog || !dialog->isVisible() || fValues.isEmpty())
                return;
            // The spin box and the OK button are found by object name; without those names these
            // pointers are null.
            auto* edit = dialog->findChild<QSpinBox*>(QStringLiteral("cxCurrencyEdit"));
            fProposed << edit->value();
            fBounds << std::pair{edit->minimum(), edit->maximum()};
            fCaptions << dialog->windowTitle();
            const int value = fValues.takeFirst();
            if (value == -1) {
                dialog->reject();
                return;
            }
            // QSpinBox::setValue clamps to the bounds, so 9000 becomes the maximum 4096.
            edit->setValue(value);
            dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        });
        fPoll.start();
    }

    // Never stopped once started; with fValues empty it ticks every 5 ms doing nothing.
    QTimer fPoll;
    QList<int> fValues;
    QTemporaryDir fDir;
    std::unique_ptr<TExamTreeBase> fTree;
    TResultActionContext fContext;
    QString fNextFileName;
    QStringList fAskedSuffixes;
    QStringList fMessages;
    QList<int> fProposed;
    QList<std::pair<int, int>> fBounds;
    QStringList fCaptions;
};

} // namespace

// Four files, two formats by two widths; the height must be the rounded result height measured for
// a rectangle of the chosen width and zero height.
TEST_F(ResultImageTest, ImagesAreTheChosenWidthAndTheMeasuredHeight)
{
    for (const bool isPNG : {true, false}) {
        for (const int width : {512, 1300}) {
            const QString base = fDir.filePath(QStringLiteral("sheet-%1").arg(width));
            const QString written = ExportResultImage(base, *fTree, width, isPNG, 80, 0, {});
            EXPECT_EQ(written, base + (isPNG ? QStringLiteral(".png") : QStringLiteral(".jpg")));
            QImageReader reader(written);
            // Qt names the JPG format "jpeg", not "jpg".
            EXPECT_EQ(reader.format(), isPNG ? QByteArray("png") : QByteArray("jpeg"));
            const QImage image = reader.read();
            EXPECT_EQ(image.width(), width);
            EXPECT_EQ(image.height(), qRound(GetResultHeight(nullptr, QRectF(0, 0, width, 0),
                                                             *fTree, 0, ScreenScaleFactor())));
        }
    }
}

// "result.png" becomes "result.png.png": the extension is added without checking the name.
TEST_F(ResultImageTest, ExtensionIsAlwaysAppended)
{
    const QString written =
        ExportResultImage(fDir.filePath(QStringLiteral("result.png")), *fTree, 600, true, 0, 0, {});
    EXPECT_TRUE(written.endsWith(QStringLiteral("result.png.png")));
    EXPECT_TRUE(QFile::exists(written));
}

// The returned page count must be above one and equal to the number of page objects in the written
// PDF.
TEST_F(ResultImageTest, LongExamPrintsToAPdfOfSeveralPages)
{
    auto large = MakeLargeResultExam(10, 50);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString fileName = fDir.filePath(QStringLiteral("sheet.pdf"));
    printer.setOutputFileName(fileName);
    const int pages = TExamPrinter::PaintResultOnThePrinter(printer, *large, 0, 1024, {});
    EXPECT_GT(pages, 1);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // A newline, carriage return or space after "/Type /Page" leaves out "/Type /Pages", the page
    // tree node.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
              pages);
}

// With the chooser confirmed but no output file, exactly one message appears; when the chooser
// sets an output file, that file is written and no message is added.
TEST_F(ResultImageTest, PrintActionWithoutPrintersSaysSoUnlessAFileIsChosen)
{
    if (TExamPrinter::PrintersInstalled())
        GTEST_SKIP() << "this machine has a printer";
    OutputDialogs().ChoosePrinter = [](QWidget*, QPrinter&) { return true; };
    ActionPrintExecute(fContext);
    EXPECT_EQ(fMessages, QStringList{QStringLiteral("No printers are installed.")});

    const QString fileName = fDir.filePath(QStringLiteral("chosen.pdf"));
    OutputDialogs().ChoosePrinter = [&](QWidget*, QPrinter& printer) {
        printer.setOutputFileName(fileName);
        return true;
    };
    ActionPrintExecute(fContext);
    EXPECT_EQ(fMessages.size(), 1);
    EXPECT_TRUE(QFile::exists(fileName));
}

TEST_F(ResultImageTest, ImageActionsProposeTheLastConfirmedValuesWithinTheirBounds)
{
    // First export ever: 1024 and 80 proposed.
    fNextFileName = fDir.filePath(QStringLiteral("first"));
    // JPG asks for the width and then the quality, so 800 is the width and 55 the quality.
    AnswerNumberDialogs({800, 55});
    ActionResultJPGExecute(fContext);
    EXPECT_EQ(fProposed, (QList<int>{1024, 80}));
    EXPECT_EQ(fBounds, (QList<std::pair<int, int>>{{512, 4096}, {0, 100}}));
    EXPECT_EQ(fCaptions,
              (QStringList{QStringLiteral("Select the width of the images to be exported"),
                           QStringLiteral("Select the quality for JPG format")}));
    EXPECT_EQ(QImage(fNextFileName + QStringLiteral(".jpg")).width(), 800);

    // PNG: only the width dialog, the quality stays; a value outside the bounds is clamped.
    fProposed.clear();
    fNextFileName = fDir.filePath(QStringLiteral("second"));
    // 800 is proposed because the JPG export confirmed it, so PNG and JPG share the remembered
    // width.
    AnswerNumberDialogs({9000});
    ActionResultPNGExecute(fContext);
    EXPECT_EQ(fProposed, QList<int>{800});
    EXPECT_EQ(QImage(fNextFileName + QStringLiteral(".png")).width(), 4096);
    EXPECT_EQ(TPollarisRegistry().ExportedResultImagesQuality(), 55);

    // Cancelling the file dialog keeps the width confirmed before it; cancelling the width
    // dialog writes nothing.
    fProposed.clear();
    fNextFileName.clear();
    AnswerNumberDialogs({700});
    ActionResultPNGExecute(fContext);
    EXPECT_EQ(TPollarisRegistry().ExportedResultImagesWidth(), 700);
    AnswerNumberDialogs({-1});
    ActionResultPNGExecute(fContext);
    // 700 is proposed second because the width was saved even though the file dialog was
    // cancelled.
    EXPECT_EQ(fProposed, (QList<int>{4096, 700}));
    EXPECT_EQ(TPollarisRegistry().ExportedResultImagesWidth(), 700);
}

TEST_F(ResultImageTest, TextActionsAskForTheirFileTypeAndReportWriteErrors)
{
    // All three exports go through the same save hook, so fAskedSuffixes shows the order json,
    // xml, html.
    fNextFileName = fDir.filePath(QStringLiteral("r.json"));
    ActionResultJSONExecute(fContext);
    fNextFileName = fDir.filePath(QStringLiteral("r.xml"));
    ActionResultXMLExecute(fContext);
    fNextFileName = fDir.filePath(QStringLiteral("r.html"));
    ActionResultToHTMLExecute(fContext);
    EXPECT_EQ(fAskedSuffixes, (QStringList{"json", "xml", "html"}));
    for (const char* name : {"r.json", "r.xml", "r.html"})
        EXPECT_TRUE(QFile::exists(fDir.filePath(QLatin1String(name)))) << name;
    EXPECT_TRUE(fMessages.isEmpty());

    // A folder where the file should go: the JSON and HTML exports say so, XML raises.
    fNextFileName = fDir.path();
    ActionResultJSONExecute(fContext);
    ActionResultToHTMLExecute(fContext);
    // Asserted so that fMessages[0] and fMessages[1] are not read when fewer messages came.
    ASSERT_EQ(fMessages.size(), 2);
    EXPECT_TRUE(fMessages[0].startsWith(QStringLiteral("JSON saving error: ")));
    // The HTML message is in Russian and the JSON one in English, so each prefix is checked as it
    // stands.
    EXPECT_TRUE(fMessages[1].startsWith(QStringLiteral("Ошибка сохранения HTML: ")));
    EXPECT_THROW(ActionResultXMLExecute(fContext), EPollarisError);

    // Cancelled: nothing at all.
    fNextFileName.clear();
    ActionResultJSONExecute(fContext);
    // The cancelled JSON export added no message.
    EXPECT_EQ(fMessages.size(), 2);
}
