// Layout speed: a main menu of 48 titles (6 pages of picture buttons) together with the pages of
// a 40-chapter title, and each built-in look painted at 1920 × 1080, in milliseconds of one
// thread's processor time (medians).
//
//   layout_bench pages <count>            prints "pages_ms <median>"
//   layout_bench looks <count> <folder>   prints "<id>_ms <median>" per look and leaves the PNGs
#include "layout/MenuLayout.h"
#include "layout/MenuTemplate.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace tamber;

namespace {

// Counts only the calling thread's processor time, so waiting and work on other threads add
// nothing. Callers subtract two readings.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9) * 1000;
}

// Sorts its own copy. An even number of values gives the upper middle one: with 4, index 2. The
// list must not be empty, which main's minimum of one run ensures.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first chapter gets no mark: 40 chapters give 39 marks, from Scene 2 at 60 s to Scene 40 at
// 2340 s, in a duration of 2460 s. A count of 1 gives none.
MediaItem title(const std::string& name, int chapters) {
    MediaItem item;
    item.name = name;
    item.path = "/bench/" + name + ".mp4";
    item.info.duration = 60.0 * (chapters + 1);
    for (int i = 1; i < chapters; ++i) {
        Chapter mark;
        mark.time = 60.0 * i;
        mark.name = "Scene " + std::to_string(i + 1);
        item.chapters.push_back(mark);
    }
    return item;
}

int pages(int count) {
    Project project = Project::newProject("Bench", DiscFormat::bluray, TVStandard::pal, false);
    for (int i = 0; i < 48; ++i) project.media.push_back(title("Title " + std::to_string(i + 1), 1));
    MediaItem film = title("Long Film", 40);
    DiscMenu first;
    first.name = "Main Menu";
    std::vector<double> times;
    for (int run = 0; run < count; ++run) {
        double start = threadMilliseconds();
        auto main = MenuLayout::build(first, project, ButtonStyleChoice::text, "Bench");
        auto chapters = MenuLayout::chapterMenus(film, main.front(), project);
        times.push_back(threadMilliseconds() - start);
        // Checked outside the timed span. Both counts come to 8 a page (48 over 6, 40 over 5); a
        // different split would be different work, so its time is not reported.
        if (main.size() != 6 || chapters.size() != 5) {
            std::fprintf(stderr, "unexpected pages: %zu main, %zu chapter\n", main.size(), chapters.size());
            return 1;
        }
    }
    std::printf("pages_ms %.2f\n", median(times));
    return 0;
}

int looks(int count, const char* folder) {
    for (const MenuTemplate& look : MenuTemplates::all()) {
        std::vector<double> times;
        QImage picture;
        for (int run = 0; run < count; ++run) {
            double start = threadMilliseconds();
            picture = look.background(true);
            times.push_back(threadMilliseconds() - start);
        }
        // Saved after the loop to keep PNG compression out of the median; the picture is the last
        // run's.
        picture.save(QString::fromStdString(std::string(folder) + "/" + look.backgroundFileName(true)), "PNG");
        std::printf("%s_ms %.2f\n", look.id.c_str(), median(times));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the arguments are read, since Qt removes the options it recognises from argc
    // and argv.
    QGuiApplication app(argc, argv);
    std::string mode = argc > 1 ? argv[1] : "";
    // atoi gives 0 for text that is not a number, which becomes one run.
    int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (mode == "pages") return pages(count);
    if (mode == "looks" && argc > 3) return looks(count, argv[3]);
    std::fprintf(stderr, "usage: layout_bench pages <count> | looks <count> <folder>\n");
    return 2;
}
