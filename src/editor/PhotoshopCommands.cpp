// Importing Photoshop documents: each is read, converted into PNGs and records and checked for
// fonts on a thread of its own; the result joins the project on the main thread as one undo
// step. Fonts the document needs and this computer lacks are offered for download and, failing
// that, for a web search.
#include "editor/PhotoshopCommands.h"

#include "model/Words.h"
#include "photoshop/FontCheck.h"
#include "photoshop/PSDError.h"
#include "photoshop/PSDReader.h"
#include "psdimport/PSDImport.h"

#include <QUrl>
#include <QUrlQuery>

namespace tamber {

namespace fs = std::filesystem;

namespace {

// The most web searches opened for one answer, so that a document with many missing fonts does not
// flood the browser. The alert still lists every font that is missing.
constexpr size_t searchLimit = 6;

// What a background read brings back: the converted file and its missing fonts, or the sentence
// of its failure.
struct Imported {
    // An empty file is the sign of failure, and only then does failure hold a sentence. missing is
    // filled only along with file.
    std::optional<PhotoshopFile> file;
    std::vector<std::string> missing;
    std::string failure;
};

std::string reason(const fs::filesystem_error& error) { return error.code().message(); }

Imported failed(std::string sentence) {
    Imported imported;
    imported.failure = std::move(sentence);
    return imported;
}

// Runs on the reading thread, so it works from its arguments alone and returns failures as
// sentences instead of letting these exceptions leave the thread. Reading and converting have a
// try block each because the same filesystem_error needs a different sentence in each.
// filesystem_error is caught first, since it is itself a std::exception and the general handler
// would take it.
Imported importDocument(const fs::path& document, Size design, const fs::path& assets) {
    PSDDocument read;
    try {
        read = PSDReader::read(document);
    } catch (const fs::filesystem_error& error) {
        return failed("Could not read \"" + document.filename().string() + "\": " + reason(error) + ".");
    } catch (const std::exception& error) {
        return failed(error.what());
    }
    try {
        PhotoshopFile file = PSDImport::file(read, document, design, assets);
        return {std::move(file), FontCheck::missing(read.fonts()), {}};
    } catch (const fs::filesystem_error& error) {
        return failed("Could not make the Assets folder: " + reason(error) + ".");
    } catch (const std::exception& error) {
        return failed(error.what());
    }
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The family is only a guess, so the exact name the document uses stands beside it in brackets.
std::string fontLines(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : "\n") + ("•  " + FontCheck::familyGuess(name) + "  (" + name + ")");
    return text;
}

// A web search for the text, which travels as one query value: "&", "#", "%" and "+" in a font's
// name stay part of the words searched for.
std::optional<std::string> searchAddress(const std::string& words) {
    QString value = QString::fromStdString(words);
    // QUrlQuery takes "%XX" as already encoded and leaves "+" alone, which search sites read as a
    // space, so both are escaped by hand. "%" must go first: "A+B" becomes "A%2BB", while the
    // other order would turn that into "A%252BB".
    value.replace(QLatin1Char('%'), QLatin1String("%25"));
    value.replace(QLatin1Char('+'), QLatin1String("%2B"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), value);
    QUrl address(QStringLiteral("https://duckduckgo.com/"));
    address.setQuery(query);
    if (!address.isValid()) return std::nullopt;
    return address.toString(QUrl::FullyEncoded).toStdString();
}

} // namespace

void PhotoshopCommands::importPhotoshop(const fs::path& document) {
    const auto assets = document_.assetsFolder();
    if (!document_.openProject() || !assets) return;
    if (document_.openProject()->photoshop)
        for (const PhotoshopFile& file : *document_.openProject()->photoshop)
            if (file.path == document.string()) {
                document_.setSelection(Selection::photoshop(file.id));
                return;
            }
    const std::string name = document.filename().string();
    document_.setStatus("Reading " + name + "…");
    // A count rather than a flag, because several documents can be read at once. The posted task
    // below takes this one off again.
    document_.window().setImporting(document_.window().importing() + 1);
    const Size design = document_.openProject()->designSize();
    // The design size, assets folder and project file are read here and handed over as copies, so
    // the reading thread does not touch the project. noted tells the posted task whether the same
    // project is still open.
    const auto noted = document_.projectFile();
    reads_.go([this, document, design, assets = *assets, noted, name] {
        Imported imported = importDocument(document, design, assets);
        document_.post([this, imported = std::move(imported), noted, name] {
            // Comes before the returns below, so a failed read or a project closed meanwhile still
            // lowers the count.
            document_.window().setImporting(document_.window().importing() - 1);
            if (!imported.file) {
                document_.setStatus(imported.failure);
                return;
            }
            // The project closed or another opened meanwhile: the PNGs stay, the result goes.
            if (document_.projectFile() != noted) return;
            const PhotoshopFile& file = *imported.file;
            document_.edit("Import Photoshop", [&](Project& project) {
                if (!project.photoshop) project.photoshop.emplace();
                project.photoshop->push_back(file);
            });
            // Follows the edit, so the new document is already in the project when its files are
            // collected.
            if (document_.openProject() && document_.openProject()->collectMedia) document_.collectFiles();
            document_.setSelection(Selection::photoshop(file.id));
            const size_t n = file.layers.size();
            document_.setStatus("Imported " + name + ": " + plural(std::int64_t(n), "layer") +
                      ". Click Make Menu in the Inspector.");
            // Comes last because it stops to ask a question; by then the document is in the
            // project and selected, whatever the answer.
            if (!imported.missing.empty()) offerFonts(imported.missing, name);
        });
    });
}

void PhotoshopCommands::offerFonts(const std::vector<std::string>& missing, const std::string& usedBy) {
    if (missing.empty()) return;
    const size_t n = missing.size();
    const bool one = n == 1;
    const std::string count = std::to_string(n) + " font" + (one ? "" : "s");
    const int answer = document_.prompter().alert(
        usedBy + " uses " + (one ? "a font" : count) + " this computer doesn't have",
        fontLines(missing) + "\n\nUntil " + (one ? "it is" : "they are") + " installed, Tamber shows " +
            (one ? "its" : "their") + " words in the system font. Download " + (one ? "it" : "them") + " now?",
        {"Download", "Not Now"});
    // The answer is the position in the list of buttons: 0 is "Download", and anything else leaves
    // the fonts alone and names them in the status line.
    if (answer != 0) {
        document_.setStatus(std::string("Missing font") + (one ? "" : "s") + " in " + usedBy + ": " + joined(missing) +
                  ". Check Project lists " + (one ? "it" : "them") + ".");
        return;
    }
    document_.setStatus("Downloading " + count + "…");
    // Posted instead of run here, so this call can return before the download begins. missing is
    // copied because the caller's list may be gone by the time the task runs.
    document_.post([this, missing] {
        const std::vector<std::string> got = FontCheck::download(missing);
        // Each name is asked of isInstalled instead of being compared with got, so what counts is
        // whether the font can now be used, not what the download reported.
        std::vector<std::string> still;
        for (const std::string& name : missing)
            if (!FontCheck::isInstalled(name)) still.push_back(name);
        // Views draw again, now with whatever fonts were installed.
        emit document_.projectChanged();
        document_.setStatus(got.empty() ? "No fonts downloaded." : "Installed " + joined(got) + ".");
        if (still.empty()) return;
        const int search = document_.prompter().alert(
            (still.size() == 1 ? std::string("1 font isn't") : std::to_string(still.size()) + " fonts aren't") +
                " available for download",
            fontLines(still) +
                "\n\nThese usually come from Adobe Fonts (with Creative Cloud), Google Fonts or the font's maker. "
                "Install them with your font manager, then reopen the menu. Search the web for them?",
            {"Search the Web", "Not Now"});
        if (search != 0) return;
        // With eight fonts still missing, the first six get a search each. A font whose address
        // can't be built is skipped but still uses up one of the six.
        for (size_t i = 0; i < still.size() && i < searchLimit; ++i)
            if (auto address = searchAddress("\"" + FontCheck::familyGuess(still[i]) + "\" font download"))
                document_.prompter().openURL(*address);
    });
}

} // namespace tamber
