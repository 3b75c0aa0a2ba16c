#pragma once

#include <functional>

class QWidget;

// Enter in widget runs action and is swallowed there, so no beep sounds and no default button
// fires; every other key reaches the widget as typed. An error escaping action is reported by
// the global error handler.
void OnEnterKey(QWidget* widget, std::function<void()> action);
