// The Change Disc Type sheet: where it starts, how the picture follows the kind, the change in
// place as one undo step, and a copy that cannot be written.
#include "ui/sheets/ChangeDiscTypeSheet.h"

#include "editor/AppModel.h"
#include "editor/DiscCommands.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/theme/Colors.h"
#include "ui/theme/NavyMenu.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;
using uitest::waitUntil;
using Role = QAccessible::Role;

// Works the Change Disc Type sheet through its two pop-ups and its buttons, then checks the model,
// the file on disk and the undo step. The sheet offers a type and picture for the open project,
// and a change goes one of two ways: in place, or into a copy that is then opened. Every test
// makes its project first, because the sheet takes its starting choice from it. Copying goes on
// after the click, so its tests wait for it to end and also measure how long the window was held
// up.
ui::NavyMenu* picker(QWidget* sheet, const QString& name) {
    return uitest::control<ui::NavyMenu>(sheet, name, Role::ComboBox);
}
QPushButton* button(QWidget* sheet, const QString& name) {
    return uitest::control<QPushButton>(sheet, name, Role::Button);
}

// Keeps the order of the rows, so comparing the list also checks how the types are sorted.
QStringList names(ui::NavyMenu* picker) {
    QStringList found;
    for (QAction* item : picker->menu()->actions()) found << item->text();
    return found;
}

// Triggers the first row with this text. A missing name records a failure but does not stop the
// test, so later checks may fail as a result.
void pick(ui::NavyMenu* picker, const QString& name) {
    for (QAction* item : picker->menu()->actions())
        if (item->text() == name) return item->trigger();
    ADD_FAILURE() << "no item " << name.toStdString();
}

class ChangeDiscTypeSheetTest : public uitest::EditorTest {
protected:
    // The caller owns the sheet, which must go before the model it refers to. The flag is set so
    // that tests can see the sheet close.
    std::unique_ptr<ui::ChangeDiscTypeSheet> open() {
        model->window().setShowChangeType(true);
        auto sheet = std::make_unique<ui::ChangeDiscTypeSheet>(*model);
        uitest::showWindow(sheet.get());
        return sheet;
    }
};

TEST_F(ChangeDiscTypeSheetTest, ADVDOpensOnHDBlurayAndChangesInOneStep) {
    create("Disc");
    auto sheet = open();
    EXPECT_EQ(picker(sheet.get(), "Disc type")->text(), "HD Blu-ray");
    // The project's own type, DVD, is not among the rows.
    EXPECT_EQ(names(picker(sheet.get(), "Disc type")), (QStringList{"Video CD", "HD DVD", "HD Blu-ray", "4K Blu-ray"}));
    EXPECT_TRUE(uitest::auditAccessibility(sheet.get()).isEmpty())
        << uitest::auditAccessibility(sheet.get()).join("\n").toStdString();
    uitest::saveShot(sheet.get(), "change-disc-type-sheet");
    const auto before = model->undoName();
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_FALSE(model->window().showChangeType());
    EXPECT_EQ(model->openProject()->format, DiscFormat::bluray);
    // Brings the file up to date before jq reads it from disk.
    model->saveNow();
    const auto format = test::run({"jq", "-r", ".format", model->projectFile()->string()});
    // jq ends its output with a newline, hence the one here.
    EXPECT_EQ(format.out, "bluray\n");
    ASSERT_TRUE(model->undoName());
    // A new name on top of the undo list shows that the change was recorded; the single undo below
    // then takes it back whole.
    EXPECT_NE(model->undoName(), before);
    model->undo();
    EXPECT_EQ(model->openProject()->format, DiscFormat::dvd);
}

