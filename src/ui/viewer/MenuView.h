#pragma once
// A menu in the viewer as the disc shows it: its picture drawn off the main thread (redrawn when
// the menu or the project's design changes, the old picture kept until the new one is ready), at
// the design's shape, with its music's level meter beside it. Read-only, a click anywhere
// selects the menu; editable, the add bar sits under it.
// moc cannot read the C++20 concepts the records use.
#ifndef Q_MOC_RUN
#include "model/Project.h"
#endif

#include <QImage>
#include <QWidget>

#include <optional>

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class MeterFor;
class WithMeters;

// The picture itself: stretched over the widget.
class MenuPicture : public QWidget {
    Q_OBJECT
public:
    explicit MenuPicture(QWidget* parent = nullptr) : QWidget(parent) {}
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

class MenuView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* readOnlyHelp = "Click to edit this menu";
    // Seconds since 1 January 2001 (the reference date menus loop against).
    static double referenceSeconds();

    MenuView(AppModel& model, const DiscMenu& menu, bool readOnly, QWidget* parent = nullptr);

    // Follows an edit of the menu (a new picture is drawn when anything changed).
    void update(const DiscMenu& menu);
    MenuPicture* picture() const { return picture_; }
    MeterFor* meter() const { return meter_; }
    // Pictures drawn and shown so far.
    int drawn() const { return drawn_; }

private:
    void redraw(const DiscMenu& menu);

    AppModel& model_;
    UUID id_;
    bool readOnly_;
    MenuPicture* picture_;
    MeterFor* meter_;
    WithMeters* frame_;
    std::uint64_t request_ = 0;
    int drawn_ = 0;
    // What the picture asked for last shows: the menu and the design it was drawn at.
    std::optional<DiscMenu> drawnFor_;
    Size drawnDesign_;
};

} // namespace tamber::ui
