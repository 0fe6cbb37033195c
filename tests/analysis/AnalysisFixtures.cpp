/*
 * Helpers for the analysis tests: number parsing, ffmpeg runs, and a folder of tools that counts
 * them. LoggingTools works through the process-wide TAMBER_TOOLS, so two of them must not be alive
 * at once.
 */
#include "AnalysisFixtures.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "media/Tools.h"

namespace tamber::test {

namespace fs = std::filesystem;

double decimal(const std::string& text) {
    // from_chars leaves the value alone when it fails, so text that is no number gives NAN.
    double value = NAN;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool ffmpeg(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"ffmpeg", "-v", "error", "-nostdin", "-y"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run(argv).status == 0;
}

LoggingTools::LoggingTools(const fs::path& folder, int status) : log_(folder / "ffmpeg.log") {
    // Cleared before the lookups, so an earlier setting cannot decide which tools count as the
    // real ones.
    unsetenv("TAMBER_TOOLS");
    const fs::path realFFmpeg = Tools::executable("ffmpeg");
    const fs::path realFFprobe = Tools::executable("ffprobe");
    fs::create_directories(folder);
    // With exec the real ffmpeg replaces the shell and its own status comes through.
    const std::string finish = status < 0 ? "exec \"" + realFFmpeg.string() + "\" \"$@\"\n"
                                          : "\"" + realFFmpeg.string() + "\" \"$@\"\nexit " + std::to_string(status) + "\n";
    writeFile(folder / "ffmpeg", "#!/bin/sh\necho run >> \"" + log_.string() + "\"\nsleep 0.3\n" + finish);
    fs::permissions(folder / "ffmpeg", fs::perms::owner_all);
    fs::create_symlink(realFFprobe, folder / "ffprobe");
    setenv("TAMBER_TOOLS", folder.c_str(), 1);
}

LoggingTools::~LoggingTools() { unsetenv("TAMBER_TOOLS"); }

int LoggingTools::runs() const {
    std::ifstream in(log_);
    int count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
}

} // namespace tamber::test
