#pragma once

#include "ExamTree.h"

#include <memory>

// A small scored exam as the station has it after a finish, every question ready. Subject 1
// "Riyaziyyat & <Cəbr>" has Q "1" correct (7.25 points), Q "2/b" wrong and Q "3 \"x\""
// unanswered; subject 2 "Пустой" has no questions; subject 3 "Türkçe" has one correct question
// worth 4.75. The exam scores 12, its name holds quotes, a slash and "&<>".
std::unique_ptr<TExamTreeBase> MakeResultExam();

// An exam of `subjects` subjects with `questions` questions each, answers alternating correct,
// wrong and unanswered.
std::unique_ptr<TExamTreeBase> MakeLargeResultExam(int subjects, int questions);
