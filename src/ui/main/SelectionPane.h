#pragma once
// The inspector column: a titled panel whose heading says what kind of thing is selected, over a
// scrolling body that shows the one inspector for the selection. Each kind of selection has its
// page, a function that makes its inspector from the model and what the selection names; the
// page is made again only when the selection names another object, since an inspector follows
// the project's changes itself. A selection whose object is gone leaves the body empty.
//
// Making an inspector is most of what a selection costs the window, so a kind whose page can be
// turned to another object keeps its inspector, hidden while another kind is shown, and turns it
// to the next object of its kind. Such an inspector is made ahead, hidden, once the project has an
// object of the kind: made on one turn of its own and put in the column on the next, since each
// half alone holds the GUI thread about as long as a selection does. Before an inspector is
// hidden, let go or turned, an entry left in one of its fields is stored into the object it was
// typed for.
#include "ui/main/SelectionPaneLogic.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class Pane;

class InspectorPane : public QWidget {
    Q_OBJECT
public:
    // Makes the inspector for a subject; none leaves the body empty.
    using Page = std::function<QWidget*(AppModel& model, const InspectorLogic::Subject& subject)>;
    // Turns an inspector of the kind to another subject; false when it cannot, and one is made.
    using Turn = std::function<bool(QWidget* page, AppModel& model, const InspectorLogic::Subject& subject)>;

    explicit InspectorPane(AppModel& model, QWidget* parent = nullptr);

    // The inspector for one kind of selection; replaces the one shown when it is of that kind.
    // With `turn`, the kind's inspector is kept for the next subject of the kind.
    void setPage(Selection::Kind kind, Page page, Turn turn = {});

    // Runs `then` on a turn of its own once every kept inspector the project has objects for is
    // made ahead, so that other work done ahead (the viewer's player) waits behind them rather
    // than sharing their turns.
    void whenMadeAhead(std::function<void()> then);

    // While set, an inspector made for the selection is made on one turn and put in the column
    // on the next, as a window opening gives each of its pieces a turn of its own.
    void setMakingOverTwoTurns(bool overTwoTurns);

    QString heading() const;
    // The inspector shown now, or none.
    QWidget* inspector() const { return inspector_; }

private:
    struct Kind {
        Page make;
        Turn turn;
    };
    // A kept inspector, in a holder of its own: hiding the holder keeps it out of sight, whatever
    // the inspector does with its own visibility as the project changes.
    struct Kept {
        QWidget* holder = nullptr;
        QWidget* page = nullptr;
        InspectorLogic::Subject subject;
    };

    void refresh();
    void rebuild();
    // Shows an inspector made for the selection, kept when its kind is.
    void putInColumn(QWidget* made, const Kind& kind);
    // Puts the inspector made for the selection on the last turn in the column, unless the
    // selection has moved on.
    void putShownInColumn();
    // Stores the shown inspector's left entries, then hides it (kept) or lets it go.
    void putAway(const std::optional<InspectorLogic::Subject>& next);
    // The kept inspector for the subject, turned to it; none when there is none that can be.
    QWidget* takeKept(const InspectorLogic::Subject& subject, const Kind& kind);
    void drop(Selection::Kind kind);
    // Puts a new inspector of a kept kind in the column, in its holder.
    void keep(const InspectorLogic::Subject& subject, QWidget* page);
    // An inspector made on one turn, put in the column on a later one.
    struct Made {
        InspectorLogic::Subject subject;
        std::unique_ptr<QWidget> page;
    };
    // One step of the work ahead: puts the inspector made on the last turn in the column, or makes
    // one kept kind's inspector that is not made yet; again on a later turn while more is to be done.
    void makeAhead();
    // Keeps an inspector made ahead, hidden, styled and laid out at the column's width.
    void keepAhead(Made made);
    // Asks for makeAhead on a later turn while there is work ahead.
    void askAhead();
    // The subject to make a kind's inspector ahead for; none when it is not kept or made already.
    std::optional<InspectorLogic::Subject> aheadOf(Selection::Kind kind) const;
    bool aheadAsked_ = false;
    bool overTwoTurns_ = false;
    std::optional<Made> shownMade_;  // made for the selection on the last turn, shown on the next
    std::optional<Made> aheadMade_;  // made on the last step, put in the column on the next
    std::function<void()> madeAhead_;

    AppModel& model_;
    Pane* pane_;
    QWidget* body_;
    QVBoxLayout* column_;
    QWidget* inspector_ = nullptr;
    std::optional<InspectorLogic::Subject> shown_;
    std::map<Selection::Kind, Kind> pages_;
    std::map<Selection::Kind, Kept> kept_;
    bool settling_ = false;
};

} // namespace tamber::ui
