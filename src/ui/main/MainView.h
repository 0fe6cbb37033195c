#pragma once
// The editor window's content while a project is open: the toolbar strip on top; three columns
// (SAVE PROJECT over the media and menus lists | the viewer over the split handle over the
// timeline | the inspector); the info bar along the bottom. It sizes the side columns from their
// texts (ColumnFit) and the timeline from the stored height the split handle drags, tells the
// model which region the pointer entered, presents the five sheets their flags ask for, and hands
// files dropped anywhere on it to the import. It never edits the project itself.
//
// The set… functions put another widget in a pane's place (tests), and the inspector takes one
// page per kind of selection (InspectorPane::setPage).
//
// Opened in a window already on screen, a view of a large project is built over three turns of
// the event loop: built hidden on the first, shown, laid out and first drawn on the second, the
// inspector's page made on the third; each is a good part of what one turn may take.
#include "editor/InfoArea.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QSplitter;

namespace tamber {
class AppModel;
class BuildController;
}

namespace tamber::ui {

class InfoBar;
class InspectorPane;
class SaveProjectButton;
class SheetHost;
class SplitHandle;
class Toolbar;

class MainView : public QWidget {
    Q_OBJECT
public:
    enum class Opening {
        atOnce,     // whole when made
        overTurns,  // made hidden; shows itself, puts the keys at the start, then makes the inspector's page
    };

    // `openPreview` brings up the preview window (Preview Disc).
    MainView(AppModel& model, BuildController& builder, std::function<void()> openPreview, QWidget* parent = nullptr,
             Opening opening = Opening::atOnce);

    // The pane slots: each takes the widget (the view owns it) and deletes the one it replaces.
    void setMediaPane(QWidget* pane);
    void setMenusPane(QWidget* pane);
    void setViewer(QWidget* pane);
    void setTimeline(QWidget* pane);

    QWidget* mediaPane() const { return media_; }
    QWidget* viewer() const { return viewer_; }
    QWidget* timeline() const { return timeline_; }
    InspectorPane* inspector() const { return inspector_; }
    Toolbar* toolbar() const { return toolbar_; }
    InfoBar* infoBar() const { return infoBar_; }
    SplitHandle* splitHandle() const { return handle_; }
    SaveProjectButton* saveButton() const { return save_; }
    SheetHost* sheets() const { return sheets_; }
    QWidget* columnsRow() const { return columns_; }
    QWidget* leftColumn() const { return left_; }

signals:
    // Files dropped on the window, local ones only, in name order; the view hands them to the
    // import. Possibly none.
    void filesDropped(const std::vector<std::filesystem::path>& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setInspectorPages();
    // Shows the view and puts the keys at its start on a later turn, then the inspector's page on
    // the turn after.
    void openOverTurns();
    void putInLists(int index, QWidget* pane);
    QWidget* place(QWidget* old, QWidget* pane, InfoArea area);
    void watch(QWidget* region, InfoArea area);
    void layoutColumns();
    // What the timeline's tools and track need to show whole when it is `width` wide.
    int timelineLeast(int width) const;
    void handleMoved(double dy);

    AppModel& model_;
    Toolbar* toolbar_ = nullptr;
    QWidget* columns_ = nullptr;
    QWidget* left_ = nullptr;
    SaveProjectButton* save_ = nullptr;
    QSplitter* lists_ = nullptr;
    QWidget* media_ = nullptr;
    QWidget* menus_ = nullptr;
    QWidget* viewer_ = nullptr;
    SplitHandle* handle_ = nullptr;
    QWidget* timeline_ = nullptr;
    InspectorPane* inspector_ = nullptr;
    InfoBar* infoBar_ = nullptr;
    SheetHost* sheets_ = nullptr;
    std::map<QObject*, InfoArea> regions_;
    std::optional<double> dragStart_;  // the timeline height when the drag in progress began
    int timelineLeast_ = 0;            // the least height the timeline's content needed at the last layout
};

} // namespace tamber::ui
