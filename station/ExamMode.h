#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QScreen;
class QWidget;

// The examinee's window during an exam, from the countdown to the result.
//
// Locked (the deployment's default): full screen on the primary display, frameless and above
// other windows; the keyboard grabbed, so the window manager's keys (Alt+Tab, Super,
// Ctrl+Alt+arrows, Alt+F4) reach the station instead (Alt+F4 closes the window the station's
// way, which saves the exam); the window taken back when another one takes the focus; the
// clipboard emptied at the start and at the end; on Windows, the window left out of screen
// captures. What a platform cannot prevent is in docs/deployment.md.
//
// Locked or not, the watch reports what the organizer is told about: the station lost the
// focus and for how long, a display came or went.
class TExamMode : public QObject
{
    Q_OBJECT

public:
    TExamMode(QWidget& window, bool locked);
    ~TExamMode() override;

    bool Locked() const { return fLocked; }
    bool Running() const { return fRunning; }
    // Starts the watch, and the lock when the deployment has it; again while running, nothing.
    void Start();
    // Ends both; the window becomes an ordinary maximized window again.
    void Stop();

signals:
    void FocusLost();
    // The focus came back after the given whole seconds (at least 1 for any loss).
    void FocusRegained(int seconds);
    void DisplaysChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Lock();
    void Unlock();
    void SetWindowFlags(Qt::WindowFlags flags, bool fullScreen);
    void PlaceOnPrimaryScreen();
    // Grabs the keyboard again: a popup of our own (a combo box) takes the grab and releases
    // it when it closes, and the first grab fails until the window is mapped.
    void HoldKeyboard();
    void ApplicationStateChanged(Qt::ApplicationState state);
    void ScreensChanged(QScreen* screen);
    void TakeFocusBack();
    static void ClearClipboard();
    // Windows: the window is left out of screenshots and screen recordings.
    void ExcludeFromCapture(bool exclude);

    QWidget& fWindow;
    bool fLocked;
    bool fRunning = false;
    bool fFocusLost = false;
    bool fGrabWarned = false;
    QElapsedTimer fLostSince;
    QTimer fKeyboardTimer;
    QTimer fRefocusTimer;
    QList<QMetaObject::Connection> fConnections;
};
