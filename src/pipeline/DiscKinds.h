#pragma once
// The disc kinds this program builds, one entry each, compiled in. Each kind's folder defines its
// entry (the author, its branch of the finished-disc check, its section of the report, its rate
// limits, how a built disc is found again, what the problem list asks of it); this table only
// lists them. The build, the check, the report, the bit-rate plan and the problem list reach a
// kind only through here; a kind without an entry is not part of this version, and the sentence
// that says so comes from here too.
#include "encode/DiscKind.h"

#include <string>

namespace tamber {

// The entry of a disc kind; none when this version knows nothing of it. An entry without an
// author is a kind whose disc this version cannot build yet.
const DiscKind* discKind(DiscFormat format);

// The rate limits of the project's disc kind.
DiscKindFacts kindFacts(const Project& project);

// The one sentence for a kind without an entry: "Building HD Blu-ray discs is not part of this
// version of Tamber."
std::string notInThisVersion(DiscFormat format);

} // namespace tamber
