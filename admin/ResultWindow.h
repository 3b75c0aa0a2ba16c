#pragma once

#include <QWidget>
#include <memory>

class QScrollArea;
class TFMXForm;
class TResultScorer;

// A scored exam's result sheet in a window of its own, with the station's six outputs (print,
// PNG, JPG, XML, JSON, HTML) in its toolbar; a click on a question opens it, answered as the
// examinee left it. The window owns the scored exam.
class TResultWindow : public QWidget
{
    Q_OBJECT

public:
    // signalsText: what the organizer should know of the run (a late finish, what the examinee's
    // station reported), shown above the sheet when not empty.
    TResultWindow(std::unique_ptr<TResultScorer> result, int language,
                  const QString& signalsText = QString(), QWidget* parent = nullptr);
    ~TResultWindow() override;

protected:
    // The sheet follows the width of the scroll area's viewport.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOutSheet();

    std::unique_ptr<TResultScorer> fResult;
    int fLanguage;
    QScrollArea* fScroll;
    QWidget* fPanel;
    TFMXForm* fSheet;
};
