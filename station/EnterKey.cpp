/*
 * Attaches an event filter to a widget that catches Return and Enter presses, runs a stored action
 * through Guarded and swallows the key. The filter is a child of the widget, so it is deleted with
 * the widget.
 */
#include "EnterKey.h"
#include "ErrorHandler.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class TEnterKeyFilter : public QObject
{
public:
    TEnterKeyFilter(QWidget* widget, std::function<void()> action)
        : QObject(widget), fAction(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events other than key presses pass through unchanged.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        Guarded(fAction)();
        // Returning true consumes the key, so the widget never sees it.
        return true;
    }

private:
    std::function<void()> fAction;
};

} // namespace

void OnEnterKey(QWidget* widget, std::function<void()> action)
{
    new TEnterKeyFilter(widget, std::move(action));
}
