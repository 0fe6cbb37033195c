/*
 * Looks a code up as a QLocale language and gives that language's English name.
 */
#include "platform/LanguageName.h"

#include <QLocale>
#include <QString>

namespace tamber {

std::optional<std::string> englishLanguageName(std::string_view code) {
    const QString text = QString::fromUtf8(code.data(), qsizetype(code.size()));
    const QLocale::Language language = QLocale::codeToLanguage(text, QLocale::ISO639);
    // An unknown code comes back as AnyLanguage, not as an error.
    if (language == QLocale::AnyLanguage || language == QLocale::C) return std::nullopt;
    return QLocale::languageToString(language).toStdString();
}

} // namespace tamber
