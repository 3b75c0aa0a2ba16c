#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// Card 0: the organizer's login, the active exam's password, the search button, the red search
// result and the language box with the logo.
class TCardStart : public QWidget
{
    Q_OBJECT

public:
    explicit TCardStart(QWidget* parent);

    QWidget* PanelSearchExam;
    QLabel* LabelOrganizerLogin;
    QLineEdit* EditOrganizerName;
    QLabel* LabelActiveExamPassword;
    QLineEdit* EditActiveExamPassword;
    QToolButton* ButtonSearchExam;
    QLabel* LabelSerachResult;
    QWidget* PanelLanguage;
    QComboBox* ComboBoxExLanguage;
};
