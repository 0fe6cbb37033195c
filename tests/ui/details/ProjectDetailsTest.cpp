/*
 * Exercises the details shown for the disc as a whole and for one playlist, through controls found
 * by accessible name and role. Most tests build the inspector directly on the model and show it in
 * a window, with no selection involved; the last goes through the pane that picks a page by
 * selection, because it checks what appears after a deletion. Helpers trigger menu actions without
 * opening the menus, and the tests then compare the project, the undo count and the visible rows.
 * The inspector stays open while put changes the project, so its rows have to follow.
 */
#include "ui/details/PlaylistDetails.h"
#include "ui/details/ProjectDetails.h"

#include "editor/MediaCommands.h"
#include "editor/PlanKeeper.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/StallWatch.h"
#include "ui/details/BoundValues.h"
#include "ui/details/DetailsBench.h"
#include "ui/main/SelectionPages.h"
#include "ui/main/SelectionPane.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/theme/NavySlider.h"
#include "ui/widgets/TargetPicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace tamber::ui {
namespace {

using uitest::DetailsTest;

// The inspector's pop-up choice read as a combo box with this name.
QPushButton* picker(QWidget* inspector, const QString& name) {
    // The role is part of the search, so a label or plain button with the same name is not taken
    // for the picker.
    return uitest::control<QPushButton>(inspector, name, QAccessible::ComboBox);
}
// Answers yes or no, which suits rows that are expected to be gone; picker is for those about to
// be used.
bool showsPicker(QWidget* inspector, const QString& name) { return uitest::shows(inspector, name, QAccessible::ComboBox); }

// Chooses the picker option whose name is given, as a click on its menu item does.
void choose(QPushButton* picker, const QString& name) {
    for (QAction* action : picker->menu()->actions())
        if (action->text() == name) {
            action->trigger();
            // Leaves right after the trigger, so the menu is not touched again once the choice has
            // taken effect.
            return;
        }
    // Marks the test as failed but lets it run on, so the expectations after the call still
    // report.
    ADD_FAILURE() << "no option " << name.toStdString();
}

QStringList optionNames(QPushButton* picker) {
    QStringList names;
    for (QAction* action : picker->menu()->actions()) names << action->text();
    return names;
}

// Chooses a target picker's item by its title, looking into submenus too.
bool chooseTarget(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions()) {
        // Goes depth first: a submenu is searched before the title of its own entry is compared.
        // The first match is triggered and ends the search at every level, so one call makes at
        // most one choice.
        if (action->menu() && chooseTarget(action->menu(), title)) return true;
        if (action->text() == title) {
            action->trigger();
            return true;
        }
    }
    // Leaves it to the caller to treat a missing title as a failure.
    return false;
}

class ProjectDetails : public DetailsTest {};

TEST_F(ProjectDetails, DiscLabelIsCleanedAsItIsTyped) {
    ProjectInspector inspector(*model);
    uitest::showWindow(&inspector);
    QLineEdit* label = uitest::one<QLineEdit>(&inspector, "Disc label");
    ASSERT_TRUE(label);
    label->setFocus();
    label->selectAll();
    // No Return is sent, so the text is cleaned while it is typed: letters become capitals and
    // spaces become underscores, in the project and in the field alike.
    QTest::keyClicks(label, "my disc 2");
    EXPECT_EQ(project().discLabel, "MY_DISC_2");
    EXPECT_EQ(label->text(), "MY_DISC_2");
    EXPECT_EQ(undoSteps(), 1);  // one run of typing
    label->selectAll();
    QTest::keyClick(label, Qt::Key_Backspace);
    // An emptied field does not store an empty label; the project falls back to this one.
    EXPECT_EQ(project().discLabel, "TAMBER");
}

