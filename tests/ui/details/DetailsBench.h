#pragma once
// What the inspector tests share: a controller with a small open project whose first menu holds
// a few elements, the number of undo steps, and the widget named so for assistive tools.
#include "ui/bench/ScriptedPrompter.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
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

// The name assistive tools read for the widget.
inline QString accessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : w->accessibleName();
}

// Every control under root, shown with it, whose accessible name is `name` (texts are no controls).
template <class W = QWidget>
std::vector<W*> named(QWidget* root, const QString& name) {
    std::vector<W*> found;
    for (W* w : root->findChildren<W*>())
        if (!qobject_cast<QLabel*>(w) && w->isVisibleTo(root) && accessibleName(w) == name) found.push_back(w);
    return found;
}

template <class W = QWidget>
W* one(QWidget* root, const QString& name) {
    const auto all = named<W>(root, name);
    EXPECT_EQ(all.size(), 1u) << "widgets named " << name.toStdString();
    return all.empty() ? nullptr : all.front();
}

} // namespace tamber::uitest

#include "ui/bench/Probes.h"
#include "ui/main/SelectionPages.h"
#include "ui/main/SelectionPane.h"
#include "ui/theme/ClosableSection.h"

#include <QScrollArea>

namespace tamber::uitest {

// The inspector column as the editor window has it, in a window of its own.
struct HostWindow {
    QWidget window;
    ui::InspectorPane* pane;
    explicit HostWindow(AppModel& model) {
        auto* fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        pane = new ui::InspectorPane(model, &window);
        for (auto kind : {Selection::Kind::menu, Selection::Kind::elements, Selection::Kind::photoshop})
            pane->setPage(kind, ui::selectionPage);
        fill->addWidget(pane);
        window.resize(320, 1400);
        showWindow(&window);
    }
    QWidget* shown() const { return pane->inspector(); }
};

} // namespace tamber::uitest

namespace tamber::uitest {

// The inspector fits a narrow inspector column (300 pixels, less the body's margins and scroll
// bar); on failure, the widest parts are named.
inline ::testing::AssertionResult fitsNarrowColumn(QWidget* inspector, int width = 300 - 20 - 14) {
    const int wanted = inspector->minimumSizeHint().width();
    if (wanted <= width) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "wants " << wanted << " px; wide parts:";
    for (QWidget* w : inspector->findChildren<QWidget*>())
        if (w->isVisibleTo(inspector) && w->minimumSizeHint().width() > width &&
            std::none_of(w->children().begin(), w->children().end(), [&](QObject* o) {
                auto* c = qobject_cast<QWidget*>(o);
                return c && c->isVisibleTo(inspector) && c->minimumSizeHint().width() > width;
            }))
            failure << " " << w->metaObject()->className() << " \""
                    << (qobject_cast<ui::InspectorSection*>(w) ? qobject_cast<ui::InspectorSection*>(w)->title()
                                                               : accessibleName(w))
                           .toStdString()
                    << "\" ("
                    << w->minimumSizeHint().width() << ")";
    return failure;
}

} // namespace tamber::uitest
