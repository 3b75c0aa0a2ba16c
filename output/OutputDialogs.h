#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// The modal questions of the result outputs, one place that tests can answer: the print
// dialog, the save-file dialog and message boxes. Each member starts as the system's dialog;
// ResetOutputDialogs puts those back.
struct TOutputDialogs
{
    // True when the user confirmed the print dialog (its choices are in printer).
    std::function<bool(QWidget* parent, QPrinter& printer)> ChoosePrinter;
    // The chosen file name, empty when cancelled. defaultSuffix is added to a name typed
    // without one; empty suffix and filter mean "any file".
    std::function<QString(QWidget* parent, const QString& defaultSuffix, const QString& filter)>
        SaveFileName;
    std::function<void(QWidget* parent, const QString& text)> ShowMessage;
};
TOutputDialogs& OutputDialogs();
void ResetOutputDialogs();

// The image width dialog: 512 to 4096 pixels, proposing current. Returns the chosen width, or
// -1 when the dialog was closed without OK.
class TFormSelectResultImage
{
public:
    static int GetWidth(int currentWidth);
};

// The JPG quality dialog: 0 to 100 %, proposing current; -1 when closed without OK.
class TFormSelectResultImageQuality
{
public:
    static int GetQuality(int currentQuality);
};
