#pragma once
// A menu in the viewer: the menu canvas at the design's shape, with its music's level meter
// beside it. Read-only (the first menu while nothing is selected) a click anywhere selects the
// menu; editable, the viewer's toggles switch the canvas's overlays and the add bar sits under it.
// moc cannot read the C++20 concepts the records use.
#ifndef Q_MOC_RUN
#include "model/Project.h"
#endif
#include "ui/canvas/MenuCanvas.h"

#include <QWidget>

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class MeterFor;
class WithMeters;

class MenuView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* readOnlyHelp = "Click to edit this menu";
    // Seconds since 1 January 2001 (the reference date menus loop against).
    static double referenceSeconds();

    MenuView(AppModel& model, const DiscMenu& menu, MenuCanvas::Options options, QWidget* parent = nullptr);

    // Follows an edit of the menu.
    void update(const DiscMenu& menu);
    MeterFor* meter() const { return meter_; }
    // Pictures drawn and shown so far.
    int drawn() const;

private:
    AppModel& model_;
    UUID id_;
    bool readOnly_;
    MenuCanvas* canvas_;
    MeterFor* meter_;
    WithMeters* frame_;
};

} // namespace tamber::ui
