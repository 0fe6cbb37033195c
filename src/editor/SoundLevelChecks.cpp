/*
 * Builds one deferred check per sound source; measuring waits until a check is called. The check
 * then gets the sound's envelope, looks for a problem in it and pairs the warning with a fix.
 */
#include "editor/SoundLevelChecks.h"

#include "analysis/AudioLevels.h"

namespace tamber {

namespace {

CheckItem::Fix fixFor(const AudioLevels::Source::Select& select) {
    return select.kind == AudioLevels::Source::Select::Kind::menu ? CheckItem::Fix::menu(select.id)
                                                                 : CheckItem::Fix::media(select.id);
}

} // namespace

std::vector<SoundLevelCheck> soundLevelChecks(const Project& project) {
    std::vector<SoundLevelCheck> checks;
    for (AudioLevels::Source& source : AudioLevels::sources(project)) {
        // Each closure owns its source, so it can run after the list is gone.
        checks.push_back([source = std::move(source)](ProcessRegistry& children) -> std::optional<CheckItem> {
            const std::optional<AudioEnvelope> envelope = AudioLevels::envelope(source.path, &children);
            // A sound without an envelope gives no warning, the same answer as a sound without a
            // problem.
            if (!envelope) return std::nullopt;
            std::optional<std::string> warning = AudioLevels::problem(*envelope, source);
            if (!warning) return std::nullopt;
            CheckItem item;
            item.text = std::move(*warning);
            item.fix = fixFor(source.select);
            return item;
        });
    }
    return checks;
}

} // namespace tamber