TEST_F(ProjectDetails, EachDiscChoiceIsOneStepAndTheCurrentPictureNone) {
    ProjectInspector inspector(*model);
    uitest::showWindow(&inspector);
    choose(picker(&inspector, "Disc size"), "DVD-9 (8.5 GB)");
    EXPECT_EQ(project().discSize, DiscSize::dvd9);
    choose(picker(&inspector, "Aspect"), "4:3 Standard");
    EXPECT_EQ(project().aspect, AspectRatio::standard);
    choose(picker(&inspector, "Sound"), "Uncompressed PCM");
    EXPECT_EQ(project().audio, AudioChoice::lpcm);
    // Three different settings changed in quick succession stay three steps and are not joined
    // into one.
    EXPECT_EQ(undoSteps(), 3);
    // The same size again is no step.
    choose(picker(&inspector, "Disc size"), "DVD-9 (8.5 GB)");
    EXPECT_EQ(undoSteps(), 3);

    // Switches to Blu-ray for the video codec choice. The undo count is read after this edit, so
    // the edit itself does not enter into the comparison.
    put([](Project& p) { p.convert(DiscFormat::bluray, TVStandard::pal, false); });
    const int before = undoSteps();
    choose(picker(&inspector, "Video codec"), "MPEG-2 (strictest compatibility)");
    EXPECT_EQ(project().hdCodec, HDCodec::mpeg2);
    EXPECT_EQ(undoSteps(), before + 1);
    // Reads the current choice off the button, so the test holds whichever picture setting the
    // conversion left. Choosing it again must add no step.
    const QString current = picker(&inspector, "Picture")->text();
    choose(picker(&inspector, "Picture"), current);
    EXPECT_EQ(undoSteps(), before + 1);
}

// One inspector is kept through both conversions, so rows have to come and go in place. A section
// is recognised by the button that bears its name.
TEST_F(ProjectDetails, SectionsAndRowsFollowTheDiscKind) {
    ProjectInspector inspector(*model);
    uitest::showWindow(&inspector);
    put([](Project& p) { p.convert(DiscFormat::vcd, TVStandard::pal, false); });
    EXPECT_FALSE(uitest::shows(&inspector, "Quality", QAccessible::Button));
    EXPECT_FALSE(showsPicker(&inspector, "Sound"));
    EXPECT_TRUE(showsPicker(&inspector, "Aspect"));
    EXPECT_FALSE(showsPicker(&inspector, "Picture"));

    put([](Project& p) { p.convert(DiscFormat::uhdBluray, TVStandard::pal, false); });
    // Compares the whole list, so a size left over from another kind of disc would fail as well as
    // a missing one.
    EXPECT_EQ(optionNames(picker(&inspector, "Disc size")), QStringList({"BD-50", "BD-66", "BD-100"}));
    EXPECT_FALSE(showsPicker(&inspector, "Video codec"));
    EXPECT_TRUE(showsPicker(&inspector, "Picture"));
    EXPECT_TRUE(uitest::shows(&inspector, "Quality", QAccessible::Button));
}

