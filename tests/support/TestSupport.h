#pragma once
// Small helpers shared by every test program: scratch folders and running the
// independent readers (lsdvd, udfinfo, ffprobe, ...) that judge our output.
#include <filesystem>
#include <string>
#include <vector>

namespace tamber::test {

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct RunResult {
    int status = -1;     // exit status, or -1 when the program could not be started
    std::string out;     // standard output
    std::string err;     // standard error
};

// Runs a program with an argument vector (no shell) and collects its output.
RunResult run(const std::vector<std::string>& argv);

// True when a program of that name is on PATH.
bool haveTool(const std::string& name);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The repository's top folder (for committed fixtures).
std::filesystem::path sourceDir();

} // namespace tamber::test
