#include "ui/main/SelectionPane.h"

#include "editor/AppModel.h"
#include "ui/theme/Pane.h"
#include "ui/widgets/StoredField.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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

void InspectorPane::setPage(Selection::Kind kind, Page page, Turn turn) {
    pages_[kind] = {std::move(page), std::move(turn)};
    // A project already open when the pages are set has its kept inspectors made ahead too, not
    // only once the selection or the project first changes.
    askAhead();
    if (!shown_ || shown_->kind != kind) {
        drop(kind);
        return;
    }
    putAway(std::nullopt);
    drop(kind);
    rebuild();
}

void InspectorPane::whenMadeAhead(std::function<void()> then) {
    madeAhead_ = std::move(then);
    askAhead();
}

QString InspectorPane::heading() const { return InspectorLogic::heading(model_.selection()); }

void InspectorPane::refresh() {
    pane_->setTitle(heading());
    askAhead();
    // An entry being stored changes the project while the column moves on to the next subject.
    if (settling_) return;
    if (InspectorLogic::subject(model_.selection(), model_.openProject()) == shown_ &&
        (inspector_ || shownMade_ || !shown_))
        return;
    rebuild();
}

void InspectorPane::rebuild() {
    shownMade_.reset();
    putAway(InspectorLogic::subject(model_.selection(), model_.openProject()));
    // Storing a left entry changes the project: what to show is asked again.
    shown_ = InspectorLogic::subject(model_.selection(), model_.openProject());
    if (!shown_) return;
    const auto page = pages_.find(shown_->kind);
    if (page == pages_.end() || !page->second.make) return;
    if (QWidget* kept = takeKept(*shown_, page->second)) {
        inspector_ = kept;
        return;
    }
    QWidget* made = page->second.make(model_, *shown_);
    if (!made) return;
    // Measured at the column's width, never at a wider least width of its own: a wrapped row's
    // height is only right for the width it is laid out at.
    made->setMinimumWidth(1);
    if (overTwoTurns_) {
        shownMade_ = Made{*shown_, std::unique_ptr<QWidget>(made)};
        QTimer::singleShot(1, this, &InspectorPane::putShownInColumn);
        return;
    }
    putInColumn(made, page->second);
}

void InspectorPane::putInColumn(QWidget* made, const Kind& kind) {
    inspector_ = made;
    if (!kind.turn) {
        column_->insertWidget(0, made);
        return;
    }
    keep(*shown_, made);
}

void InspectorPane::putShownInColumn() {
    auto made = std::exchange(shownMade_, std::nullopt);
    // The selection has moved on meanwhile: its inspector is shown, and this one goes.
    if (made && made->subject == shown_ && !inspector_) {
        if (const auto page = pages_.find(made->subject.kind); page != pages_.end())
            putInColumn(made->page.release(), page->second);
    }
    askAhead();
}

void InspectorPane::keep(const InspectorLogic::Subject& subject, QWidget* page) {
    auto* holder = new QWidget;
    holder->setMinimumWidth(1);
    auto* fill = new QVBoxLayout(holder);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
    column_->insertWidget(0, holder);
    kept_[subject.kind] = {holder, page, subject};
}

std::optional<InspectorLogic::Subject> InspectorPane::aheadOf(Selection::Kind kind) const {
    const auto page = pages_.find(kind);
    if (page == pages_.end() || !page->second.turn || !page->second.make || kept_.contains(kind)) return std::nullopt;
    return InspectorLogic::first(kind, model_.openProject());
}

void InspectorPane::setMakingOverTwoTurns(bool overTwoTurns) { overTwoTurns_ = overTwoTurns; }

void InspectorPane::askAhead() {
    // The inspector shown goes in first; it asks again.
    if (aheadAsked_ || shownMade_) return;
    const bool toMake = std::any_of(pages_.begin(), pages_.end(), [&](const auto& page) { return aheadOf(page.first).has_value(); });
    if (!toMake && !aheadMade_ && !madeAhead_) return;
    aheadAsked_ = true;
    // A timer rather than a call posted for the next pass: posted calls run in the pass that
    // posted them, which would add the making to the turn that asked for it (the window's
    // opening, a selection).
    QTimer::singleShot(1, this, &InspectorPane::makeAhead);
}

void InspectorPane::makeAhead() {
    aheadAsked_ = false;
    if (shownMade_) return;
    if (auto made = std::exchange(aheadMade_, std::nullopt)) {
        keepAhead(std::move(*made));
        return askAhead();
    }
    for (const auto& [kind, page] : pages_) {
        const auto subject = aheadOf(kind);
        if (!subject) continue;
        std::unique_ptr<QWidget> made(page.make(model_, *subject));
        // Asked again when the project next changes, never at once; what waits goes on now.
        if (!made) break;
        aheadMade_ = Made{*subject, std::move(made)};
        return askAhead();
    }
    if (madeAhead_) std::exchange(madeAhead_, {})();
}

void InspectorPane::keepAhead(Made made) {
    // One made for a selection meanwhile is kept instead; one for an object gone is let go.
    if (aheadOf(made.subject.kind) != made.subject) return;
    QWidget* page = made.page.release();
    page->setMinimumWidth(1);
    keep(made.subject, page);
    QWidget* holder = kept_[made.subject.kind].holder;
    holder->hide();
    // Styled and laid out at the column's width now rather than when first shown, which is the
    // turn a person waits for.
    holder->ensurePolished();
    const QMargins margins = column_->contentsMargins();
    const int width = std::max(1, body_->width() - margins.left() - margins.right());
    holder->resize(width, std::max(1, holder->heightForWidth(width)));
    holder->layout()->activate();
}

void InspectorPane::putAway(const std::optional<InspectorLogic::Subject>& next) {
    if (!inspector_) return;
    QWidget* page = inspector_;
    inspector_ = nullptr;
    const auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const auto& k) { return k.second.page == page; });
    const bool isKept = kept != kept_.end();
    QWidget* outer = isKept ? kept->second.holder : page;
    // Hidden as the old inspector always was, so that the focus leaves a field in it the same way;
    // one kept for the next subject of its kind stays in sight unless the focus is in it.
    const bool staysInSight = isKept && next && next->kind == kept->first;
    if (!staysInSight || outer->isAncestorOf(QApplication::focusWidget())) outer->hide();
    // An entry left in a field is stored now, into what the field was showing: the inspector may
    // be turned to another object next. A turn of the event loop later would be too late.
    settling_ = true;
    QList<QPointer<StoredField>> fields;
    for (StoredField* field : page->findChildren<StoredField*>()) fields.push_back(field);
    for (const auto& field : fields)
        if (field) field->settle();
    settling_ = false;
    // The old inspector may be the one whose click changed the selection: it goes once its
    // event is over.
    if (!isKept) page->deleteLater();
}

QWidget* InspectorPane::takeKept(const InspectorLogic::Subject& subject, const Kind& kind) {
    const auto found = kept_.find(subject.kind);
    if (found == kept_.end()) return nullptr;
    Kept& kept = found->second;
    if (!(kept.subject == subject) && !(kind.turn && kind.turn(kept.page, model_, subject))) {
        drop(subject.kind);
        return nullptr;
    }
    kept.subject = subject;
    // An inspector whose object went away hid itself; it shows its new one.
    kept.page->show();
    kept.holder->show();
    return kept.page;
}

void InspectorPane::drop(Selection::Kind kind) {
    const auto found = kept_.find(kind);
    if (found == kept_.end()) return;
    found->second.holder->hide();
    found->second.holder->deleteLater();
    kept_.erase(found);
}

} // namespace tamber::ui