TEST_F(ProjectDetails, FitToDiscOffStoresThePlannedRateExactly) {
    ProjectInspector inspector(*model);
    uitest::showWindow(&inspector);
    // The plan may not be there yet when the inspector opens, so the test waits for it; the next
    // line would otherwise dereference null.
    ASSERT_TRUE(settle([&] { return model->plan().plan() != nullptr; }));
    // Copied before the click, since the click changes the project and may lead to a new plan.
    const std::int64_t planned = model->plan().plan()->videoRate;
    auto* fit = uitest::control<QCheckBox>(&inspector, "Fit to disc automatically", QAccessible::CheckBox);
    ASSERT_TRUE(fit->isChecked());
    fit->click();
    // Switching the fit off keeps the planned rate to the last bit, with no rounding to a slider
    // step. Switching it on again clears the stored rate, and the two clicks are two undo steps.
    EXPECT_EQ(project().videoBitrate, planned);
    EXPECT_TRUE(uitest::shows(&inspector, "Video bit rate", QAccessible::Slider));
    fit->click();
    EXPECT_FALSE(project().videoBitrate);
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(ProjectDetails, ConnectionsRowCountsProblems) {
    ProjectInspector inspector(*model);
    uitest::showWindow(&inspector);
    EXPECT_TRUE(uitest::shows(&inspector, "Every link goes somewhere", QAccessible::StaticText));
    // Two buttons that lead to menus that do not exist.
    put([](Project& p) {
        DiscMenu menu;
        menu.name = "Main Menu";
        MenuButton a, b;
        // Random media ids match nothing in the project, so both links lead nowhere.
        a.target = PlayTarget::media(UUID::random());
        b.target = PlayTarget::media(UUID::random());
        menu.buttons = {a, b};
        p.menus = {menu};
    });
    // Matches just the end of the sentence and leaves the count in front of it open.
    EXPECT_TRUE(uitest::control(&inspector, QRegularExpression("links to look at$"), QAccessible::StaticText));
}

TEST_F(ProjectDetails, FirstPlayPlaylistOnADVDWithoutMenusIsRefusedWithABeep) {
    put([](Project& p) {
        p.menus = {};
        MediaItem walk;
        walk.name = "Walk";
        walk.info.duration = 10;
        p.media = {walk};
        Playlist list;
        list.name = "Walks";
        // The playlist holds a video that is in the project, so the refusal is due to the missing
        // menus and not to an empty or broken list.
        list.items = {walk.id};
        p.playlists = {list};
    });
    ProjectInspector inspector(*model);
    uitest::showWindow(&inspector);
    // A full copy, so the comparison after the choice shows that the refusal left nothing changed
    // anywhere in the project.
    const Project before = project();
    // The button's name goes on with the current choice, so only its beginning is matched.
    auto* firstPlay = uitest::control<QPushButton>(&inspector, QRegularExpression("^First Play: "), QAccessible::ButtonMenu);
    // The menu is not opened here, so the signal that announces its opening is sent by hand, for
    // items that are filled in at that moment.
    emit firstPlay->menu()->aboutToShow();
    ASSERT_TRUE(chooseTarget(firstPlay->menu(), "Playlist: Walks"));
    EXPECT_EQ(project(), before);
    EXPECT_EQ(model->status(), "A DVD plays playlists from its menus: add a menu first.");
    EXPECT_EQ(prompter.beeps, 1);
}

class PlaylistDetails : public DetailsTest {
protected:
    // Replaces the project's playlists with empty ones of the given names and returns the id of
    // the one at index shown, which must be below the number of names. The id is set inside the
    // edit, so put has to run it before returning.
    UUID lists(const std::vector<std::string>& names, size_t shown) {
        UUID id;
        put([&](Project& p) {
            std::vector<Playlist> all;
            for (const auto& name : names) {
                Playlist list;
                list.name = name;
                all.push_back(list);
            }
            id = all[shown].id;
            p.playlists = CowList<Playlist>(all);
        });
        return id;
    }
};

TEST_F(PlaylistDetails, ReturnOnABlankNameGivesAFreeName) {
    const UUID id = lists({"Playlist 1", "Playlist 2", "Walks"}, 2);
    PlaylistInspector inspector(*model, id);
    uitest::showWindow(&inspector);
    auto* name = uitest::control<QLineEdit>(&inspector, "Name", QAccessible::EditableText);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "  ");
    // Blanks are stored as they are while typing goes on; the name is put right on Return.
    EXPECT_EQ(project().playlists[2].name, "  ");
    QTest::keyClick(name, Qt::Key_Return);
    // With three playlists present the new name is number 4, although no list is called "Playlist
    // 3". The number is therefore not simply the lowest one unused.
    EXPECT_EQ(project().playlists[2].name, "Playlist 4");
    EXPECT_EQ(name->text(), "Playlist 4");
}

TEST_F(PlaylistDetails, EmptyPlaylistNotesAndDeleteIsOneStep) {
    const UUID id = lists({"Walks"}, 0);
    model->setSelection(Selection::playlist(id));
    InspectorPane pane(*model);
    // The playlist page is needed at the start, and the page for no selection once the playlist is
    // gone; the pane shows what has been set for the kind.
    for (auto kind : {Selection::Kind::media, Selection::Kind::playlist, Selection::Kind::none})
        pane.setPage(kind, selectionPage);
    uitest::showWindow(&pane);
    auto* inspector = qobject_cast<PlaylistInspector*>(pane.inspector());
    ASSERT_TRUE(inspector);
    // The limit is part of the text, so the row reads "0 of at most 30" for an empty list.
    EXPECT_EQ(inspector->row("Items")->value()->text(), "0 of at most 30");
    EXPECT_EQ(inspector->row("Running time")->value()->text(), "0:00");
    EXPECT_EQ(inspector->row("Played from")->value()->text(), "nothing yet");
    EXPECT_TRUE(uitest::shows(inspector, QRegularExpression("^It is empty: "), QAccessible::StaticText));
    const int before = undoSteps();
    uitest::control<QPushButton>(inspector, "Delete Playlist", QAccessible::Button)->click();
    EXPECT_TRUE(project().playlists.empty());
    EXPECT_EQ(undoSteps(), before + 1);
    // Lets the pane change pages after the deletion. The old inspector pointer is not used past
    // this point, and the page is asked for again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(qobject_cast<ProjectInspector*>(pane.inspector()));
}

} // namespace
} // namespace tamber::ui
