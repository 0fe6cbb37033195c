#pragma once
// The fields of a media item, its slideshow and its subtitle tracks that the inspectors set, each
// declared once with the undo step it makes and, for typing and sliders, the key that merges a
// run of writes into one step (editor/Fields.h). The keys name the item or track, so the same
// slider on two items makes two steps.
#include "editor/Fields.h"

namespace tamber::MediaFields {

// A place in the item's slideshow; nothing for a video. A `retimed` place sets the item's length
// again from the slideshow's, as the slides' lengths and transitions make it.
enum class Length { kept, retimed };
template <class T>
Place<T> slideshowField(UUID media, T Slideshow::*field, Length length) {
    return {[media, field](const Project& p) -> std::optional<T> {
                const MediaItem* item = p.mediaItem(media);
                if (!item || !item->slideshow) return std::nullopt;
                return *item->slideshow.*field;
            },
            [media, field, length](Project& p, const T& v) {
                MediaItem* item = Find::media(p, media);
                if (!item || !item->slideshow) return false;
                *item->slideshow.*field = v;
                if (length == Length::retimed) item->info.duration = item->slideshow->duration();
                return true;
            }};
}

// A place in one of the item's subtitle tracks, written by `write`.
template <class T>
Place<T> subtitleField(UUID media, UUID track, std::function<std::optional<T>(const SubtitleTrack&)> read,
                       std::function<void(SubtitleTrack&, const T&)> write) {
    return {[media, track, read](const Project& p) -> std::optional<T> {
                const MediaItem* item = p.mediaItem(media);
                if (!item) return std::nullopt;
                for (const SubtitleTrack& t : item->subtitles)
                    if (t.id == track) return read(t);
                return std::nullopt;
            },
            [media, track, write](Project& p, const T& v) {
                SubtitleTrack* t = Find::subtitles(p, media, track);
                if (!t) return false;
                write(*t, v);
                return true;
            }};
}
template <class T>
Place<T> subtitleField(UUID media, UUID track, T SubtitleTrack::*field) {
    return subtitleField<T>(
        media, track, [field](const SubtitleTrack& t) { return std::optional<T>(t.*field); },
        [field](SubtitleTrack& t, const T& v) { t.*field = v; });
}

// ---- an item
inline EditField<std::string> name(UUID media) { return {"Rename Media", media.text() + "name", mediaField(media, &MediaItem::name)}; }
// In dB on the title's own sound; none: as it is.
inline EditField<std::optional<double>> volume(UUID media) {
    return {"Change Volume", media.text() + "volume", mediaField(media, &MediaItem::volume)};
}
// The same level as a slideshow's music volume.
inline EditField<std::optional<double>> musicVolume(UUID media) {
    return {"Change Music Volume", "musicVolume", mediaField(media, &MediaItem::volume)};
}
// DVD only: the title's own picture shape and sound coding; none: the project's.
inline EditField<std::optional<AspectRatio>> pictureShape(UUID media) {
    return {"Change Picture Shape", {}, mediaField(media, &MediaItem::shape)};
}
inline EditField<std::optional<AudioChoice>> soundFormat(UUID media) {
    return {"Change Sound Format", {}, mediaField(media, &MediaItem::soundFormat)};
}
// The HD DVD and Blu-ray picture of a 50 or 60 frames a second video; none: chosen from the file.
inline EditField<std::optional<HDPicture>> hdPicture(UUID media) {
    return {"Change HD Picture", {}, mediaField(media, &MediaItem::hdPicture)};
}

// ---- a slideshow
inline EditField<double> slideLength(UUID media) {
    return {"Change Slide Length", media.text() + "slideLength", slideshowField(media, &Slideshow::slideLength, Length::retimed)};
}
inline EditField<Transition> transition(UUID media) {
    return {"Change Transition", {}, slideshowField(media, &Slideshow::transition, Length::retimed)};
}
inline EditField<double> transitionLength(UUID media) {
    return {"Change Transition Length", media.text() + "transitionLength",
            slideshowField(media, &Slideshow::transitionLength, Length::retimed)};
}
inline EditField<SlideFit> fit(UUID media) { return {"Change Picture Fit", {}, slideshowField(media, &Slideshow::fit, Length::kept)}; }
inline EditField<bool> kenBurns(UUID media) { return {"Change Ken Burns", {}, slideshowField(media, &Slideshow::kenBurns, Length::kept)}; }
inline EditField<double> kenBurnsZoom(UUID media) {
    return {"Change Ken Burns Zoom", media.text() + "kenBurnsZoom", slideshowField(media, &Slideshow::kenBurnsZoom, Length::retimed)};
}
inline EditField<std::optional<std::string>> slideshowMusic(UUID media) {
    return {"Change Music", {}, slideshowField(media, &Slideshow::music, Length::kept)};
}

// ---- a subtitle track
inline EditField<double> subtitleSize(UUID media, UUID track) {
    return {"Change Subtitle Size", track.text() + "size", subtitleField(media, track, &SubtitleTrack::size)};
}
inline EditField<bool> subtitleAtTop(UUID media, UUID track) {
    return {"Change Subtitle Position", {}, subtitleField(media, track, &SubtitleTrack::top)};
}
inline EditField<double> subtitleLift(UUID media, UUID track) {
    return {"Change Subtitle Lift", track.text() + "lift", subtitleField(media, track, &SubtitleTrack::lift)};
}
inline EditField<double> subtitleOutline(UUID media, UUID track) {
    return {"Change Subtitle Outline", {}, subtitleField(media, track, &SubtitleTrack::outline)};
}
// The colour and the older files' yellow flag are one choice, so one step.
inline EditField<SubtitleColour> subtitleColour(UUID media, UUID track) {
    return {"Change Subtitle Colour", {},
            subtitleField<SubtitleColour>(
                media, track, [](const SubtitleTrack& t) { return t.colour; },
                [](SubtitleTrack& t, const SubtitleColour& c) {
                    t.colour = c;
                    t.yellow = c == SubtitleColour::yellow;
                })};
}
// Centre is stored as none.
inline EditField<SubtitleAlign> subtitleAlign(UUID media, UUID track) {
    return {"Change Subtitle Alignment", {},
            subtitleField<SubtitleAlign>(
                media, track, [](const SubtitleTrack& t) { return std::optional(t.align.value_or(SubtitleAlign::centre)); },
                [](SubtitleTrack& t, const SubtitleAlign& a) {
                    if (a == SubtitleAlign::centre) t.align.reset();
                    else t.align = a;
                })};
}
inline EditField<bool> subtitlesForced(UUID media, UUID track) {
    return {"Change Forced Subtitles", {}, subtitleField(media, track, &SubtitleTrack::forced)};
}
// Seconds added to every cue (negative: earlier).
inline EditField<double> subtitleOffset(UUID media, UUID track) {
    return {"Change Subtitle Offset", {}, subtitleField(media, track, &SubtitleTrack::offset)};
}
// The factor cue times are multiplied by, for subtitles timed for another frame rate.
inline EditField<double> subtitleSpeed(UUID media, UUID track) {
    return {"Change Subtitle Timing", {}, subtitleField(media, track, &SubtitleTrack::speed)};
}

} // namespace tamber::MediaFields
