/*
 * Installs Qt's own translation for the chosen interface language, keeping at most one such
 * translator installed at a time through a static pointer.
 */
#include "QtTranslations.h"
#include "Texts.h"
#include "TranslateTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcQtTranslations, "pollaris.translations")

namespace {

// The name of Qt's translation file for an interface language ("qtbase_ru"); English needs none.
QString QtCatalogue(qint32 language)
{
    // Index 0 and any index outside the language list get no catalogue.
    if (language <= LanguageEnglish || language >= LanguageCount)
        return QString();
    return QStringLiteral("qtbase_") + LanguageCodes().at(language);
}

} // namespace

bool UseQtTranslations(qint32 language)
{
    // Owned by the application, so that it goes with it.
    static QPointer<QTranslator> installed;
    // The previous translator is removed even when the new language is English or fails to load,
    // so Qt's texts fall back to English then.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    const QString catalogue = QtCatalogue(language);
    if (catalogue.isEmpty())
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Loaded from Qt's own translations folder, not from the program's resources.
    if (!translator->load(catalogue, folder)) {
        qCInfo(lcQtTranslations) << "Qt's texts stay in English: no" << catalogue << "in"
                                 << folder;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
