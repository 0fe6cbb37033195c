#pragma once
// What the editor has selected: one media item, one menu, some elements of one menu, one
// Photoshop file, one playlist, or nothing (the inspector then shows the project's settings).
// A selection only names objects by identifier; it holds no copy of them. The pre-build problem
// list and the connections report carry one to select the object that fixes a problem.
#include "model/Project.h"
#include "model/UUID.h"

#include <string>
#include <vector>

namespace tamber {

struct Selection {
    enum class Kind { media, menu, elements, photoshop, playlist, none };

    Kind kind = Kind::none;
    UUID id;                  // the media item, menu, Photoshop file or playlist; the menu of elements
    std::vector<UUID> elements; // in the order they were selected; only for Kind::elements

    static Selection none() { return {}; }
    static Selection media(UUID id) { return {Kind::media, id, {}}; }
    static Selection menu(UUID id) { return {Kind::menu, id, {}}; }
    static Selection of(UUID menu, std::vector<UUID> elements) { return {Kind::elements, menu, std::move(elements)}; }
    static Selection photoshop(UUID id) { return {Kind::photoshop, id, {}}; }
    static Selection playlist(UUID id) { return {Kind::playlist, id, {}}; }

    // The menu when a menu or some of its elements are selected.
    std::optional<UUID> menuID() const;
    std::optional<UUID> mediaID() const;
    std::optional<UUID> playlistID() const;

    // Equal selections give equal texts and different ones different texts (merge keys use it).
    std::string text() const;

    friend bool operator==(const Selection&, const Selection&) = default;
};

// The selection with whatever the project no longer holds taken out: a lost object gives
// nothing, lost elements are dropped and, when none is left, their menu stays selected.
Selection repaired(const Selection& selection, const Project& project);

} // namespace tamber
