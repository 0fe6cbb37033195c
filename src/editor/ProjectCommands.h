#pragma once
// The open project's own settings, as the project inspector sets them: its name, picture, disc
// label, size, aspect, codec, sound, pop-up menu, bit rate, two-pass encoding, autosave and
// collecting media. Each operation is one journal step named beside it, and none when nothing
// changes; typing and slider drags are keyed, so a run of them is one step.
#include "editor/AppModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tamber {

class ProjectCommands {
public:
    explicit ProjectCommands(AppModel& document) : document_(document) {}

    // "Rename Project": typing.
    void rename(const std::string& name);
    // "Change Disc Label": typing; the label is kept cleaned (upper case, at most 32 characters,
    // the fixed default when empty).
    void setDiscLabel(const std::string& typed);
    // "Change Picture": the standard and its progressive choice, nothing converted.
    void setPicture(const PictureChoice& choice);
    // "Change Disc Size"
    void setDiscSize(DiscSize size);
    // "Change Aspect"
    void setAspect(AspectRatio aspect);
    // "Change Video Codec"
    void setVideoCodec(HDCodec codec);
    // "Change Sound"
    void setSound(AudioChoice sound);
    // "Change Pop-up Menu"
    void setPopUpMenu(bool on);
    // "Change Video Bit Rate": fitted to the disc, or fixed at the rate the fit would use now.
    void setFitToDisc(bool fit, std::int64_t planned);
    // "Change Video Bit Rate": a slider's moves, keyed.
    void setVideoBitrate(std::int64_t rate);
    // The video rates a fixed rate may take on the project's disc kind, lowest and highest in
    // bit/s, as the kind's own entry states them; none for a Video CD, whose rate is fixed.
    static std::optional<std::pair<std::int64_t, std::int64_t>> videoRateRange(const Project& project);
    // "Change Two-Pass Encoding"
    void setTwoPass(bool on);
    // "Change Autosave"
    void setAutosave(bool on);
    // "Change Collect Media"; turning it on copies what is still outside the project folder.
    void setCollectMedia(bool on);

private:
    AppModel& document_;
};

} // namespace tamber
