#pragma once
// What the menu-list tests share: titles with chapters, a look by name, finding menus and
// buttons, and the check that undoing a change saves the very bytes saved before it.
#include "editor/AppModelTestSupport.h"
#include "editor/AppModelDetail.h"
#include "layout/MenuTemplate.h"
#include "layout/MenuTemplates.h"

#include <algorithm>
#include <functional>

namespace tamber::test {

inline MediaItem film(const std::string& name, double length, std::vector<double> marks = {}) {
    MediaItem item;
    item.name = name;
    item.kind = MediaKind::video;
    item.path = "/nonexistent/" + name + ".mp4";
    item.info.duration = length;
    item.info.width = 720;
    item.info.height = 576;
    for (double t : marks) item.chapters.push_back(Chapter{UUID::random(), t, ""});
    return item;
}

// A film with `starts` chapter starts, one every 40 s, long enough for a chapter menu.
inline MediaItem chapteredFilm(const std::string& name, int starts) {
    std::vector<double> marks;
    for (int i = 1; i < starts; ++i) marks.push_back(40.0 * i);
    return film(name, std::max(400.0, 40.0 * starts + 40), marks);
}

inline const MenuTemplate& look(const std::string& name) {
    const auto& looks = MenuTemplates::all();
    return *std::find_if(looks.begin(), looks.end(), [&](const MenuTemplate& t) { return t.name == name; });
}

inline const MenuButton* buttonTo(const DiscMenu& menu, const UUID& target) {
    for (const MenuButton& button : menu.buttons)
        if (button.target == PlayTarget::menu(target)) return &button;
    return nullptr;
}

inline const MenuButton* buttonCalled(const DiscMenu& menu, const std::string& name) {
    for (const MenuButton& button : menu.buttons)
        if (button.name == name) return &button;
    return nullptr;
}

inline const MenuElement* elementCalled(const DiscMenu& menu, const std::string& name) {
    for (const MenuElement& element : menu.elements)
        if (element.name == name) return &element;
    return nullptr;
}

class MenuEditTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        create("Menus");
    }

    const Project& project() const { return *model->openProject(); }

    // Saves, runs the change, undoes it, saves again: the two files must be the same bytes.
    // A change that changes nothing must leave no step behind.
    void expectUndoRestores(const std::function<void()>& change, bool changes = true) {
        model->saveNow();
        const std::string before = readFile(*model->projectFile());
        const size_t steps = AppModelDetail::history(*model).size();
        change();
        if (!changes) {
            EXPECT_EQ(AppModelDetail::history(*model).size(), steps);
            return;
        }
        model->undo();
        model->saveNow();
        EXPECT_EQ(readFile(*model->projectFile()), before) << "undo did not restore the saved project";
    }
};

} // namespace tamber::test
