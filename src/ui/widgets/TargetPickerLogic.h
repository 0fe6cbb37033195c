#pragma once
// The play-target picker's items, without a widget: every target the open project offers at one
// place, in the picker's order, grouped by dividers and submenus. The five flags are the
// caller's: which groups that place may offer.
#include "model/PlayTarget.h"
#include "model/Project.h"

#include <QString>

#include <optional>
#include <vector>

namespace tamber::ui::TargetPickerLogic {

struct Options {
    bool allowRelative = false;  // Return to Last Menu, Play Next Media
    bool allowStop = false;
    bool allowStreams = false;   // Resume and the sound and subtitle streams
    std::optional<UUID> excludePlaylist;  // the playlist that owns the target
};

struct Item {
    enum class Kind { choice, divider, submenu };
    Kind kind = Kind::choice;
    QString title;
    PlayTarget target;          // what a choice chooses
    std::vector<Item> children; // a submenu's items

    static Item choice(QString title, PlayTarget target) { return {Kind::choice, std::move(title), target, {}}; }
    static Item divider() { return {Kind::divider, {}, {}, {}}; }
    static Item submenu(QString title, std::vector<Item> children) {
        return {Kind::submenu, std::move(title), {}, std::move(children)};
    }
    friend bool operator==(const Item&, const Item&) = default;
};

std::vector<Item> items(const Project& project, const Options& options);

// The label of the chapter that starts at `start` (seconds from the kept part's start) at
// position k of the item's chapter starts: "Slide 3" for a slideshow; for a video the name of
// the chapter stored at that time in the file (the In point added back), else "Chapter 3".
QString chapterLabel(const MediaItem& item, int k, double start);

} // namespace tamber::ui::TargetPickerLogic
