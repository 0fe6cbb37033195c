#pragma once
// Small helpers shared by every test program: scratch folders and running the
// independent readers (lsdvd, udfinfo, ffprobe, ...) that judge our output.
#include <filesystem>
#include <functional>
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

// A folder that every test of this program shares, for a fixture that takes long to make (a
// built disc). ctest starts each test in a process of its own, so the first test that asks makes
// it, tests asking meanwhile wait for it, and later ones find it in the temp folder, kept there
// until the program or one of `inputs` is rebuilt. `make` fills the empty folder it is given and
// returns false when it could not: nothing is kept then and the next test tries again. Tests
// read the fixture and copy what they change.
std::filesystem::path sharedFixture(const std::string& name,
                                    const std::function<bool(const std::filesystem::path&)>& make,
                                    const std::vector<std::filesystem::path>& inputs = {});

} // namespace tamber::test
