/*
 * Checks which key presses reach the handlers that BareKeys::attach ties to a view, and which stay
 * with the focused control or another window. Each test builds a fresh Scene, sends key events to
 * its window or to a child, and reads how often the handler ran. The handler's answer is settable,
 * so a test can also see what becomes of a key that was refused.
 */
#include "ui/widgets/BareKeys.h"

#include "ui/bench/Probes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tamber::ui {
namespace {

// A window named like the editor's, a table with "i" attached to one of its views, and a field.
struct Scene {
    Scene() {
        window.setObjectName(QStringLiteral("mainScene"));
        auto* column = new QVBoxLayout(&window);
        view = new QWidget(&window);
        view->setMinimumSize(100, 40);
        field = new QLineEdit(&window);
        column->addWidget(view);
        column->addWidget(field);
        // The handler holds a pointer to this Scene, so the Scene has to stay where it was built.
        // What it returns tells BareKeys whether the key was used.
        BareKeys::attach(view, {{QStringLiteral("i"), [this] {
                                     ++calls;
                                     return answer;
                                 }}});
        uitest::showWindow(&window);
        // Focus goes to the window itself, or the line edit could take it and swallow the letters.
        window.setFocus();
    }
    QWidget window;
    QWidget* view;
    QLineEdit* field;
    int calls = 0;
    bool answer = true;
};

// Shift still counts as plain: "I" finds the entry for "i". Ctrl, Alt and Meta keep the press from
// the table.
TEST(BareKeys, OnlyPlainPressesInTheMainWindowReachTheTable) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        int calls;
    } cases[] = {
        {"i", Qt::NoModifier, false, 1},
        {"Shift+I", Qt::ShiftModifier, false, 1},
        {"Ctrl+I", Qt::ControlModifier, false, 0},
        {"Alt+I", Qt::AltModifier, false, 0},
        {"Meta+I", Qt::MetaModifier, false, 0},
        {"auto-repeated i", Qt::NoModifier, true, 0},
    };
    for (const Case& c : cases) {
        Scene scene;
        const QString text = c.modifiers & Qt::ShiftModifier ? QStringLiteral("I") : QStringLiteral("i");
        QTest::sendKeyEvent(QTest::Press, &scene.window, Qt::Key_I, text, c.modifiers);
        // The normal press above has already run the handler, so the count is cleared and only the
        // repeat is measured.
        if (c.autoRepeat) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_I, c.modifiers, text, true);
            scene.calls = 0;
            QCoreApplication::sendEvent(&scene.window, &repeat);
        }
        EXPECT_EQ(scene.calls, c.calls) << c.name;
    }
}

TEST(BareKeys, TypingInAFieldGetsTheLetter) {
    Scene scene;
    scene.field->setFocus();
    QTest::keyClick(scene.field, Qt::Key_I, Qt::NoModifier);
    EXPECT_EQ(scene.calls, 0);
    EXPECT_EQ(scene.field->text(), "i");
}

TEST(BareKeys, AFocusedControlKeepsTheSpaceBar) {
    Scene scene;
    int spaces = 0;
    BareKeys::attach(scene.view, {{QStringLiteral(" "), [&] {
                                       ++spaces;
                                       return true;
                                   }}});
    auto* box = new QCheckBox(QStringLiteral("Ken Burns pan and zoom"), &scene.window);
    box->show();
    box->setFocus();
    // Space toggles a focused check box, so the box must change and the view's handler must not
    // run.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(spaces, 0);
    // Elsewhere in the window Space is the view's.
    scene.window.setFocus();
    QTest::keyClick(&scene.window, Qt::Key_Space);
    EXPECT_EQ(spaces, 1);
}

// The second window has another object name, so its "i" must not reach the view in the main one.
TEST(BareKeys, OtherWindowsKeepTheirKeys) {
    Scene scene;
    QWidget preview;
    preview.setObjectName(QStringLiteral("preview"));
    preview.setWindowTitle(QStringLiteral("Preview Disc"));
    uitest::showWindow(&preview);
    QTest::keyClick(&preview, Qt::Key_I);
    EXPECT_EQ(scene.calls, 0);
}

TEST(BareKeys, AHandlerAnsweringFalseLetsTheKeyThrough) {
    Scene scene;
    scene.answer = false;
    // Built by hand because the event must be looked at after delivery: the handler ran once, yet
    // the event ends up unaccepted and others may use it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    QCoreApplication::sendEvent(&scene.window, &press);
    EXPECT_EQ(scene.calls, 1);
    EXPECT_FALSE(press.isAccepted());
}

// Hiding the view is enough to silence its keys, and showing it brings them back without a second
// attach.
TEST(BareKeys, TheKeysLeaveWithTheViewAndComeBackWithIt) {
    Scene scene;
    scene.view->hide();
    QTest::keyClick(&scene.window, Qt::Key_I);
    EXPECT_EQ(scene.calls, 0);
    scene.view->show();
    QTest::keyClick(&scene.window, Qt::Key_I);
    EXPECT_EQ(scene.calls, 1);
}

} // namespace
} // namespace tamber::ui
