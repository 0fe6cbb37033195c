#pragma once
// Media made at test time for the analysis tests, and a stand-in ffmpeg that logs its runs.
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace tamber::test {

inline bool haveFFmpeg() { return haveTool("ffmpeg") && haveTool("ffprobe"); }

// A decimal as tools print it, never read through the locale (the tests run under German settings).
double decimal(const std::string& text);

// Runs ffmpeg quietly with the arguments; true when it made the output.
bool ffmpeg(const std::vector<std::string>& arguments);

// A folder of tools for TAMBER_TOOLS: an "ffmpeg" that appends a line to its log, waits a little
// (so that callers meet while it runs), runs the real ffmpeg and exits with `status` (the real
// one's when negative), and the real ffprobe beside it. Setting it up sets TAMBER_TOOLS; the
// destructor takes it away again.
class LoggingTools {
public:
    explicit LoggingTools(const std::filesystem::path& folder, int status = -1);
    ~LoggingTools();
    LoggingTools(const LoggingTools&) = delete;
    LoggingTools& operator=(const LoggingTools&) = delete;
    // How many times ffmpeg was started.
    int runs() const;

private:
    std::filesystem::path log_;
};

} // namespace tamber::test
