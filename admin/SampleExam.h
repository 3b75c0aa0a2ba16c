#pragma once

#include "ExamTree.h"

#include <memory>

// A small exam to try the tools on: two subjects with questions in English, Azerbaijani,
// Russian and Turkish, text, image and file pages, exam parameters and advert pages. Its GUIDs
// are fixed, so answer records can be written for it by hand; SampleGUID(n) is node n's.
std::unique_ptr<TExamTreeBase> MakeSampleExam();
TGUID SampleGUID(int n);
