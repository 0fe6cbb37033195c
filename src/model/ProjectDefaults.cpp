/*
 * Completes project JSON from tables made by encoding default-constructed records. Filling starts
 * at the top-level object and works down: each object first gains its missing keys, then the
 * objects below it are completed with the table their key selects. Text styles inside a kind need
 * a step of their own.
 */
#include "model/ProjectDefaults.h"

#include "model/Project.h"

#include <map>

namespace tamber::ProjectDefaults {

namespace {

// The transparent std::less<> lets nested search by string_view without building a string.
const std::map<std::string, Json, std::less<>>& tables() {
    static const std::map<std::string, Json, std::less<>> all = {
        {"media", toJson(MediaItem())},          {"info", toJson(MediaInfo())},
        {"chapters", toJson(Chapter())},         {"slideshow", toJson(Slideshow())},
        {"slides", toJson(Slide())},             {"menus", toJson(DiscMenu())},
        {"playlists", toJson(Playlist())},       {"elements", toJson(MenuElement())},
        {"buttons", toJson(MenuButton())},       {"photoshop", toJson(PhotoshopFile())},
        {"layers", toJson(PhotoshopLayer())},    {"caption", toJson(TextStyle())},
        {"soundTracks", toJson(SoundTrack())},   {"subtitles", toJson(SubtitleTrack())},
        {"effects", toJson(LayerEffects())},
    };
    return all;
}

// {"text": {"_0": {...}}}: the text case of an element or layer kind.
Json* textStyleOfKind(Json& kind) {
    // A kind of another shape, such as an image, gives null and stays untouched.
    if (!kind.is_object()) return nullptr;
    auto text = kind.find("text");
    if (text == kind.end() || !text->is_object()) return nullptr;
    auto style = text->find("_0");
    if (style == text->end() || !style->is_object()) return nullptr;
    return &*style;
}

} // namespace

const Json& project() {
    static const Json table = toJson(Project());
    return table;
}

const Json* nested(std::string_view key) {
    auto it = tables().find(key);
    return it == tables().end() ? nullptr : &it->second;
}

// Separate from the keyed tables because a style inside a kind stands under "_0", which names no
// table.
const Json& text() {
    static const Json table = toJson(TextStyle());
    return table;
}

// For example, a layer {"opacity": 0.5} under "layers" keeps its 0.5 and gains the other keys of
// the layer table.
Json fill(Json object, const Json& defaults) {
    // 1. Missing keys from the defaults; present keys keep their value, even null or mistyped.
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (object.contains(it.key())) continue;
        // The table's id was fixed when the table was built; copying it would give every completed
        // record the same one.
        object[it.key()] = it.key() == "id" ? Json(UUID::random().text()) : it.value();
    }
    // 2. Objects, and objects in lists, under a key that names a table.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Json* table = nested(it.key());
        if (!table) continue;
        Json& value = it.value();
        if (value.is_object()) {
            value = fill(std::move(value), *table);
        } else if (value.is_array()) {
            for (Json& item : value)
                if (item.is_object()) item = fill(std::move(item), *table);
        }
    }
    // 3. The text style inside an element's or layer's kind.
    auto kind = object.find("kind");
    if (kind != object.end()) {
        if (Json* style = textStyleOfKind(*kind)) {
            // Filled before kind is assigned, because style points into the value being replaced.
            Json filled = fill(std::move(*style), text());
            *kind = Json{{"text", Json{{"_0", std::move(filled)}}}};
        }
    }
    return object;
}

} // namespace tamber::ProjectDefaults
