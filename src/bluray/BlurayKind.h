#pragma once
// The Blu-ray kinds' entry in the table of disc kinds: HD Blu-ray, 4K Blu-ray and "HD DVD" are
// all one BDMV folder in a UDF 2.50 image.
#include "encode/DiscKind.h"

namespace tamber {

const DiscKind& blurayKind();

// The rate limits and encoder settings of the project's Blu-ray kind; a 4K disc's ceiling leaves
// 10 Mb/s of its disc size's multiplex rate for the sound.
DiscKindFacts blurayFacts(const Project& project);

} // namespace tamber
