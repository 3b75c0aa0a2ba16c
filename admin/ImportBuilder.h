#pragma once

#include "ExamTree.h"
#include "ImportedQuestion.h"

#include <memory>

// Makes the exam of imported questions. Each question gets one wrapped text page (its text, then
// its variants, or its rows and columns) and an image page per picture; its subject is its
// category when subjectPerCategory is set, else one subject named after the exam.
std::unique_ptr<TExamTreeBase> BuildImportedExam(const QString& examName,
                                                 const QList<TImportedQuestion>& questions,
                                                 bool subjectPerCategory,
                                                 const TImportLanguage& language);

// The text of a question's page: the question, then "A) ..." per variant, or the numbered rows
// and the lettered columns of a matching question; a question with several right variants says
// so.
QString ImportedPageText(const TImportedQuestion& question, const TImportLanguage& language);
