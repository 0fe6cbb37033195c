/*
 * Filters font names through FontResolver and turns PostScript names into readable family names by
 * editing the text alone, without looking at the installed fonts.
 */
#include "photoshop/FontCheck.h"

#include "platform/FontResolver.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>

namespace tamber::FontCheck {

bool isInstalled(const std::string& name) { return FontResolver::isInstalled(name); }

std::vector<std::string> missing(const std::vector<std::string>& names) {
    std::vector<std::string> result;
    for (const std::string& name : names) {
        // Only missing names are remembered, so a repeated installed name is looked up again.
        if (std::find(result.begin(), result.end(), name) != result.end()) continue;
        if (!isInstalled(name)) result.push_back(name);
    }
    return result;
}

std::vector<std::string> download(const std::vector<std::string>& names) {
    (void)names;
    return {};
}

std::string familyGuess(const std::string& name) {
    const QString whole = QString::fromStdString(name);
    QString base = whole;
    for (const QString& piece : whole.split(QLatin1Char('-')))
        if (!piece.isEmpty()) {
            base = piece;
            break;
        }
    // Only one ending comes off, and only from a name long enough to keep three characters.
    for (const char* suffix : std::array{"PSMT", "MT", "PS"}) {
        // "PSMT" is tried before "MT", which would otherwise match first and leave
        // "TimesNewRomanPS".
        const QString ending = QString::fromLatin1(suffix);
        if (base.endsWith(ending) && base.size() > ending.size() + 2) {
            base.chop(ending.size());
            break;
        }
    }
    QString words;
    for (qsizetype i = 0; i < base.size(); ++i) {
        // A run of capitals stays together, since a space needs a lower-case letter just before.
        if (i > 0 && base[i].isUpper() && base[i - 1].isLower()) words += QLatin1Char(' ');
        words += base[i];
    }
    return words.toStdString();
}

} // namespace tamber::FontCheck
