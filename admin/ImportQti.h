#pragma once

#include "ImportedQuestion.h"

// Reads IMS QTI 2.1 and 2.2: one assessmentItem file, an assessmentTest file (its sections are
// the categories), or a content package (a folder or a zip with imsmanifest.xml) holding tests
// or items. choiceInteraction (single and multiple), matchInteraction and associateInteraction
// (when its pairs split into rows and columns) are taken; pictures come from the package.
TImportResult ReadQtiBank(const QString& path);
