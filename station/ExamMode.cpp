#include "ExamMode.h"
#include "StationLog.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// How often the keyboard grab is renewed while the window is locked.
constexpr int KeyboardGrabInterval = 500;
// How long the station lets another window keep the focus before it takes it back: long
// enough for the window manager to finish what it started.
constexpr int RefocusDelay = 150;

} // namespace

TExamMode::TExamMode(QWidget& window, bool locked) : fWindow(window), fLocked(locked)
{
    fKeyboardTimer.setInterval(KeyboardGrabInterval);
    connect(&fKeyboardTimer, &QTimer::timeout, this, [this] { HoldKeyboard(); });
    fRefocusTimer.setSingleShot(true);
    fRefocusTimer.setInterval(RefocusDelay);
    connect(&fRefocusTimer, &QTimer::timeout, this, [this] { TakeFocusBack(); });
}

TExamMode::~TExamMode()
{
    if (fRunning && fLocked)
        ExcludeFromCapture(false);
}

void TExamMode::Start()
{
    if (fRunning)
        return;
    fRunning = true;
    fFocusLost = false;
    fConnections << connect(qApp, &QGuiApplication::applicationStateChanged, this,
                            [this](Qt::ApplicationState state) { ApplicationStateChanged(state); })
                 << connect(qApp, &QGuiApplication::screenAdded, this,
                            [this](QScreen* screen) { ScreensChanged(screen); })
                 << connect(qApp, &QGuiApplication::screenRemoved, this,
                            [this](QScreen* screen) { ScreensChanged(screen); });
    if (fLocked)
        Lock();
    qCInfo(lcExamRun) << "Exam mode started" << (fLocked ? "(locked)" : "(not locked)");
}

void TExamMode::Stop()
{
    if (!fRunning)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(fConnections))
        disconnect(connection);
    fConnections.clear();
    // A loss that lasts until the end is counted with the time it took.
    if (fFocusLost) {
        fFocusLost = false;
        emit FocusRegained(int(qMax<qint64>(1, fLostSince.elapsed() / 1000)));
    }
    if (fLocked)
        Unlock();
    fRunning = false;
    qCInfo(lcExamRun) << "Exam mode ended";
}

void TExamMode::Lock()
{
    ClearClipboard();
    SetWindowFlags(fWindow.windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint,
                   true);
    ExcludeFromCapture(true);
    qApp->installEventFilter(this);
    fGrabWarned = false;
    HoldKeyboard();
    // Only X11 gives a program the whole keyboard; elsewhere one attempt tells.
    if (QGuiApplication::platformName() == QLatin1StringView("xcb"))
        fKeyboardTimer.start();
}

void TExamMode::Unlock()
{
    fKeyboardTimer.stop();
    fRefocusTimer.stop();
    qApp->removeEventFilter(this);
    if (QWindow* window = fWindow.windowHandle())
        window->setKeyboardGrabEnabled(false);
    ExcludeFromCapture(false);
    ClearClipboard();
    SetWindowFlags(fWindow.windowFlags() & ~(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
                   false);
}

void TExamMode::SetWindowFlags(Qt::WindowFlags flags, bool fullScreen)
{
    // Handed to the shown window as they are: QWidget::setWindowFlags would hide it and show
    // it again, and the examinee would lose the focus.
    fWindow.overrideWindowFlags(flags);
    if (QWindow* window = fWindow.windowHandle())
        window->setFlags(flags);
    if (fullScreen) {
        PlaceOnPrimaryScreen();
        fWindow.showFullScreen();
    } else {
        fWindow.showMaximized();
    }
    fWindow.raise();
    fWindow.activateWindow();
}

void TExamMode::PlaceOnPrimaryScreen()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    fWindow.winId();
    if (QWindow* window = fWindow.windowHandle())
        window->setScreen(primary);
    fWindow.setGeometry(primary->geometry());
}

void TExamMode::HoldKeyboard()
{
    // A popup of our own holds its own grab while it is open.
    if (QApplication::activePopupWidget() || !fWindow.isVisible())
        return;
    QWindow* window = fWindow.windowHandle();
    const bool grabbed = window && window->setKeyboardGrabEnabled(true);
    if (!grabbed && !fGrabWarned) {
        // Wayland gives no client a grab; on X11 another client may hold one for a moment.
        fGrabWarned = true;
        qCWarning(lcExamRun) << "The keyboard could not be grabbed on the platform"
                             << QGuiApplication::platformName();
    }
}

void TExamMode::ApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        fRefocusTimer.stop();
        if (fFocusLost) {
            fFocusLost = false;
            emit FocusRegained(int(qMax<qint64>(1, fLostSince.elapsed() / 1000)));
        }
        return;
    }
    if (fFocusLost)
        return;
    fFocusLost = true;
    fLostSince.start();
    emit FocusLost();
    if (fLocked)
        fRefocusTimer.start();
}

void TExamMode::TakeFocusBack()
{
    if (!fRunning || !fLocked || QGuiApplication::applicationState() == Qt::ApplicationActive)
        return;
    // The station's own question or dialog, when one is open, is what the examinee answers.
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = &fWindow;
    target->raise();
    target->activateWindow();
    if (fKeyboardTimer.isActive())
        HoldKeyboard();
    // Asked again until the window manager hands the focus back.
    fRefocusTimer.start();
}

void TExamMode::ScreensChanged(QScreen*)
{
    emit DisplaysChanged();
    if (fLocked) {
        PlaceOnPrimaryScreen();
        fWindow.showFullScreen();
    }
}

bool TExamMode::eventFilter(QObject* watched, QEvent* event)
{
    // The grab keeps Alt+F4 from the window manager; the station closes its window itself, the
    // way a click on the frame's close button would (the exam is saved).
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::AltModifier) {
            QMetaObject::invokeMethod(&fWindow, &QWidget::close, Qt::QueuedConnection);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TExamMode::ClearClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->clear(QClipboard::Selection);
}

void TExamMode::ExcludeFromCapture(bool exclude)
{
#ifdef Q_OS_WIN
    // Windows 10 2004 and later leave the window out of every capture; older ones black it out.
    constexpr DWORD ExcludeFromCaptureAffinity = 0x11;
    const HWND window = reinterpret_cast<HWND>(fWindow.winId());
    if (!SetWindowDisplayAffinity(window, exclude ? ExcludeFromCaptureAffinity : WDA_NONE) &&
        exclude)
        SetWindowDisplayAffinity(window, WDA_MONITOR);
#else
    // X11 lets every client read the screen, and Wayland leaves screenshots to the compositor:
    // neither lets a program keep its window out of them.
    Q_UNUSED(exclude);
#endif
}
