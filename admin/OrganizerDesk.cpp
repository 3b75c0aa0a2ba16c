/*
 * Shows one exam's applications in a table and lets the organizer accept, decline or annul the
 * selected ones, and open a finished result or the statistics. Every server call is a job on
 * fWorker whose answer comes back to this window later. A timer and F5 ask for the list through
 * Refresh, which sends nothing while a list request is pending, and each act is followed by a list
 * request queued after it. ShowApplications refills the table in place and restores the selection
 * by application ID. UpdateButtons enables each button from what the selection holds; fRequests
 * counts every pending job, fRefreshes only the list requests.
 */
#include "OrganizerDesk.h"
#include "OrganizerBackend.h"
#include "OrganizerWorker.h"
#include "PollarisError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcDesk, "pollaris.admin.desk")

namespace {

// The table's columns, in the order RowTexts returns its texts; dcCount is the column count, so a
// new column needs an entry here, a text in RowTexts and a header label in the constructor, all in
// the same position.
enum TDeskColumn
{
    dcID,
    dcInitials,
    dcNumber,
    dcState,
    dcWaiting,
    dcStarted,
    dcRemaining,
    dcAnswered,
    dcHeard,
    dcFinished,
    dcSignals,
    dcCount
};

// An invalid time shows as a dash.
QString TimeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : QStringLiteral("-");
}

// "12 (2 flagged)" as the station last said.
QString AnsweredText(const TApplication& a)
{
    // A negative answered count shows as a dash; the flagged count is added only when it is above
    // zero.
    if (a.Answered < 0)
        return QStringLiteral("-");
    return a.Flagged > 0 ? QObject::tr("%1 (%2 flagged)").arg(a.Answered).arg(a.Flagged)
                         : QString::number(a.Answered);
}

// How long ago the running station was last heard; before its first heartbeat, its start.
QString HeardText(const TApplication& a)
{
    // A negative SecondsSinceHeard means no heartbeat yet, so the age is counted from the start
    // and the text says "started"; a silent station gets the SILENT prefix whichever age is used.
    const QString ago = QObject::tr("%1 ago").arg(
        DeskDuration(a.SecondsSinceHeard >= 0 ? a.SecondsSinceHeard : a.SecondsSinceStart));
    if (a.Silent())
        return QObject::tr("SILENT, %1").arg(ago);
    return a.SecondsSinceHeard >= 0 ? ago : QObject::tr("started %1").arg(ago);
}

QString SignalsText(const TIntegritySignals& signals_)
{
    // The descriptions joined on one line; ShowApplications also puts this whole line into the
    // cell's tooltip.
    const QStringList lines = signals_.Describe();
    return lines.isEmpty() ? QStringLiteral("-") : lines.join(QStringLiteral("; "));
}

QStringList RowTexts(const TApplication& a)
{
    // The start time shows for the Running and Finished states, while remaining time and last
    // heard show only when Running() holds.
    const bool started =
        a.State == TApplicationState::Running || a.State == TApplicationState::Finished;
    // Exactly dcCount texts, one per TDeskColumn in that order, since ShowApplications reads them
    // by column index.
    return {QString::number(a.ID),
            a.Initials,
            a.Identity,
            a.StateText(),
            a.State == TApplicationState::Waiting ? DeskDuration(a.SecondsSinceStart)
                                                  : QStringLiteral("-"),
            started ? TimeText(a.Start) : QStringLiteral("-"),
            a.Running() ? DeskDuration(a.RemainingSeconds()) : QStringLiteral("-"),
            AnsweredText(a),
            a.Running() ? HeardText(a) : QStringLiteral("-"),
            a.Late ? QObject::tr("%1 LATE").arg(TimeText(a.Finish)) : TimeText(a.Finish),
            SignalsText(a.Signals)};
}

} // namespace

