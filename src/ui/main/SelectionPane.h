#pragma once
// The inspector column: a titled panel whose heading says what kind of thing is selected, over a
// scrolling body that shows the one inspector for the selection. Each kind of selection has its
// page, a function that makes its inspector from the model and what the selection names; the
// page is made again only when the selection names another object, since an inspector follows
// the project's changes itself. A selection whose object is gone leaves the body empty.
#include "ui/main/SelectionPaneLogic.h"

#include <QWidget>

#include <functional>
#include <map>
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

    explicit InspectorPane(AppModel& model, QWidget* parent = nullptr);

    // The inspector for one kind of selection; replaces the one shown when it is of that kind.
    void setPage(Selection::Kind kind, Page page);

    QString heading() const;
    // The inspector shown now, or none.
    QWidget* inspector() const { return inspector_; }

private:
    void refresh();
    void rebuild();

    AppModel& model_;
    Pane* pane_;
    QWidget* body_;
    QVBoxLayout* column_;
    QWidget* inspector_ = nullptr;
    std::optional<InspectorLogic::Subject> shown_;
    std::map<Selection::Kind, Page> pages_;
};

} // namespace tamber::ui
