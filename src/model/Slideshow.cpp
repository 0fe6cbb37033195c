/*
 * Works out slide lengths, the overlap between slides and the resulting timeline. The total and
 * the start times share one overlap, so they agree: slides of 5, 5 and 1 seconds with a wanted
 * transition of 2 overlap by 0.5, start at 0, 4.5 and 9, and last 10.
 */
#include "model/Slideshow.h"

#include <algorithm>
#include <cmath>

namespace tamber {

std::string_view Transition::label() const {
    static constexpr std::string_view labels[] = {"Cut", "Cross Dissolve", "Slide Left", "Wipe"};
    // Indexed by the enum value, so the labels must stay in the declared order of the cases.
    return labels[value];
}

Transition Transition::reading(std::string_view text) {
    if (auto known = fromRawValue(text)) return *known;
    if (text == "slideUp") return slideLeft;
    return crossfade;
}

double Slideshow::slideLengthOf(const Slide& slide) const {
    double length = slide.duration.value_or(slideLength);
    return length >= 0.5 ? length : 0.5; // NaN fails the test too
}

double Slideshow::effectiveTransition() const {
    if (transition == Transition::none || slides.empty()) return 0;
    double shortest = slideLengthOf(slides.front());
    for (const Slide& s : slides) shortest = std::min(shortest, slideLengthOf(s));
    double wanted = std::isfinite(transitionLength) ? transitionLength : 0;
    // Half the shortest slide is the limit, so the transitions at its two ends cannot overlap.
    double used = std::min(shortest / 2, wanted);
    return used < 0 ? 0 : used;
}

double Slideshow::duration() const {
    if (slides.empty()) return 0;
    double sum = 0;
    for (const Slide& s : slides) sum += slideLengthOf(s);
    return sum - effectiveTransition() * double(slides.size() - 1);
}

std::vector<double> Slideshow::starts() const {
    std::vector<double> list;
    double overlap = effectiveTransition();
    double at = 0;
    for (const Slide& s : slides) {
        list.push_back(at);
        at += slideLengthOf(s) - overlap;
    }
    return list;
}

} // namespace tamber
