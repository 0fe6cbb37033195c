// A slideshow's slides: adding pictures, a slide's own length and fit, its place and taking it
// out. The item's length follows its slides, so a change of their lengths or number sets it again.
#include "editor/Fields.h"
#include "editor/MediaCommands.h"

#include <algorithm>
#include <utility>

namespace tamber {

namespace {

enum class Length { kept, retimed };

// One undo step on the slideshow of the item found again by its id; nothing for a video or when
// the item has gone.
void editSlideshow(AppModel& document, const std::string& step, const UUID& media, Length length,
                   const std::function<void(Slideshow&)>& change) {
    document.edit(step, [&](Project& p) {
        MediaItem* item = Find::media(p, media);
        if (!item || !item->slideshow) return;
        change(*item->slideshow);
        if (length == Length::retimed) item->info.duration = item->slideshow->duration();
    });
}

// The same, on the slide with the id.
void editSlide(AppModel& document, const std::string& step, const UUID& media, const UUID& slide, Length length,
               const std::function<void(Slideshow&, size_t)>& change) {
    editSlideshow(document, step, media, length, [&](Slideshow& s) {
        for (size_t k = 0; k < s.slides.size(); ++k)
            if (s.slides[k].id == slide) {
                change(s, k);
                return;
            }
    });
}

} // namespace

void MediaCommands::addSlides(const UUID& media, const std::vector<std::filesystem::path>& files) {
    editSlideshow(document_, "Add Pictures", media, Length::retimed, [&](Slideshow& s) {
        for (const auto& file : files) {
            Slide slide;
            slide.path = file.string();
            s.slides.push_back(slide);
        }
    });
}

void MediaCommands::setSlideLength(const UUID& media, const UUID& slide, std::optional<double> seconds) {
    editSlide(document_, "Change Slide Length", media, slide, Length::retimed,
              [&](Slideshow& s, size_t k) { s.slides[k].duration = seconds; });
}

void MediaCommands::setSlideFit(const UUID& media, const UUID& slide, std::optional<SlideFit> fit) {
    editSlide(document_, "Change Slide Fit", media, slide, Length::kept, [&](Slideshow& s, size_t k) { s.slides[k].fit = fit; });
}

void MediaCommands::moveSlideEarlier(const UUID& media, const UUID& slide) {
    editSlide(document_, "Move Slide", media, slide, Length::kept, [](Slideshow& s, size_t k) {
        if (k > 0) std::swap(s.slides[k], s.slides[k - 1]);
    });
}

void MediaCommands::removeSlide(const UUID& media, const UUID& slide) {
    editSlideshow(document_, "Remove Slide", media, Length::retimed, [&](Slideshow& s) {
        if (s.slides.size() > 1) std::erase_if(s.slides, [&](const Slide& x) { return x.id == slide; });
    });
}

} // namespace tamber
