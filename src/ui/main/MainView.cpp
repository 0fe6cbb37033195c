#include "ui/main/MainView.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "ui/lists/MediaPane.h"
#include "ui/lists/MenusPane.h"
#include "ui/main/ColumnFit.h"
#include "ui/main/EditorFocus.h"
#include "ui/main/InfoBar.h"
#include "ui/main/SelectionPages.h"
#include "ui/main/MainViewLogic.h"
#include "ui/main/SaveProjectButton.h"
#include "ui/main/SelectionPane.h"
#include "ui/main/SheetHost.h"
#include "ui/main/SplitHandle.h"
#include "ui/main/Toolbar.h"
#include "ui/timeline/TimelinePane.h"
#include "ui/viewer/ViewerPane.h"
#include "ui/widgets/EditorSettings.h"
#include "ui/widgets/FileDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace tamber::ui {

namespace {

using namespace MainViewLogic;

constexpr int dividerWidth = 1;

// Runs `run` on a later turn, once the window's pending drawing and input are done: a timer of
// no interval fires only when nothing else waits, and never on the turn that started it.
void afterIdle(QObject* owner, std::function<void()> run) {
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, run = std::move(run)] {
        timer->deleteLater();
        run();
    });
    timer->start();
}

// How long the opening view waits, at most, for the display to answer the window's resize.
constexpr int resizeAnswerWait = 150;

// Runs `run` once, on the turn after the display has next answered the window `view` is put in
// (resized or exposed it), or after `fallbackMs` when no answer comes.
class AfterAnswer : public QObject {
public:
    AfterAnswer(QWidget* view, std::function<void()> run, int fallbackMs) : QObject(view), run_(std::move(run)) {
        view->installEventFilter(this);
        QTimer::singleShot(fallbackMs, this, [this] { fire(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            if (event->type() == QEvent::ParentChange) watch(static_cast<QWidget*>(watched)->window());
            return false;
        }
        // Only the display's own events: the program's resize of the window comes at once.
        const bool answer = event->type() == QEvent::Resize || event->type() == QEvent::Expose;
        if (answer && event->spontaneous()) afterIdle(this, [this] { fire(); });
        return false;
    }

private:
    void watch(QWidget* window) {
        if (window == parent() || window == window_) return;
        window_ = window;
        window->installEventFilter(this);
        if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
    }

    void fire() {
        if (!run_) return;
        auto run = std::move(run_);
        run_ = nullptr;
        deleteLater();
        run();
    }

    std::function<void()> run_;
    QWidget* window_ = nullptr;
};

} // namespace

MainView::MainView(AppModel& model, BuildController& builder, std::function<void()> openPreview, QWidget* parent,
                   Opening opening)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("mainView"));
    setMinimumSize(MainViewLogic::minimumWidth, MainViewLogic::minimumHeight);
    setAcceptDrops(true);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    toolbar_ = new Toolbar(model_, std::move(openPreview), this);
    stack->addWidget(toolbar_);
    watch(toolbar_, InfoArea::toolbar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(sideInset, rowGap, sideInset, bottomInset);
    body->setSpacing(rowGap);
    stack->addLayout(body, 1);

    columns_ = new QWidget(this);
    columns_->setObjectName(QStringLiteral("columns"));
    columns_->installEventFilter(this);
    body->addWidget(columns_, 1);

    left_ = new QWidget(columns_);
    auto* leftStack = new QVBoxLayout(left_);
    leftStack->setContentsMargins(0, 0, 0, 0);
    leftStack->setSpacing(saveGap);
    save_ = new SaveProjectButton(model_, left_);
    leftStack->addWidget(save_, 0, Qt::AlignHCenter);
    lists_ = new QSplitter(Qt::Vertical, left_);
    lists_->setChildrenCollapsible(false);
    lists_->setHandleWidth(6);
    leftStack->addWidget(lists_, 1);
    setMediaPane(new MediaPane(model_));
    setMenusPane(new MenusPane(model_));

    handle_ = new SplitHandle(columns_);
    connect(handle_, &SplitHandle::changed, this, &MainView::handleMoved);
    connect(handle_, &SplitHandle::ended, this, [this] { dragStart_.reset(); });
    connect(handle_, &SplitHandle::doubleClicked, this, [this] {
        EditorSettings::setTimelineHeight(0);
        layoutColumns();
    });
    setViewer(new ViewerPane(model_));
    setTimeline(new TimelinePane(model_));

    inspector_ = new InspectorPane(model_, columns_);
    watch(inspector_, InfoArea::inspector);

    infoBar_ = new InfoBar(model_, {}, this);
    body->addWidget(infoBar_);

    sheets_ = new SheetHost(model_, builder, this);
    connect(this, &MainView::filesDropped, this,
            [this](const std::vector<std::filesystem::path>& files) { model_.media().importFiles(files); });
    // Names and Photoshop files change the side columns' widths.
    connect(&model_, &AppModel::projectChanged, this, &MainView::layoutColumns);
    if (opening == Opening::overTurns) openOverTurns();
    else setInspectorPages();
}

void MainView::setInspectorPages() {
    for (Selection::Kind kind : {Selection::Kind::elements, Selection::Kind::photoshop, Selection::Kind::none})
        inspector_->setPage(kind, selectionPage);
    // The inspectors of what is selected most often are kept and turned to the next item.
    for (Selection::Kind kind : {Selection::Kind::media, Selection::Kind::menu, Selection::Kind::playlist})
        inspector_->setPage(kind, selectionPage, showInPage);
}