TEST_F(ChangeDiscTypeSheetTest, AProgressivePALBlurayIsOfferedInterlacedDVD) {
    model->create("Prog", DiscFormat::bluray, TVStandard::pal, true, dir.path());
    ASSERT_TRUE(model->openProject()->hdProgressive);
    auto sheet = open();
    EXPECT_EQ(sheet->format(), DiscFormat::dvd);
    // The TV standard carries over from the Blu-ray, but progressive does not.
    EXPECT_EQ(sheet->picture(), (PictureChoice{TVStandard::pal, false}));
    EXPECT_EQ(picker(sheet.get(), "Picture")->text(),
              QString::fromStdString(TVStandard(TVStandard::pal).picture(DiscFormat::dvd, false)));
    pick(picker(sheet.get(), "Disc type"), "HD DVD");
    EXPECT_EQ(sheet->format(), DiscFormat::hdDVD);
    // Moving on from DVD keeps the interlaced choice, although the project itself is progressive
    // and HD DVD offers a progressive picture.
    EXPECT_FALSE(sheet->picture().progressive);
    EXPECT_EQ(sheet->picture().standard, TVStandard::pal);
    // Picking progressive there, then 4K, turns it off.
    pick(picker(sheet.get(), "Picture"), QString::fromStdString(TVStandard(TVStandard::pal).picture(DiscFormat::hdDVD, true)));
    EXPECT_TRUE(sheet->picture().progressive);
    pick(picker(sheet.get(), "Disc type"), "4K Blu-ray");
    EXPECT_FALSE(sheet->picture().progressive);
}

TEST_F(ChangeDiscTypeSheetTest, ACopyThatCannotBeWrittenKeepsTheSheetOpen) {
    const fs::path parent = dir / "locked";
    fs::create_directories(parent);
    model->create("Copy", DiscFormat::dvd, TVStandard::pal, false, parent);
    ::chmod(parent.c_str(), 0555);
    // The superuser writes anywhere: the save that comes first is made to fail instead.
    const bool writable = fs::create_directory(parent / "probe");
    // True when the folder's read-only mode did not hold the probe back, as for the superuser. A
    // folder is then put where the project file was, so that saving to that path fails.
    if (writable) {
        fs::remove(parent / "probe");
        // The file has to go first: a folder cannot be created under a name that is taken by a
        // file.
        fs::remove(*model->projectFile());
        fs::create_directory(*model->projectFile());
    }
    auto sheet = open();
    QPushButton* copy = button(sheet.get(), "Make a Copy Instead");
    const auto stall = uitest::longestStall([&] { QTest::mouseClick(copy, Qt::LeftButton); });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    // The click only starts the copy. Its end, any remaining duplicate work and the events that
    // bring the result to the sheet are waited for in turn.
    ASSERT_TRUE(waitUntil([&] { return !sheet->copying(); }));
    model->disc().waitForDuplicates();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->window().showChangeType());
    // The sentence says why, in the theme's orange, and is told to assistive tools at once.
    QWidget* said = uitest::control(sheet.get(), QRegularExpression(".+"), Role::StatusBar);
    EXPECT_EQ(said->palette().color(QPalette::WindowText), ui::systemOrange);
    // The failed copy leaves the chosen type as it was, ready for another try.
    EXPECT_EQ(sheet->format(), DiscFormat::bluray);
    ::chmod(parent.c_str(), 0755);
    if (writable) {
        // Removes the folder put there above, so that the change in place can save its file again.
        fs::remove(*model->projectFile());
    }
    // The project can still be changed in place.
    QTest::mouseClick(button(sheet.get(), "Change This Project"), Qt::LeftButton);
    EXPECT_FALSE(model->window().showChangeType());
}

TEST_F(ChangeDiscTypeSheetTest, ACopyIsMadeWithoutHoldingTheWindowAndOpened) {
    const fs::path original = create("Copied");
    auto sheet = open();
    const auto stall = uitest::longestStall([&] {
        QTest::mouseClick(button(sheet.get(), "Make a Copy Instead"), Qt::LeftButton);
        // Inside a lambda ASSERT_TRUE leaves only the lambda, so the test goes on and the checks
        // below must stand by themselves.
        ASSERT_TRUE(waitUntil([&] { return !model->window().showChangeType(); }));
    });
    EXPECT_TRUE(uitest::turnsUnder(stall, std::chrono::milliseconds(200)));
    ASSERT_TRUE(model->projectFile());
    // The model has moved to the copy: another file with the new type, while the original stays on
    // disk.
    EXPECT_NE(*model->projectFile(), original);
    EXPECT_EQ(model->openProject()->format, DiscFormat::bluray);
    EXPECT_TRUE(fs::exists(original));
}

} // namespace
} // namespace tamber
