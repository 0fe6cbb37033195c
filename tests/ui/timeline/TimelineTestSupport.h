#pragma once
// What the timeline's tests share: a project of one 60-second video (or a slideshow, or
// playlists), the real TimelinePane in a window named like the editor's, the track made 900 px
// wide, and pointer events sent with the button held as a real drag sends them.
#include "editor/AppModel.h"
#include "editor/AppModelDetail.h"
#include "editor/MediaCommands.h"
#include "editor/MenuEdits.h"
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Controls.h"
#include "ui/bench/Fixtures.h"
#include "ui/bench/Probes.h"
#include "ui/bench/ScriptedPrompter.h"
#include "ui/bench/StallWatch.h"
#include "ui/timeline/TimelinePane.h"
#include "ui/timeline/TimelineTrack.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace tamber::uitest {

inline MediaItem video(const std::string& name, const std::string& path, double seconds) {
    MediaItem item;
    item.name = name;
    item.path = path;
    item.info.duration = seconds;
    item.info.width = 720;
    item.info.height = 576;
    item.info.fps = 25;
    return item;
}

inline Slide slide(const std::filesystem::path& picture) {
    Slide s;
    s.path = picture.string();
    return s;
}

class TimelineTest : public EditorTest {
protected:
    // A project holding the items; the first is selected.
    void makeProject(std::vector<MediaItem> items) {
        create("Timeline");
        model->edit("Test Edit", [&](Project& p) { p.media = items; });
        if (!items.empty()) model->setSelection(Selection::media(items.front().id));
    }
    // A 60 s video whose file does not exist, with chapters "Intro" at 10 s and "Bridge" at 20 s.
    MediaItem sixtySeconds() {
        MediaItem item = video("Walk", (dir / "walk.mp4").string(), 60);
        item.chapters = {Chapter{UUID::random(), 10, "Intro"}, Chapter{UUID::random(), 20, "Bridge"}};
        return item;
    }
    void showPane(int trackWidth = 900, int height = 170) {
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("mainTimelineTest"));
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        pane = new ui::TimelinePane(*model, window.get());
        column->addWidget(pane);
        window->resize(trackWidth + 40, height);
        showWindow(window.get());
        QCoreApplication::processEvents();
        if (track() && track()->width() != trackWidth) {
            window->resize(window->width() + trackWidth - track()->width(), height);
            QCoreApplication::processEvents();
        }
        // As after a click on the track: no field has the keyboard.
        if (track()) track()->setFocus();
        else window->setFocus();
    }
    // The track, as assistive tools find it: the group named after the video it shows.
    ui::TimelineTrack* track() const {
        if (!pane) return nullptr;
        const auto found = controlsNamed(pane, QRegularExpression("^Timeline of "), QAccessible::Grouping);
        return found.empty() ? nullptr : qobject_cast<ui::TimelineTrack*>(found.front());
    }
    // A button of the tool row, by the name it is heard by.
    QPushButton* tool(const QString& name) const { return control<QPushButton>(pane, name, QAccessible::Button); }
    QLineEdit* minutesField() const {
        return control<QLineEdit>(pane, "Minutes between chapters", QAccessible::EditableText);
    }
    QCheckBox* scenesBox() const { return control<QCheckBox>(pane, "at scene changes", QAccessible::CheckBox); }
    const MediaItem& stored(size_t i = 0) const { return model->openProject()->media[i]; }
    size_t steps() const { return AppModelDetail::history(*model).size(); }
    double laneY() const { return track()->laneRect().center().y(); }
    double markY() const { return track()->stripTop() + 9; }

    static void send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    static void press(QWidget* w, QPointF at) { send(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
    static void move(QWidget* w, QPointF at) { send(w, QEvent::MouseMove, at, Qt::LeftButton); }
    static void release(QWidget* w, QPointF at) { send(w, QEvent::MouseButtonRelease, at, Qt::NoButton); }
    // A double-click as the window system delivers it: press, release, double-click, release.
    static void doubleClick(QWidget* w, QPointF at) {
        press(w, at);
        release(w, at);
        send(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        release(w, at);
    }
    // A drag in small steps, as a hand makes it.
    static void drag(QWidget* w, QPointF from, QPointF to, int stepsCount = 8) {
        press(w, from);
        for (int i = 1; i <= stepsCount; ++i) move(w, from + (to - from) * (double(i) / stepsCount));
        release(w, to);
    }

    std::unique_ptr<QWidget> window;
    ui::TimelinePane* pane = nullptr;
};

} // namespace tamber::uitest
