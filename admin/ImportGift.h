#pragma once

#include "ImportedQuestion.h"

// Reads a bank in Moodle's GIFT text format. Questions are separated by empty lines; "//" lines
// are comments; "$CATEGORY: a/b" sets the category of the questions after it. Choice, multiple
// answer, true/false and matching questions are taken; essay, numeric, short answer and
// descriptions are refused by name. A question that cannot be read raises EImportFormatError
// with the file and line.
TImportResult ReadGiftBank(const QString& fileName, const QByteArray& bytes,
                           const TImportLanguage& language, const TImportFiles& files);
