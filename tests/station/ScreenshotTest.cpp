// Every card of the proposal road drawn into an image, as a person sees it; with
// POLLARIS_SCREENSHOT_DIR set the images are kept there as PNG files.
#include "StationFixture.h"
#include "TranslateTable.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

class ScreenshotTest : public StationFixture
{
protected:
    void Grab(TFormMain& form, const QString& name)
    {
        const QImage image = form.grab().toImage();
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size(), form.size());
        // More than a blank page: the card's pictures and panels leave their colours on it.
        EXPECT_FALSE(image.allGray()) << name.toStdString();
        const QString folder = qEnvironmentVariable("POLLARIS_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(folder).filePath(name + ".png")));
        }
    }
};

TEST_F(ScreenshotTest, CardsOfTheProposalRoad)
{
    auto form = CreateForm();
    form->resize(1280, 760);
    Edit(*form, "EditOrganizerName")->setText(Login);
    Edit(*form, "EditActiveExamPassword")->setText(ExKey);
    Grab(*form, "station-card-start");
    auto* languages = form->findChild<QComboBox*>("ComboBoxExLanguage");
    languages->setCurrentIndex(LanguageRussian);
    emit languages->activated(LanguageRussian);
    Grab(*form, "station-card-start-ru");
    OpenProposal(*form, false);
    Click(*form, "ButtonBackToSelectExamFromSendProposal");
    Grab(*form, "station-card-select-exam");
    Click(*form, "ButtonOfferExam");
    Edit(*form, "EditSendProposal")->setText(Initials);
    Edit(*form, "MaskEditTel")->setText("501234567");
    Edit(*form, "EditTicket")->setText(fTicket);
    Grab(*form, "station-card-send-proposal");
    Click(*form, "ButtonSendProposal");
    ASSERT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
    Tick(*form, 3);
    Grab(*form, "station-card-wait-accept");
}

} // namespace