// Hours are neither wrapped nor padded, while minutes and seconds are padded to two digits: 3909 s
// gives 3909/3600 = 1, 3909/60 % 60 = 5 and 3909 % 60 = 9, so "1:05:09", and 90000 s gives
// "25:00:00".
QString DeskDuration(qint64 seconds)
{
    if (seconds < 0)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TOrganizerDesk::TOrganizerDesk(std::unique_ptr<IOrganizerBackend> backend, qint64 exam,
                               QWidget* parent)
    : QWidget(parent), fWorker(std::make_unique<TOrganizerWorker>(std::move(backend))), fExam(exam),
      fSummary(new QLabel(this)), fTable(new QTableWidget(0, dcCount, this)),
      fStatus(new QLabel(this)), fAccept(new QPushButton(tr("&Accept"), this)),
      fDecline(new QPushButton(tr("&Decline"), this)),
      fAnnul(new QPushButton(tr("A&nnul..."), this)),
      fOpen(new QPushButton(tr("&Open result"), this)),
      fStatistics(new QPushButton(tr("S&tatistics"), this)), fTimer(new QTimer(this))
{
    setWindowTitle(tr("Organizer's desk: exam %1").arg(exam));
    // The default confirmation is a modal box on the desk with the desk's title; replacing Confirm
    // answers without a dialog.
    Confirm = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    };
    fTable->setObjectName(QStringLiteral("DeskTable"));
    fTable->setHorizontalHeaderLabels({tr("ID"), tr("Initials"), tr("Ticket or work number"),
                                       tr("State"), tr("Waiting"), tr("Started"), tr("Remaining"),
                                       tr("Answered"), tr("Last heard"), tr("Finished"),
                                       tr("Signals")});
    // Whole rows are selected, several at once, and cells cannot be edited, so selectedRows in
    // Selected reports each marked application once.
    fTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    fTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fTable->verticalHeader()->hide();
    fTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    fTable->horizontalHeader()->setStretchLastSection(true);
    fTable->setAccessibleName(tr("Applications"));
    fStatus->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {fAccept, fDecline, fAnnul, fOpen})
        buttons->addWidget(button);
    buttons->addStretch();
    fStatistics->setObjectName(QStringLiteral("DeskStatistics"));
    buttons->addWidget(fStatistics);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fSummary);
    layout->addWidget(fTable, 1);
    layout->addLayout(buttons);
    layout->addWidget(fStatus);

    connect(fAccept, &QPushButton::clicked, this, &TOrganizerDesk::AcceptSelected);
    connect(fDecline, &QPushButton::clicked, this, &TOrganizerDesk::DeclineSelected);
    connect(fAnnul, &QPushButton::clicked, this, &TOrganizerDesk::AnnulSelected);
    connect(fOpen, &QPushButton::clicked, this, &TOrganizerDesk::OpenSelectedResult);
    connect(fStatistics, &QPushButton::clicked, this, &TOrganizerDesk::ShowStatistics);
    // The buttons follow the selection; a double click works like the Open button.
    connect(fTable, &QTableWidget::itemSelectionChanged, this, &TOrganizerDesk::UpdateButtons);
    connect(fTable, &QTableWidget::cellDoubleClicked, this, &TOrganizerDesk::OpenSelectedResult);
    connect(fTimer, &QTimer::timeout, this, &TOrganizerDesk::Refresh);
    // Refreshes every three seconds by default; SetRefreshInterval restarts the timer with another
    // period.
    fTimer->start(3000);
    resize(980, 560);
    // Nothing is selected yet, so every act button starts disabled, and the statistics button
    // stays hidden until a later UpdateButtons finds OpenStatistics set. Refresh sends the first
    // list request now instead of after the first period.
    UpdateButtons();
    Refresh();
}

void TOrganizerDesk::SetRefreshInterval(int milliseconds)
{
    // QTimer::start on a running timer restarts it, so the new interval counts from this call.
    fTimer->start(milliseconds);
}

TOrganizerDesk::~TOrganizerDesk() = default;

void TOrganizerDesk::Refresh()
{
    // The timer and F5 do not pile requests up behind a slow server.
    if (fRefreshes == 0)
        RequestApplications();
}

void TOrganizerDesk::RequestApplications()
{
    // Both counters rise before the job is posted and fall in its completion on the window's
    // thread; fRefreshes gates Refresh, fRequests feeds Busy.
    ++fRequests;
    ++fRefreshes;
    fWorker->Run<QList<TApplication>>(
        this, [exam = fExam](IOrganizerBackend& backend) { return backend.Applications(exam, {}); },
        [this](const TOrganizerWorker::TResult<QList<TApplication>>& result) {
            // The counters fall before result() is read, because reading it rethrows the job's
            // error; a failed refresh thus leaves the next timer tick free to ask again.
            --fRequests;
            --fRefreshes;
            try {
                ShowApplications(result());
            } catch (const EPollarisError& e) {
                // A failed refresh leaves the previous list in the table; only the status line and
                // the log report it.
                qCWarning(lcDesk) << "refresh failed:" << e.Explained();
                ShowStatus(tr("Cannot refresh the list: %1").arg(e.message()), true);
            }
        });
}

