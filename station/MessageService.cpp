#include "MessageService.h"

#include <QApplication>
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
    Show({mkMessage, text, caption});
}

void TMessageService::ErrorBox(const QString& text)
{
    Show({mkError, text, QString()});
}

bool TMessageService::Confirm(const QString& text)
{
    return Show({mkConfirm, text, QString()});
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
        return QMessageBox::question(parent, CaptionOf(message), message.Text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    return false;
}
