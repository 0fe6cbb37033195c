/*
 * Turns each project setting into a named step on the document, given as a small closure that
 * writes the field. Typing and slider moves go through `change` with a key, single choices through
 * `edit` without one. The video bit rate is one optional field: empty means fitted to the disc, a
 * value means fixed.
 */
#include "editor/ProjectCommands.h"

#include "pipeline/DiscKinds.h"

namespace tamber {

void ProjectCommands::rename(const std::string& name) {
    document_.change("Rename Project", "projectName", [&](Project& p) { p.name = name; });
}

void ProjectCommands::setDiscLabel(const std::string& typed) {
    // Cleaned before the step is made, so the project never receives the raw typed text from here.
    const std::string clean = Project::cleanLabel(typed);
    document_.change("Change Disc Label", "discLabel", [&](Project& p) { p.discLabel = clean; });
}

void ProjectCommands::setPicture(const PictureChoice& choice) {
    const auto& project = document_.openProject();
    // The open project is tested first, since the comparison reads through it. Both fields are
    // then written in one edit, so they form one step.
    if (!project || choice == project->pictureChoice()) return;
    document_.edit("Change Picture", [&](Project& p) {
        p.standard = choice.standard;
        p.hdProgressive = choice.progressive;
    });
}

void ProjectCommands::setDiscSize(DiscSize size) {
    document_.edit("Change Disc Size", [&](Project& p) { p.discSize = size; });
}

void ProjectCommands::setAspect(AspectRatio aspect) {
    document_.edit("Change Aspect", [&](Project& p) { p.aspect = aspect; });
}

void ProjectCommands::setVideoCodec(HDCodec codec) {
    document_.edit("Change Video Codec", [&](Project& p) { p.hdCodec = codec; });
}

void ProjectCommands::setSound(AudioChoice sound) {
    document_.edit("Change Sound", [&](Project& p) { p.audio = sound; });
}

void ProjectCommands::setPopUpMenu(bool on) {
    document_.edit("Change Pop-up Menu", [&](Project& p) { p.popUpMenu = on; });
}

void ProjectCommands::setFitToDisc(bool fit, std::int64_t planned) {
    document_.edit("Change Video Bit Rate", [&](Project& p) {
        // `planned` is used only when the fit is turned off, so the fixed rate starts from the
        // rate the caller passes.
        if (fit) p.videoBitrate.reset();
        else p.videoBitrate = planned;
    });
}

void ProjectCommands::setVideoBitrate(std::int64_t rate) {
    // Writing a rate also ends fitting to the disc, as the field is no longer empty.
    document_.change("Change Video Bit Rate", "videoBitrate", [&](Project& p) { p.videoBitrate = rate; });
}

void ProjectCommands::setTwoPass(bool on) {
    document_.edit("Change Two-Pass Encoding", [&](Project& p) { p.twoPass = on; });
}

void ProjectCommands::setAutosave(bool on) {
    document_.edit("Change Autosave", [&](Project& p) { p.autosave = on; });
}

void ProjectCommands::setCollectMedia(bool on) {
    document_.edit("Change Collect Media", [&](Project& p) { p.collectMedia = on; });
    // Runs after the edit, so the setting is already on when files are collected. Turning it off
    // only changes the setting.
    if (on) document_.collectFiles();
}

std::optional<std::pair<std::int64_t, std::int64_t>> ProjectCommands::videoRateRange(const Project& project) {
    if (project.format == DiscFormat::vcd) return std::nullopt;
    const DiscKindFacts facts = kindFacts(project);
    // A ceiling of zero or less gives no range, just as for a Video CD, so callers must handle
    // none for other formats too.
    if (facts.videoCeiling <= 0) return std::nullopt;
    return std::pair{facts.floorWithRate, facts.videoCeiling};
}

} // namespace tamber