void TOrganizerDesk::ShowApplications(const QList<TApplication>& applications)
{
    // The selection is remembered by application ID rather than by row, because the rows are
    // matched to the new list only through their IDs.
    QSet<qint64> selected;
    for (const TApplication& a : Selected())
        selected << a.ID;
    fApplications = applications;
    // Selection signals stay blocked until this method returns, so refilling and reselecting do
    // not run UpdateButtons once per change; it is called explicitly instead.
    const QSignalBlocker blocker(fTable);
    // Columns that fit their contents measure every row again for each cell that changes: with
    // the times of 500 rows changing every second, that was seconds per refresh. They stay put
    // while the table is filled and fit their contents once, at the next turn of the event loop.
    QHeaderView* header = fTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Rows beyond the new count are dropped and new rows start empty. Existing items are reused,
    // and their text, color and tooltip are all set again, so nothing from the previous list stays
    // in them.
    fTable->setRowCount(int(applications.size()));
    int waiting = 0, running = 0, finished = 0, silent = 0;
    for (int row = 0; row < applications.size(); ++row) {
        const TApplication& a = applications.at(row);
        const QStringList texts = RowTexts(a);
        for (int column = 0; column < dcCount; ++column) {
            QTableWidgetItem* item = fTable->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                fTable->setItem(row, column, item);
            }
            item->setText(texts.at(column));
            // A station that went silent stands out.
            item->setForeground(a.Silent() ? QColor(0xb0, 0x00, 0x20) : palette().text().color());
        }
        // Counted once per row, outside the column loop; each bool adds as 0 or 1.
        silent += a.Silent();
        // A finish after the deadline stands out: its result counts only once taken in.
        fTable->item(row, dcFinished)->setBackground(a.Late ? QColor(0xf8, 0xc8, 0xc8) : QBrush());
        // A row with something to look at stands out; the whole text shows as a tip.
        QTableWidgetItem* signalsItem = fTable->item(row, dcSignals);
        // An empty brush and tooltip reset a row that had signals in an earlier refresh.
        const bool noticed = !a.Signals.Describe().isEmpty();
        signalsItem->setBackground(noticed ? QColor(0xff, 0xe4, 0xb5) : QBrush());
        signalsItem->setToolTip(noticed ? signalsItem->text() : QString());
        waiting += a.Waiting();
        running += a.Running();
        finished += a.Finished();
    }
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Restores the remembered selection; IDs no longer in the list simply stay unselected.
    SelectIds(selected.values());
    QString summary = tr("%1 applications: %2 waiting for you, %3 running, %4 finished")
                          .arg(applications.size())
                          .arg(waiting)
                          .arg(running)
                          .arg(finished);
    if (silent > 0)
        summary += tr("; %1 stations silent").arg(silent);
    fSummary->setText(summary);
    UpdateButtons();
}

void TOrganizerDesk::SelectIds(const QList<qint64>& ids)
{
    fTable->clearSelection();
    // In this mode selectRow() adds to the selection instead of replacing it.
    fTable->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int row = 0; row < fApplications.size(); ++row)
        if (ids.contains(fApplications.at(row).ID))
            fTable->selectRow(row);
    // Back to the user's mode. This also runs while ShowApplications holds the signals blocked,
    // which is why UpdateButtons is called here directly.
    fTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    UpdateButtons();
}

QList<TApplication> TOrganizerDesk::Selected() const
{
    QList<TApplication> selected;
    // Rows that have no entry in fApplications are skipped.
    for (const QModelIndex& index : fTable->selectionModel()->selectedRows())
        if (index.row() < fApplications.size())
            selected << fApplications.at(index.row());
    return selected;
}

void TOrganizerDesk::ActOnSelected(const QString& verb,
                                   const std::function<bool(const TApplication&)>& fits, TAct act)
{
    // The IDs are copied from the selection now, on the window's thread; the job sees only this
    // copy, so later selection changes do not alter what it acts on.
    QList<qint64> ids;
    for (const TApplication& a : Selected())
        if (fits(a))
            ids << a.ID;
    struct TOutcome
    {
        QStringList Done, Failed;
    };
    // Only fRequests rises: an act is not a list request, so Refresh may still send one while the
    // act is pending.
    ++fRequests;
    fWorker->Run<TOutcome>(
        this,
        [verb, ids, act](IOrganizerBackend& backend) {
            TOutcome outcome;
            for (const qint64 id : ids) {
                try {
                    (backend.*act)(id);
                    outcome.Done << QString::number(id);
                } catch (const EPollarisError& e) {
                    qCWarning(lcDesk) << verb << id << "failed:" << e.Explained();
                    outcome.Failed << QStringLiteral("%1 (%2)").arg(id).arg(e.message());
                }
            }
            return outcome;
        },
        [this, verb](const TOrganizerWorker::TResult<TOutcome>& result) {
            --fRequests;
            // Read without a try, because the job already caught EPollarisError for each ID.
            const TOutcome outcome = result();
            // Failures take the status line over successes; when no selected row fitted, both
            // lists are empty and the status line keeps its previous text.
            if (!outcome.Failed.isEmpty())
                ShowStatus(
                    tr("%1 failed for %2").arg(verb, outcome.Failed.join(QStringLiteral(", "))),
                    true);
            else if (!outcome.Done.isEmpty())
                ShowStatus(tr("%1: %2").arg(verb, outcome.Done.join(QStringLiteral(", "))), false);
        });
    // Asked after the acts, so the list shows what they did.
    RequestApplications();
}

