// Every card and dialog of the station drawn in the four languages with the Arial-compatible
// font, on the road a person takes from the start card to the result: each label's text must
// fit its rectangle and each edit and button get the room its font asks for. The last test
// prints the outcome as a table of cards by languages. With POLLARIS_SCREENSHOT_DIR set the
// cards are kept there as PNG files: station-card-NAME.png in English, station-card-NAME-ru.png
// (-az, -tr) in the other languages.
#include "CardSendProposal.h"
#include "FMXForm.h"
#include "FormGetExamProperties.h"
#include "FormWait.h"
#include "MessageService.h"
#include "RenderViewState.h"
#include "StationClock.h"
#include "StationFixture.h"
#include "StationTexts.h"
#include "Texts.h"
#include "TranslateTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <map>

namespace {

// What a picture's file name adds for a language: nothing for English, "-ru" for Russian.
QString LanguageSuffix(qint32 language)
{
    return language == LanguageEnglish ? QString() : u'-' + LanguageCodes().at(language);
}

// The least room between a push button's text and each of its sides.
constexpr int ButtonTextMargin = 12;
// The smallest text an examinee is asked to read.
constexpr int SmallestTextPixels = 14;

// Misfits of every visible text widget of root: what it shows, the room it needs, the room it has.
QStringList Misfits(QWidget& root)
{
    QStringList misfits;
    const auto note = [&misfits](QWidget* widget, const QString& text, QSize needs) {
        misfits << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                       .arg(widget->objectName().isEmpty()
                                ? QString::fromLatin1(widget->metaObject()->className())
                                : widget->objectName(),
                            text.left(40))
                       .arg(needs.width())
                       .arg(needs.height())
                       .arg(widget->width())
                       .arg(widget->height());
    };
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        if (!widget->isVisible())
            continue;
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const bool text = (label && !label->text().isEmpty()) ||
                          (button && !button->text().isEmpty()) ||
                          qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget);
        if (text && QFontInfo(widget->font()).pixelSize() < SmallestTextPixels)
            misfits << QStringLiteral("%1 reads at %2 px")
                           .arg(widget->objectName().isEmpty()
                                    ? QString::fromLatin1(widget->metaObject()->className())
                                    : widget->objectName())
                           .arg(QFontInfo(widget->font()).pixelSize());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            if (text.isEmpty() || label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;
            const int margin = label->margin();
            const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect needs = label->fontMetrics().boundingRect(room, flags, text);
            if (needs.width() > room.width() || needs.height() > room.height())
                note(label, text, needs.size());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            QSize needs = button->sizeHint();
            // A text that touches its border reads as cut off: some air on either side.
            if (qobject_cast<QPushButton*>(button)) {
                const int text = button->fontMetrics().horizontalAdvance(button->text());
                needs.setWidth(std::max(needs.width(), text + 2 * ButtonTextMargin));
            }
            if (needs.width() > button->width() || needs.height() > button->height())
                note(button, button->text(), needs);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (edit->sizeHint().height() > edit->height())
                note(edit, edit->text(), edit->sizeHint());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (combo->minimumSizeHint().height() > combo->height())
                note(combo, combo->currentText(), combo->minimumSizeHint());
        }
    }
    return misfits;
}

// Card → language → misfits, for the table at the end.
std::map<QString, std::map<int, qsizetype>>& Outcome()
{
    static std::map<QString, std::map<int, qsizetype>> outcome;
    return outcome;
}

