#pragma once

#include "ExamTree.h"

#include <memory>

// A tree that uses every record kind: subjects with questions of both types, every page item
// class, names in four languages with a character outside the basic plane, exam parameters
// and advert pages.
std::unique_ptr<TExamTreeBase> MakeRichTree();

// A subject of `count` choice questions (letters, V 5, B 1) with key "C" at position 3.
TExamContainer& AddChoiceSubject(TExamTreeBase& tree, const QString& name, int count);

// The uncompressed bytes of a tree's record.
QByteArray TreeBytes(const TExamTreeBase& tree);
