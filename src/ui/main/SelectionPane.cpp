#include "ui/main/SelectionPane.h"

#include "editor/AppModel.h"
#include "ui/theme/Pane.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tamber::ui {

InspectorPane::InspectorPane(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("inspector"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The inspector's own controls take the focus, not the area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    body_->setAutoFillBackground(false);
    // The body is exactly as wide as the column: a row that wants more wraps or shortens its text,
    // since nothing past the column's edge could be reached without a sideways scroll.
    body_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(10, 10, 10, 10);
    column_->setSpacing(7);
    column_->addStretch(1);
    scroll->setWidget(body_);

    pane_ = new Pane(InspectorLogic::heading(model_.selection()), scroll, nullptr, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(pane_);

    connect(&model_, &AppModel::selectionChanged, this, &InspectorPane::refresh);
    connect(&model_, &AppModel::projectChanged, this, &InspectorPane::refresh);
    refresh();
}

void InspectorPane::setPage(Selection::Kind kind, Page page) {
    pages_[kind] = std::move(page);
    if (shown_ && shown_->kind == kind) rebuild();
}

QString InspectorPane::heading() const { return InspectorLogic::heading(model_.selection()); }

void InspectorPane::refresh() {
    pane_->setTitle(heading());
    if (InspectorLogic::subject(model_.selection(), model_.openProject()) == shown_ && (inspector_ || !shown_))
        return;
    rebuild();
}

void InspectorPane::rebuild() {
    shown_ = InspectorLogic::subject(model_.selection(), model_.openProject());
    // The old inspector may be the one whose click changed the selection: it goes once its
    // event is over.
    if (inspector_) {
        inspector_->hide();
        inspector_->deleteLater();
    }
    inspector_ = nullptr;
    if (!shown_) return;
    const auto page = pages_.find(shown_->kind);
    if (page == pages_.end() || !page->second) return;
    inspector_ = page->second(model_, *shown_);
    if (!inspector_) return;
    // Measured at the column's width, never at a wider least width of its own: a wrapped row's
    // height is only right for the width it is laid out at.
    inspector_->setMinimumWidth(1);
    column_->insertWidget(0, inspector_);
}

} // namespace tamber::ui
