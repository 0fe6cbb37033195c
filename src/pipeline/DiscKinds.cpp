/*
 * Finds a disc format's shared kind entry through one switch; the rate limits are read through
 * that lookup, while the refusal sentence needs just the format's label.
 */
#include "pipeline/DiscKinds.h"

#include "bluray/BlurayKind.h"
#include "dvd/DVDKind.h"
#include "vcd/VCDKind.h"

namespace tamber {

const DiscKind* discKind(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::dvd: return &dvdKind();
    case DiscFormat::vcd: return &vcdKind();
    case DiscFormat::hdDVD:
    case DiscFormat::bluray:
    case DiscFormat::uhdBluray: return &blurayKind();
    }
    // Reached when the value matches no case, so callers must test for null.
    return nullptr;
}

DiscKindFacts kindFacts(const Project& project) {
    const DiscKind* kind = discKind(project.format);
    return kind && kind->facts ? kind->facts(project) : DiscKindFacts{};
}

std::string notInThisVersion(DiscFormat format) {
    return "Building " + std::string(format.label()) + " discs is not part of this version of Tamber.";
}

} // namespace tamber
