#pragma once
// What the media and disc-structure tests share: a prompter that also counts beeps, a
// controller made with it, and menus with buttons and previews built by hand.
#include "editor/MenuEditTestSupport.h"

namespace tamber::test {

struct BeepingPrompter : ScriptedPrompter {
    int beeps = 0;
    void beep() override { ++beeps; }
};

class MediaOpsTest : public MenuEditTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        model = std::make_unique<AppModel>(AppModel::Setup{&beeper, clock.function(), recovery()});
        create("Ops");
    }

    static MenuElement words(const std::string& name) {
        MenuElement element;
        element.name = name;
        element.kind = ElementKind::text(TextStyle{});
        element.frame = Rect{10, 10, 100, 30};
        return element;
    }
    static MenuElement preview(const UUID& media) {
        MenuElement element;
        element.name = "Preview";
        element.kind = ElementKind::preview(media, 0, false);
        element.frame = Rect{10, 100, 160, 90};
        return element;
    }
    // Adds the elements to the menu and a button made of them going to the target.
    static UUID addButton(DiscMenu& menu, const std::string& name, std::vector<MenuElement> elements,
                          PlayTarget target) {
        MenuButton button;
        button.name = name;
        button.target = target;
        for (MenuElement& element : elements) {
            button.elementIDs.push_back(element.id);
            menu.elements.push_back(std::move(element));
        }
        menu.buttons.push_back(button);
        return button.id;
    }
    static DiscMenu plainMenu(const std::string& name) {
        DiscMenu menu;
        menu.name = name;
        return menu;
    }

    BeepingPrompter beeper;
};

} // namespace tamber::test
