#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class TActivityIndicator;

// The progress dialog of the exam project's download: the title in the caption, the info text
// above, the transfer's progress as a black bar on white below, and a rotating ring between
// them while the transfer runs. It has no cancel button: closing it does not stop the
// transfer, which runs on the station's server worker and reports here by ShowProgress.
class TFormWait : public QDialog
{
    Q_OBJECT

public:
    explicit TFormWait(QWidget* parent);
    ~TFormWait() override;

    bool Abort() const { return fAbort; }
    // True shows the dialog with the ring turning; false stops and removes the ring.
    void SetAbort(bool value);
    bool Progress() const { return !fAbort; }
    QString Title() const { return windowTitle(); }
    void SetTitle(const QString& title) { setWindowTitle(title); }
    QString Info() const;
    void SetInfo(const QString& info);
    qint64 Count() const { return fCount; }
    // Bar minimum 0, position 0, maximum value.
    void SetCount(qint64 value);
    qint64 Position() const { return fPosition; }

    void initProgress(const QString& _title, const QString& _info, qint64 _count);
    void startProgress();
    // The bar grows by step (or stops the ring at its end). True while the progress runs.
    bool nextProgress(qint64 step);
    bool nextProgressPoint(qint64 point);
    void finishProgress();
    // Keeps the texts for the transfer, shows them, and shows the dialog with the bar at 0.
    void CompactProgress(const QString& _title, const QString& _info);

    // The transfer's bytes so far of its whole (0 while unknown): a new whole starts the bar
    // again.
    void ShowProgress(qint64 done, qint64 total);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool Advance(qint64 position);
    void ShowBar();

    QLabel* PanelInfo;
    QProgressBar* cxProgressBar;
    QString fCompactTitle;
    QString fCompactInfo;
    bool fAbort = true;
    TActivityIndicator* ActivityIndicator;
    qint64 fCount = 0;
    qint64 fPosition = 0;
};
