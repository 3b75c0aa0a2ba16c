#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// The one way the station speaks to the examinee: modal message boxes and Yes/No
// confirmations. Tests install an answerer, which then receives every message instead of a
// modal box and gives the answer to each confirmation.
enum TMessageKind
{
    mkMessage,
    mkError,
    mkConfirm,
};

struct TShownMessage
{
    TMessageKind Kind = mkMessage;
    QString Text;
    QString Caption;
    // A confirmation in rich text whose links lead somewhere: choosing one closes the box with
    // No, then this receives the link.
    std::function<void(const QString& link)> OnLink;
};

class TMessageService
{
public:
    using TAnswerer = std::function<bool(const TShownMessage& message)>;

    // A message with an OK button. An empty caption shows the program's name.
    static void MessageBox(const QString& text, const QString& caption = QString());
    // The text of an error that escaped an action of the examinee.
    static void ErrorBox(const QString& text);
    // A Yes/No question; true for Yes.
    static bool Confirm(const QString& text);
    // A Yes/No question in rich text whose links answer No and go to onLink.
    static bool Confirm(const QString& text, std::function<void(const QString& link)> onLink);

    // Replaces the modal boxes with answerer; an empty answerer brings them back.
    static void SetAnswerer(TAnswerer answerer);

    // The box shown for message, in the station's look: its readable font, the window's
    // palette with a border of its own (there may be no window manager to draw one), a sharp
    // icon, centred on window (the window in front when null), Enter for OK or Yes, Escape for
    // OK or No (a question with links defaults to No). Buttons are labelled in the interface
    // language.
    static std::unique_ptr<QMessageBox> CreateBox(const TShownMessage& message,
                                                  QWidget* window = nullptr);

private:
    static bool Show(const TShownMessage& message);
};
