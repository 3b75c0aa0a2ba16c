#include "TranslateForm.h"
#include "TranslateTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

namespace {

struct TTranslatedControl
{
    const char* Control;
    qint32 Entry;
};

// The controls of each form class and their entries of the text table, in the order they are
// set. The value labels (26 to 33) receive the bare format text; the workflow fills them.
const QHash<QString, QList<TTranslatedControl>>& FormTexts()
{
    static const QHash<QString, QList<TTranslatedControl>> texts{
        {QStringLiteral("TFormMain"),
         {{"LabelOrganizerLogin", 0},
          {"LabelActiveExamPassword", 1},
          {"PanelSelectExam", 10},
          {"ButtonOfferExam", 44},
          {"ButtonOfferAsGroupStudent", 14},
          {"PanelSendProposal", 15},
          {"LabelTel", 45},
          {"LabelTicket", 46},
          {"PanelWaitAccept", 19},
          {"PanelWaitExamInfo", 24},
          {"LabelExamTaker", 26},
          {"LabelRemainingTime", 27},
          {"LabelExam", 28},
          {"LabelSubject", 29},
          {"LabelQuestionsCount", 30},
          {"LabelQuestionNumber", 31},
          {"LabelAnsweredCount", 32},
          {"LabelUnansweredCount", 33},
          {"ButtonAnswer", 34}}},
    };
    return texts;
}

} // namespace

void TranslateForm(QWidget* form)
{
    const auto texts = FormTexts().constFind(QString::fromLatin1(form->metaObject()->className()));
    if (texts == FormTexts().constEnd())
        return;
    for (const TTranslatedControl& control : *texts) {
        if (QWidget* widget = form->findChild<QWidget*>(QString::fromLatin1(control.Control)))
            widget->setProperty("text", Translate(control.Entry));
    }
}
