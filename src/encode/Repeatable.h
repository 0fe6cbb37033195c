#pragma once
// The reproducible-build switch: the same project gives the same bytes on every machine.
namespace tamber::Encoder {

// True exactly when TAMBER_REPEATABLE is "1", read once on first use and never again.
bool repeatable();

} // namespace tamber::Encoder
