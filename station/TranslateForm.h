#pragma once

class QWidget;

// Sets the texts of a form to the current interface language, according to the form's class;
// a form of a class without a translation is left unchanged. Each text goes to the "text"
// property of the control with that object name (labels, buttons, title panels); a control the
// form does not have is passed over.
void TranslateForm(QWidget* form);
