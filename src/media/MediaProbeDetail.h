#pragma once
// For tests: what a new run of the program starts with.
namespace tamber::MediaProbe {

// Empties this process's memory of probe answers; those kept in a Build folder stay.
void forgetAnswers();

} // namespace tamber::MediaProbe
