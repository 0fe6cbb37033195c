#pragma once
// Helpers of the slideshow and menu job tests: a build context that keeps its log, generated
// pictures, and the independent reader's count of an encode's frames and length.
#include "encode/BuildContext.h"
#include "support/TestSupport.h"

#include <QImage>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string>

namespace tamber::test {

inline std::unique_ptr<BuildContext> contextFor(const Project& project, const std::filesystem::path& work) {
    std::filesystem::create_directories(work);
    return std::make_unique<BuildContext>(project, work, work / "disc", [](const std::string&) {},
                                          [](const std::string&, double) {});
}

inline std::string writePicture(const std::filesystem::path& file, QColor colour, QSize size = QSize(320, 180)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(file.string()));
    return file.string();
}

// ffprobe's count of the video frames in a file.
inline long countedFrames(const std::filesystem::path& file) {
    RunResult r = run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                       "stream=nb_read_frames", "-of", "csv=p=0", file.string()});
    return r.status == 0 ? std::stol(r.out) : -1;
}

// ffprobe's length of the file in seconds.
inline double probedLength(const std::filesystem::path& file) {
    RunResult r = run({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.string()});
    double seconds = -1;
    if (r.status == 0) std::from_chars(r.out.data(), r.out.data() + r.out.size(), seconds);  // not the locale's
    return seconds;
}

inline bool holds(const std::vector<std::string>& args, const std::vector<std::string>& run) {
    return std::search(args.begin(), args.end(), run.begin(), run.end()) != args.end();
}

} // namespace tamber::test
