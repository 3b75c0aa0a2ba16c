#pragma once

#include <QString>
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

    QString Login() const;
    QString ExKey() const;
    void SetLanguage(int language);
    // The red line under the fields; empty clears it.
    void SetSearchResult(const QString& text);
    void FocusLogin();
    void FocusExKey();

signals:
    // Search button, or Enter in the password.
    void SearchRequested();
    void LanguageChosen(int language);
    // Any edit of the login or the password.
    void Edited();

private:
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
