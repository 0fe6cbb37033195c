// The test bench itself: the stall watch tells a held GUI thread from a free one, the audit finds
// what it should, the scripted prompter answers and records, and the fixtures are what they say.
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/theme/NavyButton.h"

#include "support/TestSupport.h"
#include "support/ThreadTimes.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tamber;
using namespace tamber::uitest;
using namespace std::chrono_literals;

// A GUI thread that sleeps is blocked, one that spins does its own work, one that turns its loop
// while a worker works is free; the figures are the thread's own, so a busy machine changes none.
TEST(uiBench, StallWatchSeesAHeldGuiThread) {
    const Stall slept = longestStall([] { std::this_thread::sleep_for(500ms); });
    // Wall, own CPU and run-queue time are each read to the millisecond: allow for their rounding.
    EXPECT_GE(slept.blocked.count(), 490);
    EXPECT_LT(slept.cpu.count(), 50);
    EXPECT_FALSE(turnsUnder(slept, 200ms));

    const Stall spun = longestStall([] {
        const auto start = test::ThreadTimes::now();
        while (test::between(start, test::ThreadTimes::now()).cpu < 300ms) {
        }
    });
    EXPECT_GE(spun.cpu.count(), 300);
    EXPECT_LT(spun.blocked.count(), 50);
    EXPECT_FALSE(turnsUnder(spun, 200ms));

    std::atomic<bool> done = false;
    const Stall free = longestStall([&] {
        std::thread worker([&] {
            std::this_thread::sleep_for(500ms);
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done.load(); }));
        worker.join();
    });
    EXPECT_TRUE(turnsUnder(free, 50ms));
}

TEST(uiBench, AuditFindsNamelessAndPaintedControls) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* iconOnly = new ui::NavyButton(QString(), QStringLiteral("trash"));
    iconOnly->setObjectName(QStringLiteral("remove"));
    column->addWidget(iconOnly);
    auto* field = new QLineEdit;
    column->addWidget(field);
    auto* painted = new QWidget;
    painted->setObjectName(QStringLiteral("canvas"));
    painted->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(painted);
    auto* hidden = new ui::NavyButton(QString());
    column->addWidget(hidden);
    hidden->hide();

    const QStringList problems = auditAccessibility(&window);
    ASSERT_EQ(problems.size(), 4) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems.filter(QStringLiteral("\"remove\"")).join("").contains(QStringLiteral("no accessible name")));
    EXPECT_EQ(problems.filter(QStringLiteral("QLineEdit")).size(), 1);
    EXPECT_EQ(problems.filter(QStringLiteral("\"canvas\"")).size(), 2);  // no name, no interface of its own

    iconOnly->setAccessibleName(QStringLiteral("Delete"));
    field->setAccessibleName(QStringLiteral("Name"));
    painted->setAccessibleName(QStringLiteral("Canvas"));
    EXPECT_EQ(auditAccessibility(&window).size(), 1);
}

TEST(uiBench, ScriptedPrompterAnswersAndRecords) {
    ScriptedPrompter prompter;
    Prompter& asked = prompter;
    prompter.answers = {1};
    prompter.files = {"/tmp/one.mp4"};
    EXPECT_EQ(asked.alert("Save changes?", "They are lost otherwise.", {"Save", "Don't Save"}), 1);
    EXPECT_EQ(asked.alert("Again?", "", {"OK"}), -1);  // beyond the script: dismissed
    EXPECT_EQ(asked.chooseFile("Choose a video"), std::filesystem::path("/tmp/one.mp4"));
    EXPECT_EQ(asked.chooseFile("Choose another"), std::nullopt);
    asked.beep();
    asked.beep();
    ASSERT_EQ(prompter.alerts.size(), 2u);
    EXPECT_EQ(prompter.alerts[0].message, "Save changes?");
    EXPECT_EQ(prompter.alerts[0].buttons, (std::vector<std::string>{"Save", "Don't Save"}));
    EXPECT_EQ(prompter.panels, (std::vector<std::string>{"Choose a video", "Choose another"}));
    EXPECT_EQ(prompter.beeps, 2);
}

TEST(uiBench, SlowToolsWaitThenRunTheRealOnes) {
    if (!test::haveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    std::filesystem::path folder;
    {
        SlowTools tools(300ms);
        folder = tools.folder();
        ASSERT_NE(std::getenv("TAMBER_TOOLS"), nullptr);
        EXPECT_EQ(std::filesystem::path(std::getenv("TAMBER_TOOLS")), folder);
        const auto start = std::chrono::steady_clock::now();
        const auto version = test::run({(folder / "ffprobe").string(), "-version"});
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out.rfind("ffprobe version", 0), 0u) << version.out;
    }
    EXPECT_EQ(std::getenv("TAMBER_TOOLS"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(uiBench, DemoProjectWithItsMediaAndClips) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    const auto project = demoProject(dir.path());
    EXPECT_TRUE(std::filesystem::exists(project));
    EXPECT_TRUE(std::filesystem::exists(project.parent_path() / "Assets/Media/Intro.mp4"));

    const auto clip = lavfiClip(dir.path(), "short.mp4", 1.5, "160x120");
    const auto probe = test::run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width", "-of",
                                  "csv=p=0", clip.string()});
    EXPECT_NE(probe.out.find("h264,160"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("aac"), std::string::npos) << probe.out;
}