class TextFitTest : public StationFixture, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        if (IsSkipped())
            return;
        REQUIRE_FTP_SERVER();
        PublishSampleExam();
        // A fixed clock on a whole second, so the stored start reads back exactly.
        fNow = QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), 0, 0));
        TStationClock::SetSource([this] { return fNow; });
    }

    // The sample exam of pollaris-admin, built into a project and put where the station
    // downloads the exam from.
    void PublishSampleExam()
    {
        const QString json = fDataDir.filePath("sample.json");
        const QString project = fDataDir.filePath("sample.qz");
        for (const QStringList& args : {QStringList{"project", "sample", json},
                                        QStringList{"project", "build", json, project}}) {
            QProcess admin;
            admin.start(POLLARIS_ADMIN, args);
            ASSERT_TRUE(admin.waitForFinished(60000));
            ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
        }
        QFile packed(project);
        ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
        PublishProject(packed.readAll());
    }

    // The misfits of what is on screen now, recorded under name; the window kept as a picture.
    void Check(QWidget& window, const QString& name)
    {
        // What a person sees: the layouts have taken the texts in.
        QApplication::processEvents();
        const QStringList misfits = Misfits(window);
        Outcome()[name][GetParam()] = misfits.size();
        EXPECT_TRUE(misfits.isEmpty()) << name.toStdString() << " in "
                                       << LanguageName(GetParam()).toStdString()
                                       << ":\n  " << misfits.join("\n  ").toStdString();
        Keep(window.grab().toImage(), name);
    }

    // A picture of what the person sees under name, kept in POLLARIS_SCREENSHOT_DIR when set.
    void Keep(const QImage& image, const QString& name)
    {
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // More than a blank page: the pictures and panels leave their colours on it.
        EXPECT_FALSE(image.allGray()) << name.toStdString();
        const QString folder = qEnvironmentVariable("POLLARIS_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(folder).filePath("station-card-" + name +
                                                         LanguageSuffix(GetParam()) + ".png")));
        }
    }

    // The window a dialog stands over, with the dialog drawn where it stands.
    static QImage WithDialog(QWidget& dialog)
    {
        QWidget& window = *dialog.parentWidget()->window();
        QImage image = window.grab().toImage();
        QPainter painter(&image);
        painter.drawImage(window.mapFromGlobal(dialog.mapToGlobal(QPoint(0, 0))),
                          dialog.grab().toImage());
        return image;
    }

    // Checks the next dialog of class T that shows up, then closes it with its OK button. With
    // behind, the window under the dialog is kept too, the dialog over it, under that name.
    template <class T>
    void CheckNextDialog(const QString& name, const char* okButton = nullptr,
                         const QString& behind = {})
    {
        auto* timer = new QTimer;
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, [this, timer, name, okButton, behind] {
            T* dialog = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* candidate = qobject_cast<T*>(widget); candidate && candidate->isVisible())
                    dialog = candidate;
            }
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            Check(*dialog, name);
            if (!behind.isEmpty())
                Keep(WithDialog(*dialog), behind);
            if (okButton) {
                for (QComboBox* combo : dialog->template findChildren<QComboBox*>())
                    combo->setCurrentIndex(0);
                dialog->template findChild<QAbstractButton*>(okButton)->click();
            }
        });
        timer->start();
        fDialogTimers.push_back(timer);
    }

    static int Card(TFormMain& form) { return form.CardPanelMain()->currentIndex(); }

    // The outcome as a table: a row per card or dialog, a column per language, "ok" or the
    // number of widgets whose text does not fit.
    static void TearDownTestSuite()
    {
        if (Outcome().empty())
            return;
        QString table = QStringLiteral("%1").arg("card", -28);
        for (qint32 language = 0; language < LanguageCount; ++language)
            table += QStringLiteral("%1").arg(LanguageName(language), -14);
        for (const auto& [card, languages] : Outcome()) {
            table += '\n' + QStringLiteral("%1").arg(card, -28);
            for (int language = 0; language < LanguageCount; ++language) {
                const auto found = languages.find(language);
                table +=
                    QStringLiteral("%1").arg(found == languages.end() ? QStringLiteral("-")
                                             : found->second == 0     ? QStringLiteral("ok")
                                                                  : QString::number(found->second),
                                             -14);
            }
        }
        std::printf("%s\n", table.toUtf8().constData());
    }

    QDateTime fNow;
    std::vector<QPointer<QTimer>> fDialogTimers;
};

