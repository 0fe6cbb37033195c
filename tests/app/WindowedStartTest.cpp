// With no mode `tamber` starts its windows, which need a display: without one (over ssh, say) it
// prints its usage line and exits 64 instead of letting Qt abort with a core dump.
#include "app/WindowedStart.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace tamber;

TEST(WindowedStart, ADisplayIsNamed) {
    const struct {
        std::optional<std::string> x11, wayland;
        bool have;
    } cases[] = {
        {std::nullopt, std::nullopt, false}, {"", "", false},           {":0", std::nullopt, true},
        {std::nullopt, "wayland-0", true},  {"", "wayland-0", true},   {":1", "", true},
    };
    for (const auto& c : cases) {
        test::ScopedEnv x11("DISPLAY", c.x11), wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(Entry::haveDisplay(), c.have) << c.x11.value_or("(none)") << " " << c.wayland.value_or("(none)");
    }
}

TEST(WindowedStart, WithoutADisplayTheUsageLineAndStatus64) {
    test::TempDir dir;
    for (const std::vector<std::string> display : {std::vector<std::string>{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"},
                                                   std::vector<std::string>{"DISPLAY=", "WAYLAND_DISPLAY="}}) {
        std::vector<std::string> argv{"env", "-C", dir.path().string()};
        argv.insert(argv.end(), display.begin(), display.end());
        argv.push_back(TAMBER_EXE);
        const auto r = test::run(argv);
        EXPECT_EQ(r.status, 64) << r.err;
        EXPECT_EQ(r.err.rfind("usage: tamber --build PROJECT.tamber [--folder]", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "core"));
}
