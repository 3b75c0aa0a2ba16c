/*
 * A modal progress dialog for a transfer, with an info label at the top, a progress bar of 1000
 * steps at the bottom and a turning ring placed by hand between them. The transfer reports through
 * ShowProgress. A report that starts at zero or brings a new total restarts the bar, and every
 * report then moves it through Advance. fAbort is the shared run flag: SetAbort(false) shows the
 * dialog and starts the ring, while the bar reaching its count, finishProgress and closing the
 * window all set it again and stop the ring. Progress() and the next… calls answer !fAbort, so
 * callers read false once the run has ended.
 */
#include "FormWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 784;
constexpr int ClientHeight = 161;
constexpr int InfoHeight = 38;
constexpr int BarHeight = 22;
constexpr int IndicatorSize = 64;
// The bar counts in steps of a thousandth, so any 64-bit size fits its int range.
constexpr int BarSteps = 1000;

} // namespace

// A ring of sectors, one of them dark, turning a step every time the window repaints during the
// transfer.
class TActivityIndicator : public QWidget
{
public:
    explicit TActivityIndicator(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("ActivityIndicator"));
        setFixedSize(IndicatorSize, IndicatorSize);
        fClock.start();
    }
    bool Animate = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        constexpr int Sectors = 12;
        // The dark sector moves one place every 80 ms of the clock started in the constructor, and
        // it rests on sector 0 when not animating. For example, 500 ms gives 500 / 80 = 6, so
        // sector 6 leads.
        const int lead = Animate ? int(fClock.elapsed() / 80 % Sectors) : 0;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < Sectors; ++i) {
            // Sectors fade by 18 alpha steps per place behind the lead. With lead 3, sector 3 has
            // age 0 (alpha 255), sector 2 has age 1 (alpha 237) and sector 4 has age 11 (alpha
            // 57), the faintest.
            const int age = (lead - i + Sectors) % Sectors;
            p.setPen(
                QPen(QColor(0x1f, 0x5f, 0xa8, 255 - age * 18), 6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -IndicatorSize * 0.22), QPointF(0, -IndicatorSize * 0.42));
            // Each sector is drawn on the same vertical line and the painter then turns 30
            // degrees, so sector i points i × 30 degrees clockwise from the top.
            p.rotate(360.0 / Sectors);
        }
        // Asking for another paint from inside paintEvent keeps the ring turning without a timer,
        // and it stops as soon as Animate is cleared.
        if (Animate)
            update();
    }

private:
    QElapsedTimer fClock;
};

TFormWait::TFormWait(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormWait"));
    // CustomizeWindowHint with only WindowTitleHint asks for a caption without the system buttons,
    // where the platform honours the hints.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setFixedSize(ClientWidth, ClientHeight);
    setWindowModality(Qt::ApplicationModal);
    PanelInfo = new QLabel(this);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setFixedHeight(InfoHeight);
    PanelInfo->setAlignment(Qt::AlignCenter);
    PanelInfo->setFrameShape(QFrame::StyledPanel);
    QFont font = PanelInfo->font();
    font.setPixelSize(18);
    PanelInfo->setFont(font);
    cxProgressBar = new QProgressBar(this);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    cxProgressBar->setFixedHeight(BarHeight);
    cxProgressBar->setTextVisible(false);
    cxProgressBar->setStyleSheet(
        // A white ring inside the frame: the full bar still reads as a bar.
        QStringLiteral("QProgressBar { background: white; border: 1px solid black; padding: 2px; }"
                       "QProgressBar::chunk { background: black; }"));
    cxProgressBar->setRange(0, BarSteps);
    cxProgressBar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PanelInfo);
    // The stretch pushes the bar to the bottom. The ring is not in the layout, and SetAbort(false)
    // places it.
    layout->addStretch();
    layout->addWidget(cxProgressBar);
    // FormCreate: no progress yet, the ring made with the form.
    ActivityIndicator = new TActivityIndicator(this);
    ActivityIndicator->hide();
    // The dialog starts stopped, so the next… calls answer false until startProgress or
    // SetAbort(false).
    fAbort = true;
    // Centres the dialog over the parent as the parent stands at construction.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

TFormWait::~TFormWait() = default;

QString TFormWait::Info() const
{
    return PanelInfo->text();
}

void TFormWait::SetInfo(const QString& info)
{
    PanelInfo->setText(info);
}

void TFormWait::SetAbort(bool value)
{
    fAbort = value;
    if (value) {
        ActivityIndicator->Animate = false;
        ActivityIndicator->hide();
        return;
    }
    show();
    // Centred across the width and within the gap between label and bar: x = (784 − 64) / 2 = 360
    // and y = (161 + 38 − 64 − 22) / 2 = 56.
    ActivityIndicator->move((ClientWidth - IndicatorSize) / 2,
                            (ClientHeight + InfoHeight - IndicatorSize - BarHeight) / 2);
    ActivityIndicator->Animate = true;
    ActivityIndicator->show();
}

void TFormWait::SetCount(qint64 value)
{
    fCount = value;
    // A new count always restarts the bar from zero.
    fPosition = 0;
    ShowBar();
}

void TFormWait::ShowBar()
{
    // Scales the position to thousandths of the count and clamps it at full. For example, 1024 of
    // 4096 bytes gives 1024 × 1000 / 4096 = 250. A count of 0 or less keeps the bar empty.
    cxProgressBar->setValue(fCount > 0 ? int(std::min(fPosition, fCount) * BarSteps / fCount) : 0);
}

void TFormWait::initProgress(const QString& _title, const QString& _info, qint64 _count)
{
    SetTitle(_title);
    SetInfo(_info);
    SetCount(_count);
}

void TFormWait::startProgress()
{
    show();
    SetAbort(false);
}

bool TFormWait::Advance(qint64 position)
{
    // The bar moves only while the stored position is below the count. A report after the bar has
    // reached its count, or any report with a count of 0, stops the ring instead, so the call
    // answers false. The stored position is not clamped; ShowBar clamps only what is drawn.
    if (fCount > fPosition) {
        fPosition = position;
        ShowBar();
    } else {
        SetAbort(true);
    }
    return !fAbort;
}

bool TFormWait::nextProgress(qint64 step)
{
    // The step is added to the last stored position, so steps accumulate: 100 and then 250 move
    // the bar to 350.
    return Advance(fPosition + step);
}

bool TFormWait::nextProgressPoint(qint64 point)
{
    return Advance(point);
}

void TFormWait::finishProgress()
{
    fAbort = true;
    SetAbort(true);
    close();
}

void TFormWait::CompactProgress(const QString& _title, const QString& _info)
{
    fCompactTitle = _title;
    fCompactInfo = _info;
    SetTitle(_title);
    SetInfo(_info);
    startProgress();
}

void TFormWait::ShowProgress(qint64 done, qint64 total)
{
    // A report of 0 done, or a total other than the stored count, starts the bar over. It uses the
    // texts kept by CompactProgress and shows the dialog again, even after the window was closed.
    if (done == 0 || total != fCount) {
        initProgress(fCompactTitle, fCompactInfo, total);
        startProgress();
    }
    if (!nextProgressPoint(done))
        SetAbort(true);
}

void TFormWait::closeEvent(QCloseEvent* event)
{
    // Closing only hides the dialog; the transfer runs to its end.
    fAbort = true;
    // The ring stops but stays visible, and a later SetAbort(false) sets it turning again.
    ActivityIndicator->Animate = false;
    event->accept();
}
