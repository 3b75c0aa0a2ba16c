#pragma once

#include <QWidget>
#include <memory>

class QScrollArea;
class TExamTreeBase;
class TFMXForm;

// A scored exam's result sheet in a window of its own, with the station's six outputs (print,
// PNG, JPG, XML, JSON, HTML) in its toolbar; a click on a question opens it, answered as the
// examinee left it. The window owns the exam.
class TResultWindow : public QWidget
{
public:
    TResultWindow(std::unique_ptr<TExamTreeBase> tree, int language, QWidget* parent = nullptr);
    ~TResultWindow() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutSheet();

    std::unique_ptr<TExamTreeBase> fTree;
    int fLanguage;
    QScrollArea* fScroll;
    QWidget* fPanel;
    TFMXForm* fSheet;
};
