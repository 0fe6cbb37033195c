#pragma once
// For tests: what a new run of the program starts with.
namespace tamber::Passthrough {

// Empties the process's facts cache.
void forgetFacts();

} // namespace tamber::Passthrough
