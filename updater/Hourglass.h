#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass for as long as it lives, however the scope ends; Restore() ends it early.
class THourglass
{
public:
    THourglass() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~THourglass() { Restore(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
    void Restore()
    {
        if (fOn)
            QGuiApplication::restoreOverrideCursor();
        fOn = false;
    }

private:
    bool fOn = true;
};