void MainView::openOverTurns() {
    // Hidden by hand, a widget put in a window on screen waits to be shown.
    hide();
    // The viewer's player starts last, once the inspectors are made ahead: started on any of
    // the opening's turns it would hold that turn past what a person notices.
    QPointer<ViewerPane> viewer = qobject_cast<ViewerPane*>(viewer_);
    if (viewer) viewer->holdPlayerAhead(true);
    // The window takes the editor's size as the view is put in it, and the display answers a
    // moment later with a repaint of the whole window. Shown before that answer, the view's show,
    // its first paint and the repaint would all fall on one turn: it is shown on the turn after.
    const auto showView = [this, viewer] {
        show();
        // The keys start where the disc does: in the media list, or on Import Media while the
        // list is empty (and hidden behind its hint). Asked once the view has been laid out.
        QTimer::singleShot(0, this, [this] { EditorFocus::toStart(this); });
        afterIdle(this, [this, viewer] {
            // The selection's inspector is made on this turn and shown on the next.
            inspector_->setMakingOverTwoTurns(true);
            setInspectorPages();
            inspector_->setMakingOverTwoTurns(false);
            inspector_->whenMadeAhead([viewer] {
                if (viewer) viewer->holdPlayerAhead(false);
            });
        });
    };
    new AfterAnswer(this, showView, resizeAnswerWait);
}

void MainView::setMediaPane(QWidget* pane) {
    pane->setMinimumHeight(mediaMinimum);
    putInLists(0, pane);
    media_ = place(media_, pane, InfoArea::media);
}

void MainView::setMenusPane(QWidget* pane) {
    pane->setMinimumHeight(menusMinimum);
    putInLists(1, pane);
    menus_ = place(menus_, pane, InfoArea::menus);
}

void MainView::putInLists(int index, QWidget* pane) {
    if (index < lists_->count()) lists_->replaceWidget(index, pane);
    else lists_->insertWidget(index, pane);
    // The media list takes the larger share of the column.
    lists_->setStretchFactor(index, index == 0 ? 3 : 2);
}

void MainView::setViewer(QWidget* pane) {
    viewer_ = place(viewer_, pane, InfoArea::viewer);
    viewer_->setParent(columns_);
    viewer_->show();
    layoutColumns();
}

void MainView::setTimeline(QWidget* pane) {
    timeline_ = place(timeline_, pane, InfoArea::timeline);
    timeline_->setParent(columns_);
    timeline_->show();
    layoutColumns();
}

QWidget* MainView::place(QWidget* old, QWidget* pane, InfoArea area) {
    if (old) {
        regions_.erase(old);
        old->hide();
        old->deleteLater();
    }
    watch(pane, area);
    return pane;
}

void MainView::watch(QWidget* region, InfoArea area) {
    regions_[region] = area;
    region->installEventFilter(this);
}

bool MainView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == columns_ && event->type() == QEvent::Resize) layoutColumns();
    // A track shown in place of the hint, or tools that take another line, may need more height.
    if (watched == timeline_ && event->type() == QEvent::LayoutRequest && timelineLeast(timeline_->width()) != timelineLeast_)
        layoutColumns();
    if (event->type() == QEvent::Enter) {
        // Entering a region tells the model once; leaving it changes nothing.
        const auto region = regions_.find(watched);
        WindowState& state = model_.window();
        if (region != regions_.end() && state.infoArea() != region->second) state.setInfoArea(region->second);
    }
    return QWidget::eventFilter(watched, event);
}

void MainView::layoutColumns() {
    if (!columns_ || !inspector_ || !viewer_ || !timeline_) return;
    const double W = columns_->width(), H = columns_->height();
    const auto& project = model_.openProject();
    const int L = int(leftWidth(W, ColumnFit::mediaDetails(project), ColumnFit::media(project)));
    const int I = int(inspectorWidth(W, ColumnFit::inspector(project)));
    const int centreX = L + dividerWidth;
    const int centreW = std::max(int(W) - L - I - 2 * dividerWidth, 0);
    timelineLeast_ = timelineLeast(centreW);
    const int T = int(timelineHeight(H, EditorSettings::timelineHeight(), timelineLeast_));
    const int viewerH = std::max(int(H) - T - handleHeight, 0);

    left_->setGeometry(0, 0, L, int(H));
    save_->setFixedWidth(int(std::lround(0.8 * L)));
    viewer_->setGeometry(centreX, 0, centreW, viewerH);
    handle_->setGeometry(centreX, viewerH, centreW, handleHeight);
    timeline_->setGeometry(centreX, viewerH + handleHeight, centreW, T);
    inspector_->setGeometry(int(W) - I, 0, I, int(H));
}

int MainView::timelineLeast(int width) const {
    const auto* pane = qobject_cast<const TimelinePane*>(timeline_);
    return pane ? pane->leastHeight(width) : 0;
}

void MainView::handleMoved(double dy) {
    const double H = columns_->height();
    if (!dragStart_) dragStart_ = timelineHeight(H, EditorSettings::timelineHeight(), timelineLeast_);
    EditorSettings::setTimelineHeight(draggedHeight(H, *dragStart_, dy, timelineLeast_));
    layoutColumns();
}

void MainView::dragEnterEvent(QDragEnterEvent* event) {
    if (offersFiles(event->mimeData())) event->acceptProposedAction();
}

void MainView::dragMoveEvent(QDragMoveEvent* event) {
    if (offersFiles(event->mimeData())) event->acceptProposedAction();
}

void MainView::dropEvent(QDropEvent* event) {
    if (!offersFiles(event->mimeData())) return;
    event->acceptProposedAction();
    emit filesDropped(droppedFiles(event->mimeData()->urls()));
}

} // namespace tamber::ui
