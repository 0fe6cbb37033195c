// The inspectors' fields: a keyed field's writes from one control merge within 2 s, an unkeyed
// one is a step per write, and a write for something that has gone changes nothing.
#include "editor/AppModelTestSupport.h"

#include "editor/FieldCommands.h"
#include "editor/MediaFields.h"
#include "editor/MenuFields.h"

namespace tamber::test {
namespace {

// Runs EditField writes and reads against a project with one menu of two shapes, and judges them
// mainly by how many undo steps they leave. SetUp stores the ids of the menu and its box, the
// tests build fields from such ids, FieldCommands carries the values to and from the model, and
// undoSteps() counts the result. Time is the fixture's clock, which the tests advance by hand.
class FieldsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        create("Fields");
        DiscMenu menu;
        menu.name = "Main";
        MenuElement background, box;
        background.name = "Background";
        background.kind = ElementKind::shape(RGBA{0, 0, 0, 1}, 0);
        background.frame = {0, 0, 720, 576};
        box.name = "Box";
        box.kind = ElementKind::shape(RGBA{1, 1, 1, 1}, 0);
        box.frame = {10, 10, 100, 100};
        menu.elements = {background, box};
        menuID = menu.id;
        boxID = box.id;
        model->edit("Add Menu", [&](Project& p) { p.menus.push_back(menu); });
    }
    const Project& project() const { return *model->openProject(); }
    // Counts by undoing until no step has a name, then redoes the same number, so the project ends
    // where it began. The count takes in the steps made by SetUp, which is why tests compare
    // against a count taken first.
    int undoSteps() {
        int n = 0;
        while (model->undoName()) {
            model->undo();
            ++n;
        }
        for (int i = 0; i < n; ++i) model->redo();
        return n;
    }

    UUID menuID, boxID;
};

TEST_F(FieldsTest, KeyedChangesMergeWithin2SecondsAndEditsAreOneStepEach) {
    const int before = undoSteps();
    const EditField<std::string> name{"Rename Menu", "name", menuField(menuID, &DiscMenu::name)};
    // The five writes fall at 0, 0.5, 1, 1.5 and 2 s, so each comes 0.5 s after the one before and
    // they become one step.
    for (const char* typed : {"H", "He", "Hel", "Hell", "Hello"}) {
        FieldCommands::write(*model, name, std::string(typed));
        clock.advance(0.5);
    }
    EXPECT_EQ(FieldCommands::read(*model, name), "Hello");
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(model->undoName(), "Rename Menu");
    // With the 0.5 s left by the loop this makes 3 s since "Hello" was written.
    clock.advance(2.5);
    FieldCommands::write(*model, name, std::string("Hello!"));
    EXPECT_EQ(undoSteps(), before + 2) << "a pause of more than 2 s starts a new step";

    // The empty key makes this field unkeyed: 5 and 6 are two steps although no time passes, and
    // the second 6 adds none, so the count goes from 2 to 4.
    const EditField<double> timeout{"Set Time-out", {}, menuField(menuID, &DiscMenu::timeout)};
    FieldCommands::write(*model, timeout, 5.0);
    FieldCommands::write(*model, timeout, 6.0);
    FieldCommands::write(*model, timeout, 6.0);
    EXPECT_EQ(undoSteps(), before + 4) << "one step per edit, none when nothing changes";

    // Two controls with the same key are told apart by where they write.
    const EditField<std::string> other{"Rename", "name", elementField(menuID, project().menus[0].elements[1].id, &MenuElement::name)};
    FieldCommands::write(*model, other, std::string("Box 2"));
    EXPECT_EQ(undoSteps(), before + 5);
}

TEST_F(FieldsTest, AWriteForSomethingGoneChangesNothing) {
    const auto opacity = MenuFields::opacity(menuID, boxID);
    // The box is the second element, after the background, and the field made above still holds
    // its id.
    model->edit("Remove Box", [&](Project& p) { p.menus[0].elements.erase(p.menus[0].elements.begin() + 1); });
    // Taken after the removal, so that step is not held against the writes.
    const int before = undoSteps();
    FieldCommands::write(*model, opacity, 0.5);
    EXPECT_EQ(FieldCommands::read(*model, opacity), std::nullopt);
    EXPECT_EQ(undoSteps(), before);
    FieldCommands::write(*model, MenuFields::name(UUID::random()), std::string("x"));
    FieldCommands::write(*model, MediaFields::name(UUID::random()), std::string("x"));
    FieldCommands::write(*model, MediaFields::subtitleSize(UUID::random(), UUID::random()), 1.2);
    EXPECT_EQ(undoSteps(), before);
}

// A field reads what it writes, also where it is more than one member.
TEST_F(FieldsTest, FieldsReadWhatTheyWrite) {
    const auto colour = MenuFields::shapeColour(menuID, boxID);
    FieldCommands::write(*model, colour, RGBA{0.5, 0.25, 0, 1});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(FieldCommands::read(*model, colour), (RGBA{0.5, 0.25, 0, 1}));
    EXPECT_EQ(project().menus[0].elements[1].kind.asShape()->corner, 0) << "the corners stay";
    EXPECT_EQ(FieldCommands::read(*model, MenuFields::backgroundStart(menuID)), std::nullopt) << "not a video background";
    FieldCommands::write(*model, MenuFields::backgroundStart(menuID), 3.0);
    EXPECT_EQ(FieldCommands::read(*model, MenuFields::backgroundStart(menuID)), std::nullopt) << "a colour background has no start";
}

} // namespace
} // namespace tamber::test
