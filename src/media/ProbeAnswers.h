#pragma once
// ffprobe's answers kept between runs of the program, in the ".probes" folder of the project's
// Build folder: one small file per answer, named after the file stamp (path, size and
// modification time) it was given for and holding that stamp, so an edited file is never
// answered from an old probe. Rebuilds and a reopened project then start no probe for a file
// that has not changed. Safe to call from any thread.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tamber::ProbeAnswers {

// Where answers are read and written from now on: the ".probes" folder inside `buildFolder`.
// None keeps them in memory only.
void keepIn(const std::optional<std::filesystem::path>& buildFolder);

// The folder answers go to now, if any.
std::optional<std::filesystem::path> folder();

// The answer kept for the stamp; none when there is none, or its file is unreadable or was
// written for another stamp.
std::optional<nlohmann::json> find(const std::string& stamp);

// Keeps the answer for the stamp, written atomically. A failure to write costs only a probe
// later, so it is not reported.
void keep(const std::string& stamp, const nlohmann::json& answer);

} // namespace tamber::ProbeAnswers
