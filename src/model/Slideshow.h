#pragma once
// The pictures of a slideshow item and how they play. Reading a slideshow never fails for a
// missing key: each takes the value a new slideshow has.
#include "model/Record.h"

#include <optional>
#include <string>
#include <vector>

namespace tamber {

struct Transition {
    TAMBER_RAW_ENUM(Transition, none, crossfade, slideLeft, wipe)
    std::string_view label() const; // "Cut", "Cross Dissolve", "Slide Left", "Wipe"
    // The lenient reading of the file: "slideUp" of older files is slideLeft, any other
    // unknown text crossfade.
    static Transition reading(std::string_view text);
};

struct SlideFit {
    TAMBER_RAW_ENUM(SlideFit, fill, fit) // fill: edges cut off; fit: all of it, black bars
};

struct Slide {
    UUID id = UUID::random();
    std::string path;
    std::optional<double> duration; // this slide's own length in seconds
    std::optional<SlideFit> fit;    // this slide's own fit

    static constexpr auto fields() {
        return std::tuple{field("id", &Slide::id), field("path", &Slide::path), field("duration", &Slide::duration),
                          field("fit", &Slide::fit)};
    }
    friend bool operator==(const Slide& a, const Slide& b) { return recordsEqual(a, b); }
};

struct Slideshow {
    std::vector<Slide> slides;
    double slideLength = 5;
    Transition transition = Transition::crossfade;
    double transitionLength = 1;
    bool kenBurns = false;
    double kenBurnsZoom = 1.15;
    SlideFit fit = SlideFit::fill;
    std::optional<std::string> music;
    bool loopMusic = true;

    // The length a slide shows: its own or the show's, never under 0.5 s.
    double slideLengthOf(const Slide& slide) const;
    // The transition length actually used: at most half the shortest slide.
    double effectiveTransition() const;
    double duration() const;
    // When each slide begins, one entry per slide.
    std::vector<double> starts() const;

    static constexpr auto fields() {
        return std::tuple{defaultedField("slides", &Slideshow::slides),
                          defaultedField("slideLength", &Slideshow::slideLength),
                          defaultedField("transition", &Slideshow::transition),
                          defaultedField("transitionLength", &Slideshow::transitionLength),
                          defaultedField("kenBurns", &Slideshow::kenBurns),
                          defaultedField("kenBurnsZoom", &Slideshow::kenBurnsZoom),
                          defaultedField("fit", &Slideshow::fit),
                          defaultedField("music", &Slideshow::music),
                          defaultedField("loopMusic", &Slideshow::loopMusic)};
    }
    friend bool operator==(const Slideshow& a, const Slideshow& b) { return recordsEqual(a, b); }
};

} // namespace tamber
