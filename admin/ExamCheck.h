#pragma once

#include <QList>
#include <QString>

class TExamTreeBase;

// What the station would show wrong of an exam project, found before it is published: keys no
// answer can match, pages that show nothing, questions no examinee can answer, names the question
// list cuts off.
struct TExamFinding
{
    // An error makes the exam unfair or unusable; a warning is shown wrong but can be worked with.
    bool Error = true;
    // The subject and question concerned ("Subject \"Tarix\", question 2 (project show
    // --question 4)"), or the part of the exam.
    QString Where;
    QString Text;
};

// Questions are named by subject and their number within it in the project's order, with the
// number `project show --question` takes. Names are measured with the exam list's font, so a
// QGuiApplication must exist.
QList<TExamFinding> CheckExam(const TExamTreeBase& tree);

// One line per finding: "error: WHERE: TEXT" or "warning: WHERE: TEXT".
QString FindingLine(const TExamFinding& finding);
