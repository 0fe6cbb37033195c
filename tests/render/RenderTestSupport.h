#pragma once
// Shared helpers of the drawing tests: projects with one menu, pictures written as PNG and
// checked by pngcheck, pixel probes.
#include "model/Project.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tamber::test {

inline Project projectFor(DiscFormat format, TVStandard standard = TVStandard::pal) {
    return Project::newProject("Drawing", format, standard, false);
}

inline MenuElement shapeElement(Rect frame, RGBA colour = {1, 1, 1, 1}, double corner = 0) {
    MenuElement e;
    e.name = "Shape";
    e.kind = ElementKind::shape(colour, corner);
    e.frame = frame;
    return e;
}

inline MenuElement textElement(const std::string& words, Rect frame, double size) {
    TextStyle style;
    style.string = words;
    style.size = size;
    MenuElement e;
    e.name = words;
    e.kind = ElementKind::text(style);
    e.frame = frame;
    return e;
}

// Writes the picture as PNG and has pngcheck judge the file.
inline void expectWritesCleanPNG(const QImage& picture, const std::filesystem::path& file) {
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "png"));
    if (!haveTool("pngcheck")) return;
    RunResult r = run({"pngcheck", file.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// Draws the same picture on four worker threads at once; each must equal one drawn alone.
inline void expectSameOnWorkerThreads(const std::function<QImage()>& draw) {
    const QImage reference = draw();
    std::vector<QImage> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back([&r, &draw] { r = draw(); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, reference);
}

inline int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }
inline int greyAt(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

} // namespace tamber::test
