#pragma once

#include "ImportedQuestion.h"

// Reads a bank in Moodle XML ("<quiz>" of "<question type=...>"). Categories come from the
// category pseudo-questions; pictures from the "<file>" elements of a question's text.
// multichoice, truefalse and matching questions are taken; the other types are refused by name.
TImportResult ReadMoodleXmlBank(const QString& fileName, const QByteArray& bytes,
                                const TImportLanguage& language);
