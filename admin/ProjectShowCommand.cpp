/*
 * A console command shows one question of a packed project the way the exam card draws it. Options
 * are taken out of a copy of the arguments first, so the one remaining argument must be the
 * project file. The tree is loaded and made answerable, and the chosen question is picked in tree
 * order. A TQuestionViewer then either renders off screen into PNG bytes written to a file, or is
 * shown in a window whose event loop runs until the window closes.
 */
#include "AdminCommand.h"
#include "AdminFiles.h"
#include "DesktopFileOpener.h"
#include "ExamTree.h"
#include "QuestionViewer.h"
#include "TempFileManager.h"
#include "TranslateTable.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

namespace {

// Accepts 0 and any larger integer, while text such as "-1" or "x" raises a usage error, so a bad
// --question or --page value never reaches the lookups below.
int NonNegativeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        throw EUsageError();
    return value;
}

// Collects the documents in ForEachDocument order and picks by a 1-based number; in an exam of 3
// questions, asking for 0 or 4 raises an error that names the count 3.
TExamDocument& QuestionNumber(TExamTreeBase& tree, int number)
{
    QList<TExamDocument*> documents;
    tree.ForEachDocument([&](TExamDocument& document) { documents << &document; });
    if (number < 1 || number > documents.size())
        throw EAdminInputError(QStringLiteral("There is no question %1: the exam has %2 questions")
                                   .arg(number)
                                   .arg(documents.size()));
    return *documents.at(number - 1);
}

QByteArray PngBytes(QWidget& viewer)
{
    // Laid out and painted as on screen, without a window.
    viewer.setAttribute(Qt::WA_DontShowOnScreen);
    viewer.show();
    // Lets the pending layout and paint events run before grab() takes the picture.
    QCoreApplication::processEvents();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!viewer.grab().toImage().save(&buffer, "PNG"))
        throw EFileError(QStringLiteral("Cannot encode the picture as PNG"));
    return bytes;
}

int ProjectShow(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    const QString png = TakeOption(args, QStringLiteral("--png"));
    // Options are removed from args before the count check, so only the file name may be left
    // over.
    const int question = NonNegativeNumber(TakeOption(args, QStringLiteral("--question"), "1"));
    const int page = NonNegativeNumber(TakeOption(args, QStringLiteral("--page"), "0"));
    const bool answer = TakeFlag(args, QStringLiteral("--answer"));
    if (args.size() != 1)
        throw EUsageError();
    TExamTreeBase tree(false);
    ReadFileAs(ExamProjectFile, args.at(0),
               [&](const QByteArray& bytes) { tree.LoadFromStreamZip(bytes); });
    tree.MakeAnswerable(); // answer panels take clicks; the project file is never written
    TExamDocument& document = QuestionNumber(tree, question);
    // The page may equal the page count, which is the last page, but not exceed it, and 0 always
    // passes.
    if (page > document.Body().PageCount())
        throw EAdminInputError(QStringLiteral("Question %1 has %2 pages")
                                   .arg(question)
                                   .arg(document.Body().PageCount()));

    TQuestionViewer viewer(document, answer, page, LanguageEnglish);
    if (!png.isEmpty()) {
        WriteFileAtomically(png, PngBytes(viewer));
        out << "wrote " << png << '\n';
        return 0;
    }
    // While the window runs, errors met in opening a file are written to stderr.
    TCrossPlatformTempFileManager media(DesktopFileOpener());
    QTextStream err(stderr);
    media.SetOnFileOpenError([&err](TCrossPlatformTempFileManager*, const QString& message) {
        err << message << Qt::endl;
    });
    viewer.show();
    return QApplication::exec();
}

const TAdminCommandRegistration
    show({"project show", "FILE [--question N] [--page P] [--answer] [--png OUT]",
          "shows question N (from 1, in tree order) of a packed project as the exam card draws it: "
          "header, page (page P as if chosen in the page selector) or answer panel, footer; "
          "--png writes the picture instead of opening a window",
          ProjectShow, true});

} // namespace