TEST_P(TextFitTest, EveryCardAndDialogFitsItsTexts)
{
    // The interface names Arial; the machine gives the metric-compatible Liberation Sans.
    EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
    const int language = GetParam();
    auto form = CreateForm();
    auto* languages = form->findChild<QComboBox*>("ComboBoxExLanguage");
    languages->setCurrentIndex(language);
    emit languages->activated(language);

    Edit(*form, "EditOrganizerName")->setText(Login);
    Edit(*form, "EditActiveExamPassword")->setText("Key1234");
    Click(*form, "ButtonSearchExam");
    ASSERT_FALSE(Text(*form, "LabelSerachResult").isEmpty());
    Check(*form, "start");

    Search(*form, Login, ExKey);
    ASSERT_EQ(Card(*form), ciSelectExam);
    Check(*form, "select-exam");

    Click(*form, "ButtonOfferAsGroupStudent");
    Edit(*form, "EditTicket")->setText(fWorkNumber);
    Check(*form, "send-proposal-group");
    Click(*form, "ButtonBackToSelectExamFromSendProposal");

    Click(*form, "ButtonOfferExam");
    Edit(*form, "EditSendProposal")->setText(Initials);
    Edit(*form, "MaskEditTel")->setText("501234567");
    Edit(*form, "EditTicket")->setText(fTicket);
    Check(*form, "send-proposal");
    auto* proposal = form->findChild<TCardSendProposal*>();
    proposal->SetChecking(true, Translate(otCheckingNumber));
    proposal->SetCheckingProgress(40);
    Check(*form, "send-proposal-checking");
    proposal->SetChecking(false);

    Click(*form, "ButtonSendProposal");
    ASSERT_EQ(Card(*form), ciWaitAccept);
    Tick(*form, 3);
    Check(*form, "wait-accept");

    fDeployment->Exec("update QZ_Examiners set Accepted = 1 where ID = ?", {form->Session().SEID});
    Tick(*form, 8); // the poll on the eleventh second: accepted
    ASSERT_EQ(Card(*form), ciWaitExam);
    // The card stays empty behind the download's dialog.
    CheckNextDialog<TFormWait>("download", nullptr, "wait-exam-download");
    Tick(*form, 1); // the download
    ASSERT_EQ(Card(*form), ciAdvert) << "messages: " << TakeMessages().size();
    Check(*form, "advert");
    for (int page = 0; page < 10 && Card(*form) == ciAdvert; ++page)
        Click(*form, "ButtonNextAdvert");
    ASSERT_EQ(Card(*form), ciWaitExam);
    Tick(*form, 1);
    Check(*form, "wait-exam-countdown");
    Tick(*form, 10);
    ASSERT_EQ(Card(*form), ciExamProcess);
    Check(*form, "exam");
    Click(*form, "ButtonAnswer");
    Check(*form, "exam-answer");

    fConfirmAnswers.push_back(true);
    Click(*form, "ButtonFinishExam");
    CheckNextDialog<TFormGetExamProperties>("parameters", "ButtonOk");
    Tick(*form, 2);
    ASSERT_EQ(Card(*form), ciFinish);
    Check(*form, "result");
    // A question opened from the sheet, as a click on its number opens it.
    auto* sheet = form->findChild<TFMXForm*>("PageRenderer");
    sheet->grab();
    const auto columns = sheet->ViewState().ResultColumns;
    ASSERT_FALSE(columns.empty());
    QTest::mouseClick(sheet, Qt::LeftButton, {}, columns.front().Rect.center().toPoint());
    ASSERT_EQ(Card(*form), ciViewQuestion);
    Check(*form, "view-question");
    for (const QPointer<QTimer>& timer : fDialogTimers)
        EXPECT_TRUE(timer.isNull()) << "a dialog was never seen";

    // The message boxes, with the longest text of the table among them.
    const std::pair<const char*, TShownMessage> boxes[] = {
        {"message", {mkMessage, Translate(txtWrongTicket), QString(), {}}},
        {"message-long", {mkMessage, Translate(txtResultsNoInternet), QString(), {}}},
        {"numbers-refused", {mkMessage, Translate(otNumbersRefused), QString(), {}}},
        {"error", {mkError, Translate(txtCouldNotConnect), QString(), {}}},
        {"confirm", {mkConfirm, Translate(txtFinishEarly), QString(), {}}},
    };
    for (const auto& [name, message] : boxes) {
        const auto box = TMessageService::CreateBox(message, form.get());
        box->show();
        Check(*box, name);
    }
    TakeMessages();
}

std::string LanguageTestName(const testing::TestParamInfo<int>& info)
{
    return LanguageCodes().at(info.param).toStdString();
}

// Every language the station offers, a translation added later among them.
INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, testing::Range(0, qint32(LanguageCount)),
                         LanguageTestName);

} // namespace
