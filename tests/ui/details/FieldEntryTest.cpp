// What a person types into an inspector field lands, however they leave it: Return, Tab or a
// click elsewhere store it as one step, Escape gives back the stored value, and after an undo or
// redo the field shows what the project holds, also while it has the focus. An entry left by
// selecting another item of the same kind lands in the item it was typed for, although the
// column turns the same inspector to the next item.
#include "ui/details/MediaDetails.h"
#include "ui/details/ProjectDetails.h"
#include "ui/details/SlideList.h"

#include "ui/details/DetailsBench.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace tamber::ui {
namespace {

using uitest::DetailsTest;
using uitest::HostWindow;
using uitest::one;

class FieldEntry : public DetailsTest {
protected:
    // A slideshow of two pictures, put in the project; its id.
    UUID slideshow(const std::string& name) {
        MediaItem show;
        show.name = name;
        show.kind = MediaKind::slideshow;
        show.slideshow = Slideshow{};
        for (const char* picture : {"/nowhere/a.png", "/nowhere/b.png"}) {
            Slide slide;
            slide.path = picture;
            show.slideshow->slides.push_back(slide);
        }
        show.info.duration = show.slideshow->duration();
        put([&](Project& p) { p.media.push_back(show); });
        return show.id;
    }
    static void typeOver(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    const DiscMenu& menu() const { return project().menus[0]; }
};

TEST_F(FieldEntry, ANumberLeftWithTabOrAClickIsStoredAsOneStep) {
    const UUID menuID = menuWith({shape("Background", {0, 0, 1920, 1080})});
    put([](Project& p) { p.menus[0].background = MenuBackground::video("/videos/loop.mp4", 0, 12); });
    model->setSelection(Selection::menu(menuID));
    HostWindow host(*model);
    auto* name = one<QLineEdit>(host.shown(), "Name");
    ASSERT_TRUE(name);
    enum class Leave { tab, click };
    struct Case {
        const char* field;
        const char* typed;
        Leave leave;
        std::function<double()> stored;
        double expected;
    } cases[] = {
        {"Timeout", "25", Leave::click, [&] { return menu().timeout; }, 25},
        {"Start at", "2", Leave::click, [&] { return menu().background.asVideo()->start; }, 2},
        {"Length", "7", Leave::click, [&] { return menu().background.asVideo()->length; }, 7},
        {"Timeout", "20", Leave::tab, [&] { return menu().timeout; }, 20},
        {"Start at", "3", Leave::tab, [&] { return menu().background.asVideo()->start; }, 3},
        {"Length", "8", Leave::tab, [&] { return menu().background.asVideo()->length; }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.leave == Leave::tab ? " left with Tab" : " left with a click"));
        clock.advance(3);
        auto* field = one<QLineEdit>(host.shown(), c.field);
        ASSERT_TRUE(field);
        const int before = undoSteps();
        typeOver(field, c.typed);
        if (c.leave == Leave::tab) QTest::keyClick(field, Qt::Key_Tab);
        else QTest::mouseClick(name, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(field->hasFocus());
        if (c.leave == Leave::click) EXPECT_TRUE(name->hasFocus());
        EXPECT_EQ(c.stored(), c.expected);
        EXPECT_EQ(undoSteps(), before + 1);
    }
    // Escape gives back the stored value and stores nothing.
    auto* timeout = one<QLineEdit>(host.shown(), "Timeout");
    const int before = undoSteps();
    typeOver(timeout, "99");
    QTest::keyClick(timeout, Qt::Key_Escape);
    EXPECT_EQ(timeout->text(), "20");
    QTest::keyClick(timeout, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(menu().timeout, 20);
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(FieldEntry, ASlideLengthLeftWithTabOrAClickIsStoredAsOneStep) {
    MediaInspector inspector(*model, slideshow("Holiday"));
    uitest::showWindow(&inspector);
    const auto length = [&](size_t k) { return project().media[0].slideshow->slides[k].duration; };
    // A slide's length field opens on its row of the Slides list (F2 on the first row).
    auto* list = inspector.findChild<SlideList*>();
    ASSERT_TRUE(list);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    QPointer<QLineEdit> first = one<QLineEdit>(&inspector, "Length of slide 1");
    auto* name = one<QLineEdit>(&inspector, "Name");
    ASSERT_TRUE(first && name);
    int before = undoSteps();
    typeOver(first, "3");
    QTest::keyClick(first, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(first && first->hasFocus());
    EXPECT_EQ(length(0), 3);
    EXPECT_EQ(undoSteps(), before + 1);
    clock.advance(3);
    before = undoSteps();
    // Tab went on to the next slide's length.
    auto* second = one<QLineEdit>(&inspector, "Length of slide 2");
    ASSERT_TRUE(second);
    typeOver(second, "4");
    QTest::mouseClick(one<QLineEdit>(&inspector, "Name"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(length(1), 4);
    EXPECT_EQ(undoSteps(), before + 1);
}

TEST_F(FieldEntry, AnEntryLeftBySelectingAnotherItemOfItsKindLandsInItsOwnItemAsOneStep) {
    const UUID first = slideshow("Holiday");
    const UUID second = slideshow("Garden");
    QWidget window;
    auto* fill = new QVBoxLayout(&window);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->setAccessibleName(QStringLiteral("Elsewhere"));
    fill->addWidget(elsewhere);
    auto* pane = new InspectorPane(*model, &window);
    pane->setPage(Selection::Kind::media, selectionPage, showInPage);
    fill->addWidget(pane);
    window.resize(320, 1400);
    uitest::showWindow(&window);
    const auto length = [&](size_t item) { return project().media[item].slideshow->slides[1].duration; };
    const auto untouched = length(1);
    // A click elsewhere takes the focus before the selection changes (as a click on the media
    // list does); the selection also changes while the field keeps the focus (from the keyboard).
    struct Case {
        const char* leave;
        bool click;
        const char* typed;
        double stored;
    } cases[] = {{"left with a click on another item", true, "4", 4}, {"left by selecting another item", false, "6", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        clock.advance(3);
        model->setSelection(Selection::media(first));
        QApplication::processEvents();
        QWidget* page = pane->inspector();
        ASSERT_TRUE(page);
        auto* list = page->findChild<SlideList*>();
        ASSERT_TRUE(list);
        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_F2);
        auto* field = one<QLineEdit>(page, "Length of slide 2");
        ASSERT_TRUE(field);
        const int before = undoSteps();
        typeOver(field, c.typed);
        if (c.click) QTest::mouseClick(elsewhere, Qt::LeftButton);
        model->setSelection(Selection::media(second));
        QApplication::processEvents();
        EXPECT_EQ(pane->inspector(), page) << "the inspector is turned to the next item, not made again";
        EXPECT_EQ(one<QLineEdit>(page, "Name")->text(), "Garden");
        EXPECT_EQ(length(0), c.stored);
        EXPECT_EQ(length(1), untouched);
        EXPECT_EQ(undoSteps(), before + 1);
    }
}

TEST_F(FieldEntry, AnEmptiedDiscLabelStaysEmptyWhileTypingAndFallsBackOnlyWhenLeftEmpty) {
    ProjectInspector inspector(*model);
    uitest::showWindow(&inspector);
    auto* label = one<QLineEdit>(&inspector, "Disc label");
    ASSERT_TRUE(label);
    label->setFocus();
    label->selectAll();
    QTest::keyClick(label, Qt::Key_Backspace);
    EXPECT_EQ(label->text(), "");
    QTest::keyClicks(label, "abc");
    EXPECT_EQ(project().discLabel, "ABC");
    EXPECT_EQ(label->text(), "ABC");
    label->selectAll();
    QTest::keyClick(label, Qt::Key_Backspace);
    QTest::keyClick(label, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(project().discLabel, "TAMBER");
    EXPECT_EQ(label->text(), "TAMBER");
}

TEST_F(FieldEntry, AfterUndoAndRedoAFocusedFieldShowsTheStoredText) {
    MediaItem item;
    item.name = "Intro";
    item.path = "/nowhere/Intro.mov";
    put([&](Project& p) { p.media.push_back(item); });
    MediaInspector inspector(*model, item.id);
    uitest::showWindow(&inspector);
    auto* name = one<QLineEdit>(&inspector, "Name");
    ASSERT_TRUE(name);
    name->setFocus();
    name->end(false);
    QTest::keyClicks(name, "mio");
    EXPECT_EQ(project().media[0].name, "Intromio");
    model->undo();
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(project().media[0].name, "Intro");
    EXPECT_EQ(name->text(), "Intro");
    model->redo();
    EXPECT_EQ(name->text(), "Intromio");
}

} // namespace
} // namespace tamber::ui
