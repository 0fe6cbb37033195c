// Pointing a video at another file: probed on a worker, applied on the main thread only while
// the same project is still open, in one undo step.
#include "editor/MediaCommands.h"
#include "encode/Passthrough.h"
#include "media/MediaProbe.h"
#include "model/FormatTime.h"

#include <cmath>

namespace fs = std::filesystem;

namespace tamber {

// The calling thread does the checks, the job given to replacing_ probes the file, and the posted
// callback makes the change. An unknown id or a slideshow is turned away before the importing
// count goes up, so those exits have nothing to put back.
void MediaCommands::replaceFile(const UUID& media, const fs::path& file) {
    if (!document_.openProject()) return;
    const MediaItem* item = document_.openProject()->mediaItem(media);
    if (!item || item->kind == MediaKind::slideshow) return;
    document_.window().setImporting(document_.window().importing() + 1);
    const auto noted = document_.projectFile();
    const std::string fileName = file.filename().string();
    document_.setStatus("Reading " + fileName + "\u2026");
    replacing_.async([this, media, file, noted, fileName] {
        const auto info = MediaProbe::info(file);
        document_.post([this, media, file, noted, fileName, info] {
            // Lowered ahead of the early returns below, so a stale project, a missing item or an
            // unreadable file cannot leave the count raised.
            document_.window().setImporting(document_.window().importing() - 1);
            if (document_.projectFile() != noted || !document_.openProject()) return;
            // The item may have moved or gone while the probe ran, so its place is looked up
            // afresh by id.
            const auto index = document_.mediaIndex(media);
            if (!index) return;
            if (!info) {
                document_.setStatus("\u201C" + fileName + "\u201D is not a video Tamber can read: nothing was replaced");
                return;
            }
            // A copy, because the status line still compares the old duration and chapters after
            // the edit has overwritten the item.
            const MediaItem old = document_.openProject()->media[size_t(*index)];
            const MediaItem replaced = old.replacingFile(file.string(), *info);
            document_.edit("Replace File", [&](Project& p) { p.media[size_t(*index)] = replaced; });
            document_.setSelection(Selection::media(media));

            std::string status = "Replaced the file of \u201C" + replaced.name + "\u201D with " + fileName;
            // Differences under a second go unmentioned: 60.0 to 60.4 adds nothing, 60 to 62 shows
            // both lengths.
            if (std::abs(old.info.duration - info->duration) >= 1)
                status += " (" + formatTime(old.info.duration) + " \u2192 " + formatTime(info->duration) + ")";
            // Unsigned, so this relies on the replacement holding no more chapters than before: 5
            // before and 3 after give 2.
            const size_t gone = old.chapters.size() - replaced.chapters.size();
            if (gone > 0)
                status += "; " + std::to_string(gone) + " chapter" + (gone == 1 ? " was" : "s were") +
                          " past its end and went";
            document_.setStatus(status + ". Undo puts the old file back.");
            if (document_.openProject()->collectMedia) document_.collectFiles();
        });
        // Worked out once here so the decisions that follow find the stream facts cached.
        if (info) Passthrough::facts(file.string());
    });
}

} // namespace tamber
