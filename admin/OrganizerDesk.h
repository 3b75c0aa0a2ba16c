#pragma once

#include "OrganizerRecords.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class IOrganizerBackend;
class TOrganizerWorker;

// The organizer's desk: one exam's applications, refreshed every few seconds, with the
// organizer's acts on the selected rows. Failures show in the status line (and the log); the
// desk keeps running, so a server that is away for a moment costs one refresh.
//
// The desk talks to the servers through a backend of its own on a worker thread: the window
// paints and answers while a statement waits, and the table shows the answer when it comes.
class TOrganizerDesk : public QWidget
{
    Q_OBJECT
public:
    // The backend is used only on the desk's worker thread from now on.
    TOrganizerDesk(std::unique_ptr<IOrganizerBackend> backend, qint64 exam,
                   QWidget* parent = nullptr);
    ~TOrganizerDesk() override;

    // Asked before an annulment; a test answers it. By default a Yes/No message box.
    std::function<bool(const QString& question)> Confirm;
    // Opens a finished application's result; the desk is usable without one.
    std::function<void(const TApplication& application)> OpenResult;
    // Opens the exam's statistics; the button is there only when this is set.
    std::function<void()> OpenStatistics;

    void SetRefreshInterval(int milliseconds);
    // Asks for the list again; while a refresh is on its way, that one will do.
    void Refresh();
    // The acts on the selected rows; each acts only on the rows it fits, and the list is asked
    // for again once it is done.
    void AcceptSelected();
    void DeclineSelected();
    void AnnulSelected();
    void OpenSelectedResult();
    void ShowStatistics();

    const QList<TApplication>& Shown() const { return fApplications; }
    // Requests sent to the servers and not answered yet.
    bool Busy() const { return fRequests > 0; }
    void SelectIds(const QList<qint64>& ids);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    using TAct = void (IOrganizerBackend::*)(qint64 application);
    QList<TApplication> Selected() const;
    // Sends a request for the list, after whatever was sent before.
    void RequestApplications();
    void ShowApplications(const QList<TApplication>& applications);
    // Runs act on every selected row that fits; reports what was done and what failed.
    void ActOnSelected(const QString& verb, const std::function<bool(const TApplication&)>& fits,
                       TAct act);
    void ShowStatus(const QString& text, bool error);
    void UpdateButtons();

    std::unique_ptr<TOrganizerWorker> fWorker;
    qint64 fExam;
    // Requests on their way, and how many of them ask for the list.
    int fRequests = 0;
    int fRefreshes = 0;
    QList<TApplication> fApplications;
    QLabel* fSummary;
    QTableWidget* fTable;
    QLabel* fStatus;
    QPushButton* fAccept;
    QPushButton* fDecline;
    QPushButton* fAnnul;
    QPushButton* fOpen;
    QPushButton* fStatistics;
    QTimer* fTimer;
};

// "1:05:09" for a count of seconds; "-" for none.
QString DeskDuration(qint64 seconds);
