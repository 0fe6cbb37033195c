/*
 * Shows a symbol and a sentence in a matching colour for one media item, both taken from the
 * verdict on its file. A change of project or plan runs refresh, which asks for the file's facts
 * when the path is new and draws nothing until they have come. The reply runs refresh again, so
 * the drawing is done in one place.
 */
#include "ui/details/QualityNote.h"
#include "ui/details/DetailsParts.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "editor/PlanKeeper.h"
#include "ui/details/MediaDetailsLogic.h"
#include "ui/details/MediaDetailsParts.h"
#include "ui/theme/Colors.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Icons.h"

#include <QHBoxLayout>

namespace tamber::ui {

QualityNote::QualityNote(AppModel& model, UUID media, QWidget* parent)
    : QWidget(parent), model_(model), media_(media) {
    auto* row = new FlowRow(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    symbol_ = new QLabel(this);
    symbol_->setFixedSize(14, 14);
    row->addWidget(symbol_, 0, Qt::AlignTop);
    text_ = Details::note(QString(), secondaryText, this);
    row->addWidget(text_, 1);
    connect(&model_, &AppModel::projectChanged, this, &QualityNote::refresh);
    connect(&model_.plan(), &PlanKeeper::planChanged, this, &QualityNote::refresh);
    refresh();
}

void QualityNote::showMedia(UUID media) {
    if (media == media_) return;
    media_ = media;
    // Clearing started_ makes refresh gather afresh even if the new item has the same path as the
    // old one.
    started_ = false;
    refresh();
}

QString QualityNote::sentence() const { return text_->text(); }

void QualityNote::refresh() {
    const auto& project = model_.openProject();
    const MediaItem* item = project ? project->mediaItem(media_) : nullptr;
    if (!item) {
        hide();
        return;
    }
    if (!started_ || item->path != path_) {
        // A new file: hidden until its facts are in.
        started_ = true;
        path_ = item->path;
        checked_ = false;
        // Each gathering remembers its own number. If the path changes from A to B while A is
        // still being read, run_ goes from 1 to 2, and A's late answer, holding 1, returns without
        // touching checked_.
        const unsigned run = ++run_;
        MediaLookups::gatherFacts(model_.pools(), mailbox_.poster(), path_, [this, run] {
            if (run != run_) return;
            checked_ = true;
            refresh();
            emit shown();
        });
    }
    DetailsParts::showWhilePresent(this, checked_);
    if (!checked_) return;
    const auto plan = model_.plan().plan();
    const MediaLookups::Verdict v = MediaLookups::verdict(*item, *project, plan.get());
    const MediaDetailsLogic::Quality note = MediaDetailsLogic::qualityNote(
        {v.video, v.audio, QString::fromStdString(v.reason), v.copiedByPlan, v.doubleRate}, *item, project->standard);
    const QColor colour = note.kept ? systemGreen : secondaryText;
    symbol_->setPixmap(QPixmap::fromImage(symbolImage(
        note.kept ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("arrow.triangle.2.circlepath"), 14, colour)));
    Details::setColour(text_, colour);
    text_->setText(note.sentence);
}

} // namespace tamber::ui
