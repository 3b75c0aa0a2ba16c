#pragma once

#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QScrollArea;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TExamNode;
class TExamTreeBase;
class TTitlePanel;

// Card 8: the exam's advert pages between the download and the countdown, with a button on
// either side.
class TCardAdvert : public QWidget
{
    Q_OBJECT

public:
    explicit TCardAdvert(QWidget* parent);

    // Where the page renderer draws the advert page.
    QWidget& PagePanel() const { return *PanelAdvert; }
    // The keyboard's way on: the next button takes the focus.
    void FocusNext();

signals:
    void PrevClicked();
    void NextClicked();

private:
    QToolButton* ButtonPrevAdvert;
    QWidget* PanelAdvert;
    QToolButton* ButtonNextAdvert;
};

// Card 5: the running exam. The title bar with the examinee, the finish button and the
// remaining time; the exam and subject bar; on the left the four counters, the question tree
// and the answer buttons; the question's header, page and footer on the right.
class TCardExamProcess : public QWidget
{
    Q_OBJECT

public:
    // A key the card's controls saw; true when it was acted upon.
    using TKeyHandler = std::function<bool(int key)>;

    explicit TCardExamProcess(QWidget* parent);

    void SetExamTaker(const QString& text);
    // The line that tells the examinee what the station records for the organizer.
    void SetSignalsNotice(const QString& text);
    // The receipt of the stored answers under the title; hidden while empty.
    void SetReceipt(const QString& text);
    QString Receipt() const;
    void SetRemainingTime(const QString& text);
    void SetExam(const QString& text);
    void SetSubject(const QString& text);
    void SetQuestionsCount(const QString& text);
    void SetQuestionNumber(const QString& text);
    void SetAnsweredCounts(const QString& answered, const QString& unanswered);

    // The tree of exam, subjects and questions, the exam node focused and everything expanded.
    void FillTree(TExamTreeBase& exam);
    void ClearTree();
    // The node of the focused tree row, null when none.
    TExamNode* FocusedNode() const;
    // Focuses and selects the row of node (which shows it).
    void FocusNode(TExamNode* node);
    // The next or previous question from the focused row, across subjects; null at the ends.
    TExamNode* NextQuestion() const;
    TExamNode* PrevQuestion() const;
    // Redraws the answered marks of the questions.
    void RefreshMarks();
    void FocusTree();

    QWidget& HeaderPanel() const { return *PanelHeader; }
    QWidget& PagePanel() const { return *PanelPage; }
    QWidget& FooterPanel() const { return *PanelFooter; }
    // While the answer grid is open, a card wide enough keeps the page in its place and shows
    // the grid beside the question, in AnswerBesidePanel; a narrower card shows the grid in the
    // page's place.
    void SetAnswerOpen(bool open);
    bool AnswerBeside() const;
    QWidget& AnswerBesidePanel() const { return *PanelAnswerBeside; }
    void SetHeaderVisible(bool visible);
    void SetFooterVisible(bool visible);

    // After the finish: the exam can no longer be worked on; with uploadPending the retry
    // button takes the finish button's place.
    void SetFinished(bool finished, bool uploadPending);
    bool UploadPending() const;

    void SetKeyHandler(TKeyHandler handler) { fKeyHandler = std::move(handler); }

    // The tips and screen-reader names of the picture-only controls, in the interface
    // language; again after the language is switched.
    void TranslateAids();

    // Time warnings: level 0 none, 1 the last 5 minutes, 2 the last minute. The remaining time
    // takes the warning colour; a notice (an empty text hides it) shows above the question
    // without stopping the examinee, and is announced to screen readers.
    void SetTimeWarning(int level);
    int TimeWarning() const { return fTimeWarning; }
    void ShowNotice(const QString& text);
    QString Notice() const;

    // Flags: whether a question is flagged, asked for the tree's marks.
    using TFlagQuery = std::function<bool(const TExamNode* node)>;
    void SetFlagQuery(TFlagQuery query) { fFlagQuery = std::move(query); }
    // The flag button shows the focused question's flag.
    void SetFlagChecked(bool checked);

