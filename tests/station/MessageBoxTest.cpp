// The station's message boxes as a person meets them, shown for real over a window: in the
// middle of it, in the readable font, framed, with the buttons in the interface language, and
// answered from the keyboard.
#include "ClickLink.h"
#include "MessageService.h"
#include "StationTexts.h"
#include "TestApplication.h"
#include "TranslateTable.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class MessageBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        SetInterfaceLanguage(LanguageRussian);
        TMessageService::SetAnswerer({});
        fWindow = std::make_unique<QWidget>();
        fWindow->setGeometry(100, 80, 1024, 700);
        fWindow->show();
        fWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    }

    void TearDown() override { SetInterfaceLanguage(LanguageEnglish); }

    // Runs show, which opens a modal box; once the box is up, inspect sees it and the keys go
    // to whatever has the focus in it. Returns what inspect found.
    QString WhileShown(const std::function<void()>& show, const QList<int>& keys,
                       const std::function<QString(QMessageBox&)>& inspect)
    {
        QString seen = QStringLiteral("no box");
        QTimer timer;
        timer.setInterval(5);
        int waited = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                // Never left waiting for a box that does not come.
                if (++waited > 400)
                    timer.stop();
                return;
            }
            timer.stop();
            seen = inspect(*box);
            // Each key goes where the box's focus is at that moment.
            for (int key : keys) {
                QWidget* target = box->focusWidget();
                QTest::keyClick(target ? target : box, Qt::Key(key));
            }
            if (box->isVisible()) {
                seen += QStringLiteral("; still open after the keys");
                box->done(QMessageBox::No);
            }
        });
        timer.start();
        show();
        return seen;
    }

    std::unique_ptr<QWidget> fWindow;
};

// Where the box sits, how it reads and what it offers.
QString Look(QMessageBox& box, const QWidget& window)
{
    QStringList faults;
    const QPoint offset = box.frameGeometry().center() - window.frameGeometry().center();
    if (std::abs(offset.x()) > 2 || std::abs(offset.y()) > 2)
        faults << QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y());
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && QFontInfo(label->font()).pixelSize() < 20)
            faults << QStringLiteral("small font in '%1'").arg(label->text());
    }
    for (QAbstractButton* button : box.buttons()) {
        if (QFontInfo(button->font()).pixelSize() < 20)
            faults << QStringLiteral("small font on '%1'").arg(button->text());
    }
    // The border: the box's own frame in its first pixels, not the window's background.
    const QImage image = box.grab().toImage();
    const QColor corner = image.pixelColor(QPoint(1, image.height() / 2));
    if (corner == box.palette().color(QPalette::Window))
        faults << QStringLiteral("no border");
    const QPixmap icon = box.iconPixmap();
    if (icon.deviceIndependentSize().toSize() != QSize(48, 48) ||
        icon.devicePixelRatio() != box.devicePixelRatioF())
        faults << QStringLiteral("icon not drawn at its size");
    QStringList buttons;
    for (QAbstractButton* button : box.buttons())
        buttons << button->text();
    buttons.sort();
    faults << buttons.join(u',');
    return faults.join(QStringLiteral("; "));
}

TEST_F(MessageBoxTest, CentredReadableAndAnsweredByKeys)
{
    const QString yesNo = QString::fromUtf8("Да,Нет");
    const QString ok = QString::fromUtf8("Ок");
    struct TCase
    {
        TMessageKind Kind;
        QList<int> Keys;
        bool Answer;
    };
    const TCase cases[] = {
        {mkConfirm, {Qt::Key_Return}, true},
        {mkConfirm, {Qt::Key_Escape}, false},
        {mkConfirm, {Qt::Key_Tab, Qt::Key_Space}, false},
        {mkMessage, {Qt::Key_Return}, true},
        {mkError, {Qt::Key_Escape}, true},
    };
    for (const TCase& c : cases) {
        bool answer = true;
        const QString seen = WhileShown(
            [&] {
                if (c.Kind == mkConfirm)
                    answer = TMessageService::Confirm(Translate(txtFinishEarly));
                else if (c.Kind == mkError)
                    TMessageService::ErrorBox(Translate(txtCouldNotConnect));
                else
                    TMessageService::MessageBox(Translate(txtResultsNoInternet));
            },
            c.Keys, [this](QMessageBox& box) { return Look(box, *fWindow); });
        const QString keys = QKeySequence(c.Keys.first()).toString();
        EXPECT_EQ(seen.toStdString(), (c.Kind == mkConfirm ? yesNo : ok).toStdString())
            << c.Kind << " " << keys.toStdString();
        EXPECT_EQ(answer, c.Answer) << c.Kind << " " << keys.toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A question that lists what is still open: the same look, Enter goes back (No), and a link
// chosen in it closes it and is handed on.
TEST_F(MessageBoxTest, QuestionWithLinksDefaultsToGoingBack)
{
    const QString text = QStringLiteral("Unanswered questions (1): <a href=\"q:2\">3</a>"
                                        "<p><b>%1</b></p>")
                             .arg(Translate(txtFinishEarly).toHtmlEscaped());
    QString chosen;
    bool answer = true;
    QString seen = WhileShown(
        [&] {
            answer = TMessageService::Confirm(text, [&](const QString& link) { chosen = link; });
        },
        {Qt::Key_Return}, [this](QMessageBox& box) { return Look(box, *fWindow); });
    EXPECT_EQ(seen.toStdString(), "Да,Нет");
    EXPECT_FALSE(answer);
    EXPECT_TRUE(chosen.isEmpty());

    seen = WhileShown(
        [&] {
            answer = TMessageService::Confirm(text, [&](const QString& link) { chosen = link; });
        },
        {},
        [](QMessageBox& box) {
            // A real click: the box would hand the link to the desktop unless it is told not to.
            const bool clicked =
                ClickLink(*box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), "q:2");
            return clicked ? QString() : QStringLiteral("no link q:2 in the box");
        });
    EXPECT_TRUE(seen.isEmpty()) << seen.toStdString();
    EXPECT_FALSE(answer);
    EXPECT_EQ(chosen, QStringLiteral("q:2"));
}

} // namespace
