#pragma once

#include "CompactAnswers.h"

#include <QDialog>

class QComboBox;
class TExamProperties;

// The exam-parameters dialog: one panel with the parameter's name and a list of its values per
// parameter, OK and Cancel below.
class TFormGetExamProperties : public QDialog
{
    Q_OBJECT

public:
    TFormGetExamProperties(const TExamProperties& properties, QWidget* parent);

    // The parameters record of the answers: a new GUID and "#" without parameters (no dialog);
    // otherwise the dialog, and on OK a new GUID with the chosen index of every list in order
    // (-1 for none) joined by ","; any other close leaves GUID and answer empty.
    static TCompactAnswer GetProperties(const TExamProperties& properties, QWidget* parent);

    // The chosen indexes, as the answer holds them.
    QString Answer() const;

private:
    QList<QComboBox*> fCombos;
};
