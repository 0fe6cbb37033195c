/*
 * Hands DVDAuthor::build to BuildSteps as a function pointer; no other author is set here.
 */
#include "app/Installed.h"

#include "build/BuildSteps.h"
#include "build/dvd/DVDAuthor.h"

namespace tamber {

void installBuildParts() {
    BuildSteps::Authors authors;
    authors.dvd = &DVDAuthor::build;
    BuildSteps::setAuthors(std::move(authors));
}

} // namespace tamber
