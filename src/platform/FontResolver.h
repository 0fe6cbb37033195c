#pragma once
// Turns a font name as a project stores it (a PostScript name such as "HelveticaNeue-Bold", a
// full name, or a family such as "Helvetica Neue") into a face this machine has. Lookup order:
// fontconfig by PostScript name, full name and family; then a table of the fonts projects name
// that Debian lacks, mapped to Debian fonts with matching metrics; then the default sans.
// Project files keep the names they store; only drawing uses the resolved face.
#include <string>

namespace tamber {

struct FontFace {
    std::string family;  // the family name fontconfig (and so Qt's font database) knows
    int weight = 400;    // 100 (thin) to 900 (black), 400 regular, 700 bold
    bool italic = false;

    bool operator==(const FontFace&) const = default;
};

namespace FontResolver {

// The face to draw a stored font name with. Never fails; safe from any thread.
FontFace resolve(const std::string& name);

// Whether a font of that name is on this machine: a face whose PostScript name, full name or
// family equals the name, ignoring case (tested in that order), or a name the alias table maps to
// a metric-compatible stand-in that is installed ("Helvetica Neue" → Nimbus Sans), so every
// project's default font counts as present. The empty name (the system font) is installed.
bool isInstalled(const std::string& name);

// Starts reading fontconfig's configuration and font caches on a thread of its own and returns
// at once. The windows call it first thing: the reading takes a few milliseconds, which the first
// font Qt asks for would otherwise spend on the GUI thread before the first window paints.
void readConfigurationAhead();

// The bold variant of a face: the same family at weight 700 or more when the family has such
// a face, the face unchanged otherwise.
FontFace bold(const FontFace& face);

} // namespace FontResolver

} // namespace tamber
