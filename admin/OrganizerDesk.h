#pragma once

#include "OrganizerRecords.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class IOrganizerBackend;

// The organizer's desk: one exam's applications, refreshed every few seconds, with the
// organizer's acts on the selected rows. Failures show in the status line (and the log); the
// desk keeps running, so a server that is away for a moment costs one refresh.
class TOrganizerDesk : public QWidget
{
    Q_OBJECT
public:
    TOrganizerDesk(IOrganizerBackend& backend, qint64 exam, QWidget* parent = nullptr);

    // Asked before an annulment; a test answers it. By default a Yes/No message box.
    std::function<bool(const QString& question)> Confirm;
    // Opens a finished application's result; the desk is usable without one.
    std::function<void(const TApplication& application)> OpenResult;
    // Opens the exam's statistics; the button is there only when this is set.
    std::function<void()> OpenStatistics;

    void SetRefreshInterval(int milliseconds);
    void Refresh();
    // The acts on the selected rows; each acts only on the rows it fits.
    void AcceptSelected();
    void DeclineSelected();
    void AnnulSelected();
    void OpenSelectedResult();
    void ShowStatistics();

    const QList<TApplication>& Shown() const { return fApplications; }
    void SelectIds(const QList<qint64>& ids);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<TApplication> Selected() const;
    // Runs act on every selected row that fits; reports what was done and what failed.
    void ActOnSelected(const QString& verb, const std::function<bool(const TApplication&)>& fits,
                       const std::function<void(qint64)>& act);
    void ShowStatus(const QString& text, bool error);
    void UpdateButtons();

    IOrganizerBackend& fBackend;
    qint64 fExam;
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
