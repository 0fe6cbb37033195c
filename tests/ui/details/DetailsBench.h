#pragma once
// What the inspector tests share: a controller with a small open project whose first menu holds
// a few elements, the number of undo steps, and the widget named so for assistive tools.
#include "ui/bench/ScriptedPrompter.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamber::uitest {

class DetailsTest : public EditorTest {
protected:
    // A DVD project with one menu of 1920 × 1080 design (a background shape, then the texts or
    // shapes given).
    void SetUp() override {
        EditorTest::SetUp();
        create("Details");
    }

    // How many steps Undo can take (counted by undoing them all and redoing them).
    int undoSteps() {
        int n = 0;
        while (model->undoName()) {
            model->undo();
            ++n;
        }
        for (int i = 0; i < n; ++i) model->redo();
        return n;
    }

    const Project& project() const { return *model->openProject(); }

    // Replaces the open project without a step, as a drag does.
    void put(const std::function<void(Project&)>& body) {
        Project p = project();
        body(p);
        model->setProject(p);
    }

    // A menu with the elements given (the first is the background), put in place of the
    // project's menus; its id.
    UUID menuWith(std::vector<MenuElement> elements, std::string name = "Main Menu") {
        DiscMenu menu;
        menu.name = std::move(name);
        menu.elements = CowList<MenuElement>(std::move(elements));
        const UUID id = menu.id;
        put([&](Project& p) { p.menus = CowList<DiscMenu>(std::vector<DiscMenu>{menu}); });
        return id;
    }

    static MenuElement shape(std::string name, Rect frame) {
        MenuElement e;
        e.name = std::move(name);
        e.kind = ElementKind::shape(RGBA{1, 0, 0, 1}, 0);
        e.frame = frame;
        return e;
    }
    static MenuElement text(std::string words, Rect frame) {
        MenuElement e;
        TextStyle style;
        style.string = words;
        e.name = std::move(words);
        e.kind = ElementKind::text(style);
        e.frame = frame;
        return e;
    }
};

// Every widget under root whose accessible name is `name`.
template <class W = QWidget>
std::vector<W*> named(QWidget* root, const QString& name) {
    std::vector<W*> found;
    for (W* w : root->findChildren<W*>())
        if (w->accessibleName() == name && w->isVisibleTo(root)) found.push_back(w);
    return found;
}

template <class W = QWidget>
W* one(QWidget* root, const QString& name) {
    const auto all = named<W>(root, name);
    EXPECT_EQ(all.size(), 1u) << "widgets named " << name.toStdString();
    return all.empty() ? nullptr : all.front();
}

} // namespace tamber::uitest