void TOrganizerDesk::AcceptSelected()
{
    // Accept takes rows where Waiting() holds, Decline rows whose state is Waiting; UpdateButtons
    // enables the two buttons with the same two tests.
    ActOnSelected(
        tr("Accepted"), [](const TApplication& a) { return a.Waiting(); },
        &IOrganizerBackend::Accept);
}

void TOrganizerDesk::DeclineSelected()
{
    ActOnSelected(
        tr("Declined"), [](const TApplication& a) { return a.State == TApplicationState::Waiting; },
        &IOrganizerBackend::Decline);
}

void TOrganizerDesk::AnnulSelected()
{
    // Names the running rows as "initials (ID)" for the question; when none is running, nothing is
    // asked and nothing is sent.
    QStringList names;
    for (const TApplication& a : Selected())
        if (a.Running())
            names << QStringLiteral("%1 (%2)").arg(a.Initials).arg(a.ID);
    if (names.isEmpty())
        return;
    if (!Confirm(tr("Annul the running exam of %1? The examinee's result is lost.")
                     .arg(names.join(QStringLiteral(", ")))))
        return;
    // ActOnSelected tests Running() again on the selection as it stands at this point.
    ActOnSelected(
        tr("Annulled"), [](const TApplication& a) { return a.Running(); },
        &IOrganizerBackend::Annul);
}

void TOrganizerDesk::OpenSelectedResult()
{
    // Without an OpenResult handler this does nothing; UpdateButtons keeps the button disabled in
    // that case.
    if (!OpenResult)
        return;
    // Only the first finished row in the selection is opened; the return after it ends the loop
    // whether opening succeeded or not.
    for (const TApplication& a : Selected()) {
        if (!a.Finished())
            continue;
        try {
            OpenResult(a);
        } catch (const EPollarisError& e) {
            qCWarning(lcDesk) << "opening the result of" << a.ID << "failed:" << e.Explained();
            ShowStatus(tr("Cannot open the result of %1: %2").arg(a.ID).arg(e.message()), true);
        }
        return;
    }
}

void TOrganizerDesk::ShowStatistics()
{
    if (!OpenStatistics)
        return;
    try {
        // Errors from the handler are reported like server errors, in the status line and the log.
        OpenStatistics();
    } catch (const EPollarisError& e) {
        qCWarning(lcDesk) << "opening the statistics failed:" << e.Explained();
        ShowStatus(tr("Cannot open the statistics: %1").arg(e.message()), true);
    }
}

void TOrganizerDesk::keyPressEvent(QKeyEvent* event)
{
    // F5 and Enter go to the desk's own acts; every other key keeps its default handling.
    switch (event->key()) {
    case Qt::Key_F5:
        Refresh();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OpenSelectedResult();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TOrganizerDesk::ShowStatus(const QString& text, bool error)
{
    // An error turns the line red; any other status clears the style, so a message that follows an
    // error is not left red.
    fStatus->setStyleSheet(error ? QStringLiteral("color: #b00020") : QString());
    fStatus->setText(text);
}

void TOrganizerDesk::UpdateButtons()
{
    // Each flag is set when any selected row fits, so a mixed selection enables several buttons,
    // and each act then picks its own rows.
    bool waiting = false, declinable = false, running = false, finished = false;
    for (const TApplication& a : Selected()) {
        waiting |= a.Waiting();
        declinable |= a.State == TApplicationState::Waiting;
        running |= a.Running();
        finished |= a.Finished();
    }
    fAccept->setEnabled(waiting);
    fDecline->setEnabled(declinable);
    fAnnul->setEnabled(running);
    fOpen->setEnabled(finished && OpenResult);
    // Shown or hidden rather than enabled: the statistics need no selection, only a handler.
    fStatistics->setVisible(bool(OpenStatistics));
}
