/*
 * Builds errors with their finished sentences; the constructor is private, so other code obtains
 * new ones through these factories.
 */
#include "photoshop/PSDError.h"

namespace tamber {

PSDError PSDError::notPSD() { return {Kind::notPSD, "This is not a Photoshop file."}; }

PSDError PSDError::damaged() { return {Kind::damaged, "The Photoshop file is damaged or ends too early."}; }

// `what` lands mid-sentence, so it must be a noun phrase without a full stop.
PSDError PSDError::unsupported(const std::string& what) {
    return {Kind::unsupported,
            "This Photoshop file uses " + what + ", which Tamber cannot read. Save it as 8-bit RGB and import it again."};
}

PSDError PSDError::notAFile(const std::string& name) { return {Kind::notAFile, "\"" + name + "\" is not a file."}; }

} // namespace tamber
