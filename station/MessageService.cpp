#include "MessageService.h"
#include "StationTexts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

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
    auto box = std::make_unique<QMessageBox>(window);
    box->setWindowTitle(CaptionOf(message));
    box->setText(message.Text);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(TextPixels);
    box->setFont(font);
    box->setStyleSheet(
        QStringLiteral(
            "QMessageBox { border: 2px solid #1f5fa8; }"
            "QMessageBox QLabel { font-family: Arial; font-size: %1px; }"
            "QMessageBox QPushButton { font-family: Arial; font-size: %1px; min-width: 120px;"
            " min-height: 40px; padding: 0 16px; }")
            .arg(TextPixels));
    if (window)
        box->setPalette(window->palette());

    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    if (message.Kind == mkConfirm) {
        icon = QStyle::SP_MessageBoxQuestion;
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::Yes)->setText(Translate(otYes));
        box->button(QMessageBox::No)->setText(Translate(otNo));
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    } else {
        if (message.Kind == mkError)
            icon = QStyle::SP_MessageBoxCritical;
        box->setStandardButtons(QMessageBox::Ok);
        box->button(QMessageBox::Ok)->setText(Translate(txtOk));
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    }
    // Drawn at the size it is shown and the screen's pixel ratio, not scaled up.
    const qreal ratio = window ? window->devicePixelRatioF() : qApp->devicePixelRatio();
    box->setIconPixmap(box->style()
                           ->standardIcon(icon, nullptr, box.get())
                           .pixmap(QSize(IconPixels, IconPixels), ratio));

    box->adjustSize();
    if (window) {
        const QRect area = window->geometry();
        box->move(area.center() - QPoint(box->width() / 2, box->height() / 2));
    }
    return box;
}

bool TMessageService::Show(const TShownMessage& message)
{
    if (Answerer())
        return Answerer()(message);
    if (message.Kind == mkConfirm && message.OnLink)
        return ShowWithLinks(message, QApplication::activeWindow());
    const std::unique_ptr<QMessageBox> box = CreateBox(message);
    return box->exec() == QMessageBox::Yes;
}

bool TMessageService::ShowWithLinks(const TShownMessage& message, QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, CaptionOf(message), QString(),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("LinkConfirmBox"));
    box.setTextFormat(Qt::RichText);
    box.setText(message.Text);
    box.setDefaultButton(QMessageBox::No);
    QString chosen;
    // The box's text label: its links are reached with the mouse and with Tab.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(label, &QLabel::linkActivated, &box, [&box, &chosen](const QString& link) {
            chosen = link;
            box.done(QMessageBox::No);
        });
    }
    const bool yes = box.exec() == QMessageBox::Yes;
    if (!chosen.isEmpty())
        message.OnLink(chosen);
    return yes && chosen.isEmpty();
}
