/*
 * Builds the test exam project and drives the station's widgets with synthetic input. MakeProject
 * fills a tree with two subjects of choice questions, image or text pages, advert pages and two
 * exam parameters. The key and mouse helpers send events straight to a widget.
 * AnswerParametersDialog sets up a polling timer before the finish, so that it can fill in and
 * close the modal parameters dialog once that shows.
 */
#include "ExamRunFixture.h"
#include "ExamNodes.h"
#include "FormGetExamProperties.h"
#include "PageItems.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <memory>

namespace {

// Each image page gets a 64×48 picture of one colour, encoded to PNG in memory.
QByteArray Png(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A GUID whose first byte is not 0, which a compact-answer list would read as its end.
TGUID ListSafeGuid()
{
    TGUID guid;
    do
        guid = TGUID::NewGUID();
    while ((guid.D1 & 0xFF) == 0);
    return guid;
}

void AddImagePage(TBody& body, QColor colour)
{
    auto& page = body.AddPage(std::make_unique<TPage>());
    auto image = std::make_unique<TImageItem>();
    image->SetContent(Png(colour));
    image->SetBounds({0, 0, 64, 48});
    page.AddItem(std::move(image));
}

} // namespace

void SendControlKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(widget, &press);
    // Unlike SendKey, the events this key leads to are processed here, so a test can check the
    // zoom or contrast right after the call.
    QApplication::processEvents();
}

void KeepScreenshot(const QImage& image, const QString& name)
{
    EXPECT_FALSE(image.isNull());
    const QString folder = qEnvironmentVariable("POLLARIS_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(name + ".png")));
    }
}

std::unique_ptr<TExamTreeBase> MakeProject(int firstSubject, int secondSubject, int adverts)
{
    auto tree = std::make_unique<TExamTreeBase>(true);
    tree->SetName(QStringLiteral("Mathematics"));
    // The number runs on across both subjects, so the key letters continue into the second one:
    // with the defaults, Geometry's first question is number 3 and gets the key "   D ".
    int number = 0;
    for (const auto& [name, count] : {std::pair{QStringLiteral("Algebra"), firstSubject},
                                      {QStringLiteral("Geometry"), secondSubject}}) {
        auto& subject = tree->AddNew<TExamContainer>();
        subject.SetName(name);
        subject.SetGUID(ListSafeGuid());
        for (int i = 0; i < count; ++i, ++number) {
            auto& doc = subject.AddNew<TExamDocument>();
            doc.SetGUID(ListSafeGuid());
            doc.SetName(QString::number(number + 1));
            doc.SetQuestionType(qtChoice);
            doc.SetAnswerType(atAlphabet);
            doc.SetDescriptionForm(dfHorizontal);
            // Five blanks with one letter at number % 5. For example, number 1 gives " B   ", and
            // number 5 wraps back to "A    ".
            QString key(5, u' ');
            key[number % 5] = QChar(u'A' + number % 5);
            doc.SetKey(key);
            // Only a subject's first question has a real header; the others get whitespace only,
            // which the tests expect to hide the header panel.
            if (i == 0)
                doc.Header().TextItem().SetText(QStringLiteral("Read the question carefully"));
            else
                doc.Header().TextItem().SetText(QStringLiteral("  \t "));
            // The second question of each subject gets a text page and the others a picture, so
            // the tests can tell the two page kinds apart.
            if (i == 1) {
                auto& page = doc.Body().AddPage(std::make_unique<TPage>());
                auto text = std::make_unique<TTextItem>();
                text->SetText(QStringLiteral("Which is the largest? A) 1 B) 2 C) 3"));
                page.AddItem(std::move(text));
            } else {
                AddImagePage(doc.Body(), QColor(40 * i, 120, 200));
            }
        }
    }
    for (int i = 0; i < adverts; ++i)
        AddImagePage(tree->ExamAdvert(), QColor(200, 40 * i, 40));
    tree->ExamProperties().Add(QStringLiteral("Variant")).Strings()
        << QStringLiteral("I") << QStringLiteral("II");
    tree->ExamProperties().Add(QStringLiteral("Language")).Strings()
        << QStringLiteral("English") << QStringLiteral("Russian");
    return tree;
}

void SendKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

void SendClick(QWidget& widget, QPointF point)
{
    const QPointF global = widget.mapToGlobal(point);
    // Press and release go to the same point, with the global position mapped from the widget.
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// Answers the next exam-parameters dialog with the given indexes (-1: nothing chosen), or
// cancels it.
void AnswerParametersDialog(QList<int> indexes, bool ok, int delay, std::function<void()> beforeClose)
{
    // The timer lives on the heap and removes itself with deleteLater once it has acted; until
    // then it checks every 5 ms for the dialog.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The elapsed timer is shared through a pointer, so every tick sees the moment the dialog was
    // first seen, and the delay counts from then.
    auto shown = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, [timer, indexes, ok, delay, beforeClose, shown] {
        auto* dialog = qobject_cast<TFormGetExamProperties*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!shown->isValid())
            shown->start();
        if (shown->elapsed() < delay)
            return;
        timer->stop();
        timer->deleteLater();
        const auto combos = dialog->findChildren<QComboBox*>();
        // An index goes to the combo named ComboProperty plus its position; indexes beyond the
        // number of combos are ignored.
        for (int i = 0; i < indexes.size() && i < combos.size(); ++i)
            dialog->findChild<QComboBox*>(QStringLiteral("ComboProperty%1").arg(i))
                ->setCurrentIndex(indexes[i]);
        if (beforeClose)
            beforeClose();
        // The dialog is closed by its OK button when ok is true and by Cancel otherwise.
        dialog->findChild<QAbstractButton*>(ok ? "ButtonOk" : "ButtonCancel")->click();
    });
    timer->start();
}
