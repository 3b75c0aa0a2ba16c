#include "MessageService.h"
#include "StationTexts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

namespace {

TMessageService::TAnswerer& Answerer()
{
    static TMessageService::TAnswerer answerer;
    return answerer;
}

QString CaptionOf(const TShownMessage& message)
{
    return message.Caption.isEmpty() ? QApplication::applicationDisplayName() : message.Caption;
}

// The window a box belongs to: the one in front, else the first visible top-level window.
QWidget* OwnerWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !qobject_cast<QMessageBox*>(widget))
            return widget;
    }
    return nullptr;
}

constexpr int TextPixels = 20;
constexpr int IconPixels = 48;
const QColor BorderColour(0x1f, 0x5f, 0xa8);
const QColor ErrorColour(0xc6, 0x28, 0x28);

// A message box in the station's look. It draws its own border (without a window manager
// nothing else sets it off from the window behind it) and stays centred on its window whatever
// size its texts give it as it shows. A link chosen in its text closes it and is kept.
class TStationMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    QString ChosenLink;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QMessageBox::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QPen(BorderColour, 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        Recentre();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QMessageBox::resizeEvent(event);
        Recentre();
    }

private:
    void Recentre()
    {
        if (QWidget* owner = parentWidget()) {
            const QRect area = owner->window()->geometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
};

// A round sign with a letter, drawn at the size shown and the screen's pixel ratio: a style's
// small icon scaled up would be blurred.
QPixmap SignPixmap(TMessageKind kind, qreal ratio)
{
    QPixmap pixmap(QSize(IconPixels, IconPixels) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kind == mkError ? ErrorColour : BorderColour);
    painter.drawEllipse(QRectF(2, 2, IconPixels - 4, IconPixels - 4));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString sign = kind == mkError     ? QStringLiteral("!")
                         : kind == mkConfirm ? QStringLiteral("?")
                                             : QStringLiteral("i");
    painter.drawText(QRectF(0, 0, IconPixels, IconPixels), Qt::AlignCenter, sign);
    return pixmap;
}

} // namespace

void TMessageService::MessageBox(const QString& text, const QString& caption)
{
    Show({mkMessage, text, caption, {}});
}

void TMessageService::ErrorBox(const QString& text)
{
    Show({mkError, text, QString(), {}});
}

bool TMessageService::Confirm(const QString& text)
{
    return Show({mkConfirm, text, QString(), {}});
}

bool TMessageService::Confirm(const QString& text, std::function<void(const QString&)> onLink)
{
    return Show({mkConfirm, text, QString(), std::move(onLink)});
}

void TMessageService::SetAnswerer(TAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

std::unique_ptr<QMessageBox> TMessageService::CreateBox(const TShownMessage& message,
                                                        QWidget* window)
{
    if (!window)
        window = OwnerWindow();
    if (window)
        window = window->window();
    auto box = std::make_unique<TStationMessageBox>(window);
    box->setWindowTitle(CaptionOf(message));
    const bool links = message.Kind == mkConfirm && message.OnLink;
    box->setTextFormat(links ? Qt::RichText : Qt::PlainText);
    box->setText(message.Text);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(TextPixels);
    box->setFont(font);
    box->setStyleSheet(
        QStringLiteral(
            "QMessageBox QLabel { font-family: Arial; font-size: %1px; }"
            "QMessageBox QPushButton { font-family: Arial; font-size: %1px; min-width: 120px;"
            " min-height: 40px; padding: 0 16px; }")
            .arg(TextPixels));
    if (window)
        box->setPalette(window->palette());

    if (message.Kind == mkConfirm) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::Yes)->setText(Translate(otYes));
        box->button(QMessageBox::No)->setText(Translate(otNo));
        // A question that lists what is still open defaults to going back to it.
        box->setDefaultButton(links ? QMessageBox::No : QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->button(QMessageBox::Ok)->setText(Translate(txtOk));
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    }
    const qreal ratio = window ? window->devicePixelRatioF() : qApp->devicePixelRatio();
    box->setIconPixmap(SignPixmap(message.Kind, ratio));

    if (links) {
        box->setObjectName(QStringLiteral("LinkConfirmBox"));
        // The text's links are reached with the mouse and with Tab; one chosen answers No.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            label->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                           Qt::LinksAccessibleByKeyboard);
            label->setFocusPolicy(Qt::StrongFocus);
            // The box hands its links to the desktop's URL opener by default; these lead to a
            // place in the station.
            label->setOpenExternalLinks(false);
            TStationMessageBox* shown = box.get();
            QObject::connect(label, &QLabel::linkActivated, shown, [shown](const QString& link) {
                shown->ChosenLink = link;
                shown->done(QMessageBox::No);
            });
        }
    }
    box->adjustSize();
    return box;
}

bool TMessageService::Show(const TShownMessage& message)
{
    if (Answerer())
        return Answerer()(message);
    const std::unique_ptr<QMessageBox> box = CreateBox(message);
    const bool yes = box->exec() == QMessageBox::Yes;
    const QString link = static_cast<TStationMessageBox*>(box.get())->ChosenLink;
    if (!link.isEmpty()) {
        message.OnLink(link);
        return false;
    }
    return yes;
}
