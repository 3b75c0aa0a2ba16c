/*
 * Reads the language list from the program's resources, keeps one translator per language for
 * looking up texts in any language, and separately installs one translator on the application for
 * tr(). LanguageCodes fixes the language indexes that Translators, TextIn and UseTextTranslation
 * all rely on; the code list and the translators are each built once, on first use.
 */
#include "Texts.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcTexts, "pollaris.texts")

namespace {

// English is the language of the sources: it has no translation file.
const QString SourceLanguage = QStringLiteral("en");

// For the code "ru" this gives ":/i18n/pollaris_ru.qm".
QString TranslationFile(const QString& code)
{
    return QStringLiteral(":/i18n/pollaris_%1.qm").arg(code);
}

QStringList ReadLanguageCodes()
{
    QFile list(QStringLiteral(":/i18n/languages"));
    QStringList codes;
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& line : list.readAll().split('\n')) {
            // Lines are trimmed, blank lines skipped and a repeated code kept only at its first
            // place.
            const QString code = QString::fromUtf8(line).trimmed();
            if (!code.isEmpty() && !codes.contains(code))
                codes << code;
        }
    }
    // A missing or empty list fails this test too, leaving English as the only language.
    if (codes.value(0) != SourceLanguage) {
        qCWarning(lcTexts) << "The list of languages" << list.fileName()
                           << "does not begin with English; the texts stay in English";
        codes = QStringList{SourceLanguage};
    }
    return codes;
}

// One translator per language (none for English), loaded once and kept for the process.
const std::vector<std::unique_ptr<QTranslator>>& Translators()
{
    static const auto translators = [] {
        std::vector<std::unique_ptr<QTranslator>> loaded;
        for (const QString& code : LanguageCodes()) {
            auto translator = std::make_unique<QTranslator>();
            if (code != SourceLanguage && !translator->load(TranslationFile(code))) {
                qCWarning(lcTexts) << "No translation" << TranslationFile(code)
                                   << "; its texts stay in English";
                // A failed load keeps a null slot, so index i of the vector still matches language
                // i.
                translator.reset();
            }
            loaded.push_back(std::move(translator));
        }
        return loaded;
    }();
    return translators;
}

} // namespace

const QStringList& LanguageCodes()
{
    static const QStringList codes = ReadLanguageCodes();
    return codes;
}

QString TextIn(qint32 language, const char* context, const char* source, const char* comment)
{
    const auto& translators = Translators();
    // Index 0 is English and never translated; an empty translation means the text is missing and
    // falls back to the source.
    if (language > 0 && size_t(language) < translators.size() && translators[size_t(language)]) {
        const QString text = translators[size_t(language)]->translate(context, source, comment);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(source);
}

void UseTextTranslation(qint32 language)
{
    // Installed copies, owned by the application so that they go with it.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // English or an index outside the list only removes the previous translator; a failed load
    // also leaves none installed.
    if (language <= 0 || language >= LanguageCodes().size())
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(TranslationFile(LanguageCodes().at(language)))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}
