#pragma once
// Running the real `tamber` as a user runs it (no display, a German locale) and reading what it
// printed; the sample project copied into a scratch folder.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tamber::test::cli {

namespace fs = std::filesystem;

// The command that runs `tamber` with the arguments as the tests run it.
inline std::vector<std::string> tamberCommand(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "XDG_RUNTIME_DIR",
                                  "LC_ALL=de_DE.UTF-8", TAMBER_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

inline test::RunResult runTamber(const std::vector<std::string>& args) { return test::run(tamberCommand(args)); }

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

inline bool hasLine(const std::string& text, const std::string& line) {
    const auto all = lines(text);
    return std::ranges::find(all, line) != all.end();
}

inline std::string valueOf(const std::string& text, const std::string& prefix) {
    for (const auto& line : lines(text))
        if (line.starts_with(prefix)) return line.substr(prefix.size());
    return "";
}

// The sample project with its media, made once for the program's tests (see test::sharedFixture).
inline fs::path sharedDemo() {
    const fs::path source = test::sourceDir() / "samples";
    bool made = true;
    const fs::path folder = test::sharedFixture(
        "sample",
        [&](const fs::path& into) {
            fs::copy_file(source / "Demo/Demo.tamber", into / "Demo.tamber");
            made = test::run({"bash", (source / "make-media.sh").string(), into.string()}).status == 0;
            return made;
        },
        {source / "Demo/Demo.tamber", source / "make-media.sh"});
    EXPECT_TRUE(made) << "samples/make-media.sh failed";
    return folder;
}

// The sample project copied into `into`/Demo, with or without its media.
inline fs::path demoProject(const fs::path& into, bool withMedia) {
    const fs::path folder = into / "Demo";
    fs::create_directories(withMedia ? into : folder);
    if (withMedia)
        fs::copy(sharedDemo(), folder, fs::copy_options::recursive);
    else
        fs::copy_file(test::sourceDir() / "samples/Demo/Demo.tamber", folder / "Demo.tamber");
    return folder / "Demo.tamber";
}

inline std::string listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string() + " " +
                        (entry.is_regular_file() ? std::to_string(entry.file_size()) : "dir"));
    std::ranges::sort(names);
    std::string text;
    for (const auto& n : names) text += n + "\n";
    return text;
}

inline bool haveReaders() {
    return test::haveTool("ffmpeg") && test::haveTool("lsdvd") && test::haveTool("udfinfo") && test::haveTool("mpv");
}

// The text's first occurrence replaced: enough to change one field of the sample.
inline void replaceFirst(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = test::readFile(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    test::writeFile(file, text);
}

} // namespace tamber::test::cli
