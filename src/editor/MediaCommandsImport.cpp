// Bringing files into the project: each file goes by its extension to opening, the Photoshop
// import, a slideshow, a refusal with a hint (sound) or a probe as a video on a worker.
#include "editor/MediaCommands.h"
#include "editor/PhotoshopCommands.h"
#include "media/MediaProbe.h"
#include "model/NameOrder.h"
#include "model/Words.h"

#include <QString>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <cctype>

namespace fs = std::filesystem;

namespace tamber {
namespace {

std::string lowerExtension(const fs::path& file) {
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// By file name, as a file browser lists them: digit runs by their value, letters without case.
void sortPictures(std::vector<fs::path>& pictures) {
    sortByName(pictures, [](const fs::path& picture) { return picture.filename().string(); });
}

} // namespace

const std::set<std::string>& MediaCommands::soundExtensions() {
    static const std::set<std::string> extensions{"mp3", "wav",  "aif", "aiff", "aifc", "m4a", "aac",
                                                  "flac", "ogg", "opus", "ac3", "caf",  "wma"};
    return extensions;
}

void MediaCommands::importFiles(const std::vector<fs::path>& files) {
    std::vector<fs::path> photoshop, pictures, sounds, subtitles, videos;
    for (const fs::path& file : files) {
        const std::string extension = lowerExtension(file);
        if (extension == "tamber") {
            // After this call has returned, as a file opened from the file manager would be.
            document_.post([this, file] { document_.prompter().openProject(file); });
            return;
        }
        if (extension == "psd" || extension == "psb")
            photoshop.push_back(file);
        else if (MediaProbe::imageExtensions.contains(extension))
            pictures.push_back(file);
        else if (soundExtensions().contains(extension))
            sounds.push_back(file);
        else if (isSubtitleFile(file))
            subtitles.push_back(file);
        else
            videos.push_back(file);
    }

    if (!sounds.empty()) {
        std::string names;
        for (const fs::path& sound : sounds) names += (names.empty() ? "" : ", ") + sound.filename().string();
        document_.setStatus("Not imported: " + names + ". Drop sound files on a slideshow or menu for its music, or add them as "
                  "a video's sound track in the Inspector.");
    }
    if (!subtitles.empty()) {
        std::string names;
        for (const fs::path& file : subtitles) names += (names.empty() ? "" : ", ") + file.filename().string();
        document_.setStatus("Not imported: " + names + ". Drop subtitle files on a video's row to add them as its "
                            "subtitles, or use Add Subtitles\u2026 in its Inspector.");
    }
    if (!videos.empty()) importVideos(videos);
    for (const fs::path& document : photoshop) document_.photoshop().importPhotoshop(document);
    if (pictures.empty()) return;

    const size_t n = pictures.size();
    if (n <= pictureThreshold) {
        const int answer = document_.prompter().alert(
            "Make a slideshow from " + (n == 1 ? std::string("this picture") : "these " + std::to_string(n) + " pictures") + "?",
            "Tamber makes a slideshow by itself only when more than " + std::to_string(pictureThreshold) +
                " pictures are imported together.",
            {"Make Slideshow", "Cancel"});
        if (answer != 0) {
            document_.setStatus("Not imported: " + plural(n, "picture"));
            return;
        }
    }
    sortPictures(pictures);
    size_t k = 1;
    if (document_.openProject())
        k += size_t(std::count_if(document_.openProject()->media.begin(), document_.openProject()->media.end(),
                                  [](const MediaItem& item) { return item.kind == MediaKind::slideshow; }));
    const std::string name = "Slideshow " + std::to_string(k);
    createSlideshow(name, pictures, 5.0, Transition::crossfade, false, SlideFit::fill);
    document_.setStatus("Made " + name + " from " + plural(n, "picture") +
              ": set slide length, transitions and music in the Inspector");
}

void MediaCommands::importVideos(const std::vector<fs::path>& files) {
    if (files.empty()) return;
    document_.window().setImporting(document_.window().importing() + int(files.size()));
    const auto noted = document_.projectFile();
    // One import is one undo step, however many probes it waits for.
    const std::string step = files.size() == 1 ? "Import Video" : "Import Videos";
    const std::string batch = UUID::random().text();
    // Until the last probe of the import has ended, the thumbnails, levels, test encodes and
    // lookups its rows and selection ask for wait: they would take the cores from the probes,
    // and an import of hundreds of files would take twice as long.
    const auto ahead = std::make_shared<WorkPool::Precedence>();
    for (const fs::path& file : files) {
        // The pool runs one probe per core: a drop of hundreds of files must not start hundreds
        // of ffprobes at once. Results still land as the probes finish.
        imports_.async([this, file, noted, step, batch, ahead] {
            auto info = MediaProbe::info(file);
            document_.post([this, arrival = Arrival{file, std::move(info), noted, step, batch}]() mutable {
                arrive(std::move(arrival));
            });
        });
    }
    unarrived_ += files.size();
}

// Every land refreshes the lists and selects a new video, which the inspector, the timeline and
// the viewer's player each take up: landing the probes that finish within a fifth of a second
// together keeps that main-thread work from taking the cores from the probes, while the first
// results of an import and its last land at once.
void MediaCommands::arrive(Arrival arrival) {
    arrivals_.push_back(std::move(arrival));
    if (unarrived_ > 0) --unarrived_;
    // The last result does not wait for a land that is timed already; that one finds nothing.
    if (unarrived_ == 0) {
        landing_ = true;
        document_.post([this] { land(); });
        return;
    }
    if (std::exchange(landing_, true)) return;
    constexpr auto pace = std::chrono::milliseconds(200);
    const auto since = std::chrono::steady_clock::now() - landed_;
    if (since >= pace) {
        document_.post([this] { land(); });
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(pace - since);
    QTimer::singleShot(wait, &document_, [this] { land(); });
}

// The probes that finished while the main thread was busy land in one edit, so a drop of
// hundreds of files never copies the media list once per file in a single turn of the loop.
void MediaCommands::land() {
    landing_ = false;
    landed_ = std::chrono::steady_clock::now();
    const std::vector<Arrival> arrived = std::exchange(arrivals_, {});
    document_.window().setImporting(document_.window().importing() - int(arrived.size()));
    std::vector<MediaItem> items;  // of one import batch, in the order they arrived
    std::string status, step, batch;
    std::optional<UUID> last;
    // One edit for the items of each import: an import stays one undo step of its own.
    const auto add = [&] {
        if (items.empty()) return;
        last = items.back().id;
        document_.editInParts(step, batch, [&](Project& p) {
            for (MediaItem& item : items) p.media.push_back(std::move(item));
        });
        items.clear();
    };
    for (const Arrival& arrival : arrived) {
        if (document_.projectFile() != arrival.noted || !document_.openProject()) continue;
        const std::string fileName = arrival.file.filename().string();
        if (!arrival.info) {
            status = "\u201C" + fileName + "\u201D is not a video Tamber can read";
            continue;
        }
        if (arrival.batch != batch) add();
        step = arrival.step;
        batch = arrival.batch;
        const auto same = [&](const MediaItem& item) { return item.path == arrival.file.string(); };
        const bool already = std::any_of(document_.openProject()->media.begin(), document_.openProject()->media.end(), same) ||
                             std::any_of(items.begin(), items.end(), same);
        MediaItem item;
        item.name = arrival.file.stem().string();
        item.kind = MediaKind::video;
        item.path = arrival.file.string();
        item.info = *arrival.info;
        item.endAction = PlayTarget::lastMenu();
        items.push_back(std::move(item));
        status = already ? fileName + " was already in the Media list: it is there twice now (remove one if "
                                      "that was a mistake)."
                         : "Imported " + fileName;
    }
    add();
    if (last) {
        document_.setSelection(Selection::media(*last));
        if (document_.openProject()->collectMedia) document_.collectFiles();
    }
    if (!status.empty()) document_.setStatus(status);
}

void MediaCommands::createSlideshow(const std::string& name, const std::vector<fs::path>& images, double slideLength,
                               Transition transition, bool kenBurns, SlideFit fit) {
    if (!document_.openProject()) return;
    Slideshow show;
    for (const fs::path& image : images) {
        Slide slide;
        slide.path = image.string();
        show.slides.push_back(slide);
    }
    show.slideLength = slideLength;
    show.transition = transition;
    show.transitionLength = 1.0;
    show.kenBurns = kenBurns;
    show.kenBurnsZoom = 1.15;
    show.fit = fit;
    show.loopMusic = true;

    MediaItem item;
    item.name = name;
    item.kind = MediaKind::slideshow;
    const FrameSize frame = document_.openProject()->format.frameSize(document_.openProject()->standard);
    item.info.codec = "Slideshow";
    item.info.width = frame.w;
    item.info.height = frame.h;
    item.info.fps = document_.openProject()->standard.fps();
    item.info.duration = show.duration();
    item.slideshow = show;
    item.endAction = PlayTarget::lastMenu();
    const UUID id = item.id;
    document_.edit("Create Slideshow", [&](Project& p) { p.media.push_back(item); });
    document_.setSelection(Selection::media(id));
    if (document_.openProject()->collectMedia) document_.collectFiles();
}

void MediaCommands::waitForImports() { imports_.wait(); }

} // namespace tamber