    // The question's header, page and footer drawn larger, from 100 to 200 percent (the answer
    // grid always fits its place). Ctrl + and Ctrl - step by 25, Ctrl 0 goes back to 100.
    void SetZoom(int percent);
    int Zoom() const { return fZoom; }
    // A zoom or contrast key with its modifiers; true when it was one.
    bool ViewKey(int key, Qt::KeyboardModifiers modifiers);
    // White on black with yellow marks and focus frames (Ctrl H switches it).
    void SetHighContrast(bool on);
    bool HighContrast() const { return fHighContrast; }

signals:
    void FlagClicked();
    void FinishClicked();
    void RetryUploadClicked();
    void AnswerClicked();
    void NextClicked();
    void PrevClicked();
    // The focused tree row changed to node (null for none).
    void NodeFocused(TExamNode* node);
    void ZoomChanged(int percent);
    // The open answer grid moved beside the question or back into the page's place.
    void AnswerLayoutChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTreeWidgetItem* ItemOf(TExamNode* node) const;
    TExamNode* NodeOf(QTreeWidgetItem* item) const;
    void AddNode(TExamNode& node, QTreeWidgetItem* parent);
    void RefreshMarks(QTreeWidgetItem* item);
    void RefreshMark(QTreeWidgetItem* item);

    QFrame* PanelExamProccessTitle;
    QLabel* LabelExamTaker;
    QToolButton* ButtonFinishExam;
    QToolButton* ButtonRetryUpload;
    QLabel* LabelRemainingTime;
    QLabel* LabelTimeWarning;
    QFrame* PanelExamAndSubject;
    QLabel* LabelExam;
    QLabel* LabelSubject;
    QWidget* PanelLeftQuestions;
    QLabel* LabelQuestionsCount;
    QLabel* LabelQuestionNumber;
    QLabel* LabelAnsweredCount;
    QLabel* LabelUnansweredCount;
    QLabel* LabelSignalsNotice;
    QLabel* LabelReceipt;
    QTreeWidget* VST_TreeExam;
    QWidget* PanelAnswer;
    QToolButton* ButtonPrev;
    QToolButton* ButtonAnswer;
    QToolButton* ButtonFlag;
    QToolButton* ButtonNext;
    QWidget* PanelQuestion;
    QWidget* PanelHeader;
    QWidget* PanelPage;
    QWidget* PanelFooter;
    QWidget* PanelAnswerBeside;
    TKeyHandler fKeyHandler;
    int fZoom = 100;
    bool fAnswerOpen = false;
    bool fHighContrast = false;
    TFlagQuery fFlagQuery;
    int fTimeWarning = 0;
};

// Card 6: the result, with its toolbar of outputs above the sheet.
class TCardFinish : public QWidget
{
    Q_OBJECT

public:
    explicit TCardFinish(QWidget* parent);

    // The panel the result sheet is drawn into, inside the scroll box.
    QWidget& ResultPanel() const { return *PanelResult; }
    QScrollArea& ResultScrollBox() const { return *ScrollBoxResult; }
    // The six output actions in toolbar order: print, PNG, JPG, XML, JSON, HTML.
    QList<QAction*> Actions() const;
    // The sheet's panel as tall as the sheet.
    void SetResultHeight(int height);

signals:
    // The sheet's panel changed its width.
    void ResultResized(int width);
    // An output action, by its index in the toolbar.
    void ActionTriggered(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* ActionToolBarResult;
    QScrollArea* ScrollBoxResult;
    QWidget* PanelResult;
};

// Card 7: one question opened from the result sheet, with a button back to the sheet.
class TCardViewQuestion : public QWidget
{
    Q_OBJECT

public:
    explicit TCardViewQuestion(QWidget* parent);

    void SetTitle(const QString& text);
    QWidget& HeaderPanel() const { return *PanelHeaderViewQuestion; }
    QWidget& PagePanel() const { return *PanelPageViewQuestion; }
    QWidget& FooterPanel() const { return *PanelFooterViewQuestion; }
    void SetHeaderVisible(bool visible);
    void SetFooterVisible(bool visible);

signals:
    void BackClicked();

private:
    TTitlePanel* PanelViewQuestionTitle;
    QToolButton* ButtonBackFromViewQuestion;
    QWidget* PanelHeaderViewQuestion;
    QWidget* PanelPageViewQuestion;
    QWidget* PanelFooterViewQuestion;
};
