#pragma once
// The built-in default tables that complete a project file written by an older version: the
// JSON objects that default-constructed records encode to, chosen by the key under which an
// object (or a list of objects) stands. Built once per process, at first use, from any thread.
#include "model/Coding.h"

#include <string_view>

namespace tamber::ProjectDefaults {

// The top-level object.
const Json& project();
// The table for objects standing under key ("media", "info", "chapters", "slideshow", "slides",
// "menus", "playlists", "elements", "buttons", "photoshop", "layers", "caption", "soundTracks",
// "subtitles", "effects"), or null for any other key.
const Json* nested(std::string_view key);
// A text style.
const Json& text();

// The object with every missing key added from the defaults, recursively by key. A record that
// gets its "id" from a table gets a fresh identifier of its own.
Json fill(Json object, const Json& defaults);

} // namespace tamber::ProjectDefaults
