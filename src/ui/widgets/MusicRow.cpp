/*
 * Builds a row with a caption, the music file's name and two buttons, and reports the user's
 * choice through the handler set_. The buttons don't touch what the row shows; the name and the
 * None button change in setPath(). The constructor ends with that call, so the row starts in step
 * with the path it was given.
 */
#include "ui/widgets/MusicRow.h"

#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ImportPanels.h"
#include "ui/widgets/RowsLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tamber::ui {

MusicRow::MusicRow(std::optional<std::string> path, QString prompt, Prompter& prompter, Set set, QWidget* parent)
    : QWidget(parent), prompt_(std::move(prompt)), prompter_(prompter), set_(std::move(set)) {
    auto* row = new FlowRow(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Music"), this);
    caption->setFont(themeFont(11));
    caption->setFixedWidth(InfoRow::labelWidth);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, secondaryText);
    caption->setPalette(palette);
    row->addWidget(caption);
    file_ = new ElidedLabel(QString(), this);
    file_->setFont(themeFont(11));
    row->addWidget(file_);
    row->addStretch(1);
    choose_ = new QPushButton(QStringLiteral("Choose…"), this);
    choose_->setAccessibleName(QStringLiteral("Choose music"));
    setCompact(choose_);
    connect(choose_, &QPushButton::clicked, this, [this] {
        const auto file = ImportPanels::audio(prompter_, prompt_.toStdString());
        // No chosen file must not reach the handler, since an empty optional there means "no
        // music", as the None button sends it.
        if (file && set_) set_(file->string());
    });
    row->addWidget(choose_);
    none_ = new QPushButton(QStringLiteral("None"), this);
    none_->setAccessibleName(QStringLiteral("No music"));
    none_->setToolTip(QStringLiteral("No music (Undo brings it back)"));
    setCompact(none_);
    connect(none_, &QPushButton::clicked, this, [this] {
        if (set_) set_(std::nullopt);
    });
    row->addWidget(none_);
    // Comes last because setPath() uses file_ and none_, which must exist by then.
    setPath(std::move(path));
}

void MusicRow::setPath(std::optional<std::string> path) {
    file_->setText(RowsLogic::musicName(path));
    // With no path there is nothing to take away, so the None button is hidden.
    none_->setVisible(path.has_value());
}

} // namespace tamber::ui
