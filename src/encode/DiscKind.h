#pragma once
// A disc kind as the build meets it: the author that writes the disc, its branch of the
// finished-disc check, its section of the report, its rate limits, how a built disc is found
// again, and what the problem list asks of it. Each kind's folder defines its entry;
// pipeline/DiscKinds lists them.
#include "outcome/DiscCheckReport.h"
#include "encode/DiscKindFacts.h"
#include "outcome/ReportText.h"
#include "model/Project.h"
#include "udf/ImageFile.h"
#include "udf/UDFVersion.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tamber {

class BuildContext;
namespace UDFImage {
class ImageCopies;
}

struct DiscKind {
    // What the problem list asks of the kind beyond the rules every kind shares.
    struct Rules {
        // One finding, with the media item the user is taken to in order to put it right.
        struct Problem {
            bool error = true;
            std::string text;
            std::optional<UUID> media;
        };

        // The most titles the kind's discs hold (none: no such limit), and the sentence for more.
        std::optional<std::size_t> mostTitles;
        std::function<std::string(std::size_t count)> tooManyTitles;
        // The limits of one video's own streams (a DVD's sound tracks and subtitles).
        std::function<std::vector<Problem>(const MediaItem& item, const Project& disc)> streamLimits;
        // The limits of the whole disc (a Video CD's tracks, chapters and menu pages).
        std::function<std::vector<Problem>(const Project& disc)> discLimits;
        // Why a playlist is left out when the disc has no menus, for a kind that plays playlists
        // from its menus only: " is left out: a DVD plays playlists from its menus, and this one has none."
        std::string playlistWithoutMenus;
        // What a button set to Resume does instead, for a kind that cannot resume:
        // " is Resume, which a Video CD cannot do: it goes back to the menu."
        std::string noResume;
        // Why a menu of the project holds fewer buttons than usual, in brackets after the count;
        // none when it holds the usual number.
        std::function<std::string(const Project& disc)> fewerButtons;
        // A note on the kind's menus for a disc that has some.
        std::string menuNote;
    };

    // What an author made, as the disc check, the report, the image writer and the burner take it.
    struct Made {
        // How the disc becomes an image: a UDF image written from `files`, or the cue sheet the
        // author wrote beside its bin, which is burned as it is.
        enum class Image { udf, cueSheet };

        std::filesystem::path folder;               // the disc folder (a Video CD's: the output folder)
        std::vector<ImageFile> files;               // the image's files in image order; none for a Video CD
        std::vector<std::vector<std::string>> dirs; // folders the image holds even when empty
        UDFVersion udf = UDFVersion::v102;
        Image image = Image::udf;
        std::optional<std::filesystem::path> cueSheet; // the Video CD's cue sheet (image is cueSheet)
        std::optional<std::int64_t> layerBreak;        // the sector of a dual-layer disc's layer change
        // The image made earlier, for `--check`: a kind's check may hand it the bytes it reads, to
        // be compared with the image's copies without reading them twice.
        std::shared_ptr<UDFImage::ImageCopies> imageCopies;
    };

    // Writes the disc into the context's output folder at the planned video rate; its
    // BuildError passes through.
    std::function<Made(BuildContext& ctx, std::int64_t rate)> author;
    // Tests a made disc the way a player meets it, filling the report.
    std::function<void(const Made& made, DiscCheck::Report& report, const BuildContext& ctx)> check;
    // Appends the kind's section of the disc report, read back from the disc folder.
    std::function<void(const std::filesystem::path& discFolder, DiscReport::Lines& lines)> report;
    // The bytes a menu's button pictures take in the kind's menu graphics, for the problem list's
    // highlight budget; none for a kind whose menus have no such budget.
    std::function<std::int64_t(const DiscMenu& menu, const Project& project)> highlightBytes;
    // The kind's rate limits for this project (a 4K disc's ceiling follows its size).
    std::function<DiscKindFacts(const Project& project)> facts;
    // A disc built earlier, found again in its disc folder for `--check`; the sentence that says
    // why there is nothing to check otherwise.
    std::function<std::variant<Made, std::string>(const std::filesystem::path& discFolder)> built;

    // What the report's "Format:" line says after the kind's name: " (BDMV)".
    std::string reportFolder;
    // What the disc folder's name says after the project's: " (Video CD)".
    std::string folderSuffix;
    // The chapter count a title reaches that is more than the kind's players take.
    std::size_t mostChapters = 99;
    Rules rules;
};

} // namespace tamber
