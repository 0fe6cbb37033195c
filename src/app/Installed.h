#pragma once
// The parts of a build that live in other areas and reach the build steps through installable
// services: installed once, at start-up, before any build.

namespace tamber {

void installBuildParts();

} // namespace tamber
