/*
 * Test helpers for the render tests: they build a one-question exam tree, encode solid-colour PNG
 * bytes, grab a form's painted pixels, send synthetic mouse events and find where a colour lies in
 * an image. Press, Move and Release all go through one local Send that also supplies the global
 * position, and Click is a Press followed by a Release at the same point.
 */
#include "RenderFixtures.h"
#include "TestApplication.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>

void EnsureApplication()
{
    EnsureTestApplication(true);
}

QByteArray PngContent(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes through the pointer into bytes, and it must be opened for writing before
    // save can put anything there.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TAnswerExam MakeAnswerExam(TQuestionType type, TAnswerType answerType, TDescriptionForm form,
                           int blocks, int variants)
{
    TAnswerExam exam;
    exam.Tree = std::make_unique<TExamTreeBase>(true);
    auto& subject = exam.Tree->AddNew<TExamContainer>();
    auto& document = subject.AddNew<TExamDocument>();
    // Only the first symbol is used below: '0' for digit answers, 'A' otherwise.
    const QString symbols =
        answerType == atDigit ? QStringLiteral("0123456789.") : QStringLiteral("ABCDEFGHIJK");
    TDocumentRecord record;
    record.QuestionType = type;
    record.AnswerType = answerType;
    record.DescriptionForm = form;
    // The casts keep only the low 8 bits, so counts must stay within 0..255.
    record.NumberOfVariants = quint8(variants);
    record.NumberOfBloks = quint8(blocks);
    // Each block adds its first symbol and variants-1 spaces, e.g. blocks 2, variants 5, alphabet
    // gives "A    A    ", blocks*variants characters in all.
    for (int b = 0; b < blocks; ++b)
        record.TrueAnswer += symbols.at(0) + QString(variants - 1, u' ');
    record.Ready = true;
    document.AssignRecord(record);
    document.Body().AddPage(std::make_unique<TPage>());
    exam.Document = &document;
    // Building the tree set its change flag; clearing it lets tests start with no pending change.
    exam.Tree->SetChanged(false);
    return exam;
}

QImage Rendered(TFMXForm& form)
{
    // grab paints the widget through its own paint into a pixmap; ARGB32 makes every scanline a
    // row of QRgb, as ColorBounds reads it.
    return form.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

namespace {

void Send(QWidget& widget, QEvent::Type type, QPointF point, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, widget.mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

void Press(QWidget& widget, QPointF point)
{
    // The buttons argument holds the state after the event: left held on press, none on release.
    Send(widget, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
}

void Move(QWidget& widget, QPointF point, Qt::MouseButtons buttons)
{
    Send(widget, QEvent::MouseMove, point, Qt::NoButton, buttons);
}

void Release(QWidget& widget, QPointF point)
{
    Send(widget, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}

void Click(QWidget& widget, QPointF point)
{
    Press(widget, point);
    Release(widget, point);
}

QRect ColorBounds(const QImage& image, QColor color, int tolerance)
{
    // Starts as a null rect and grows by each matching 1x1 pixel rect, so it stays empty when
    // nothing matches. Alpha is not compared, and the image must be 32 bits a pixel for the
    // scanline cast. Example: blue (0,0,255) at tolerance 8 matches a pixel (5,3,250).
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qAbs(qRed(p) - color.red()) <= tolerance &&
                qAbs(qGreen(p) - color.green()) <= tolerance &&
                qAbs(qBlue(p) - color.blue()) <= tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}
