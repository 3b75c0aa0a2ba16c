#include "MessageService.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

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

bool TMessageService::Show(const TShownMessage& message)
{
    if (Answerer())
        return Answerer()(message);
    QWidget* parent = QApplication::activeWindow();
    switch (message.Kind) {
    case mkMessage:
        QMessageBox::information(parent, CaptionOf(message), message.Text);
        return true;
    case mkError:
        QMessageBox::critical(parent, CaptionOf(message), message.Text);
        return true;
    case mkConfirm:
        if (message.OnLink)
            return ShowWithLinks(message, parent);
        return QMessageBox::question(parent, CaptionOf(message), message.Text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    return false;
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
