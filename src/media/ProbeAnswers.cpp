#include "media/ProbeAnswers.h"

#include "model/AtomicWrite.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>

namespace tamber::ProbeAnswers {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::mutex folderLock;
std::optional<fs::path> probes;

// FNV-1a over the stamp: a short, stable file name. Two stamps that meet in one name only cost
// a probe, as the file holds the stamp it answers.
std::string nameOf(const std::string& stamp) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : stamp) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string name;
    for (int shift = 60; shift >= 0; shift -= 4) name += digits[(hash >> shift) & 0xF];
    return name + ".json";
}

} // namespace

void keepIn(const std::optional<fs::path>& buildFolder) {
    std::lock_guard guard(folderLock);
    // A hidden name: a disc folder is named after the project and never starts with a dot.
    probes = buildFolder ? std::optional(*buildFolder / ".probes") : std::nullopt;
}

std::optional<fs::path> folder() {
    std::lock_guard guard(folderLock);
    return probes;
}

std::optional<json> find(const std::string& stamp) {
    const auto where = folder();
    if (!where) return std::nullopt;
    std::ifstream in(*where / nameOf(stamp), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    json kept = json::parse(bytes.str(), nullptr, false);
    if (kept.is_discarded() || !kept.is_object()) return std::nullopt;
    auto said = kept.find("stamp");
    auto answer = kept.find("answer");
    if (said == kept.end() || !said->is_string() || *said != stamp) return std::nullopt;
    if (answer == kept.end() || !answer->is_object()) return std::nullopt;
    return *answer;
}

void keep(const std::string& stamp, const json& answer) {
    const auto where = folder();
    if (!where) return;
    try {
        std::error_code ec;
        fs::create_directories(*where, ec);
        writeAtomically(*where / nameOf(stamp), json{{"stamp", stamp}, {"answer", answer}}.dump());
    } catch (const std::exception&) {
    }
}

} // namespace tamber::ProbeAnswers
