// What `tamber --build` says of Blu-ray menus before it builds anything: a menu whose button
// highlights a player cannot hold is refused with exit status 2; one within the budget builds.
#include "app/CommandLineSupport.h"
#include "model/ProjectFile.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::test::cli;
namespace fs = std::filesystem;

namespace {

// A Blu-ray project of a one-slide slideshow and one menu with `count` buttons, each nearly as
// big as the picture.
fs::path bigButtons(const fs::path& folder, int count) {
    fs::create_directories(folder);
    QImage slide(64, 36, QImage::Format_RGB32);
    slide.fill(Qt::darkCyan);
    EXPECT_TRUE(slide.save(QString::fromStdString((folder / "slide.png").string()), "png"));
    Project p = Project::newProject("Big", DiscFormat::bluray, TVStandard::pal, false);
    MediaItem show;
    show.name = "Slides";
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    show.slideshow->slides.push_back({UUID::random(), (folder / "slide.png").string(), 4.0, {}});
    p.media.push_back(show);
    DiscMenu menu;
    menu.name = "Big";
    for (int i = 0; i < count; ++i) {
        MenuElement element;
        element.kind = ElementKind::shape({0.2, 0.3, 0.4, 1}, 0);
        element.frame = {60.0 + i, 40.0 + i, 1800, 1000};
        menu.elements.push_back(element);
        MenuButton button;
        button.name = "B" + std::to_string(i + 1);
        button.elementIDs = {element.id};
        button.target = PlayTarget::media(show.id);
        menu.buttons.push_back(button);
    }
    menu.timeout = 10;
    menu.timeoutTarget = PlayTarget::stop();
    p.menus.push_back(menu);
    ProjectFile::write(p, folder / "Big.tamber");
    return folder / "Big.tamber";
}

} // namespace

TEST(BlurayCommandLine, HighlightBudget) {
    test::TempDir dir;
    // Each button's pictures take 2 × 1800 × 1022 bytes (the underline's room below the frame).
    const std::string sentence = "ERROR: Menu \"Big\": its button highlights are too big together (17.5 MB; a Blu-ray "
                                 "player holds 16 MB of them). Make the largest buttons' highlights smaller, or use "
                                 "fewer buttons.";
    const auto over = runTamber({"--build", bigButtons(dir / "five", 5).string()});
    EXPECT_EQ(over.status, 2) << over.out;
    std::vector<std::string> errors;
    for (const auto& line : lines(over.out))
        if (line.starts_with("ERROR: ")) errors.push_back(line);
    EXPECT_EQ(errors, std::vector<std::string>{sentence}) << over.out;
    EXPECT_FALSE(fs::exists(dir / "five" / "Build" / "Big")) << "refused before anything was made";

    const auto within = runTamber({"--build", bigButtons(dir / "four", 4).string()});
    EXPECT_EQ(within.out.find("too big together"), std::string::npos) << within.out;
    // A menu within the budget builds.
    EXPECT_EQ(within.status, 0) << within.out;
}
