/*
 * Shows the connected burners in a picker, or a notice when there are none, with a line of advice
 * about the drive shown. The drives come from the build controller, and the stored burner is read
 * and written through two functions the owner passes in. The widget listens only to its own button
 * and picker, so the owner has to call refresh() when the drives, the project or the stored burner
 * change.
 */
#include "ui/sheets/BurnerChoice.h"

#include "editor/AppModel.h"
#include "ui/sheets/BuildSheetLogic.h"
#include "ui/sheets/SheetParts.h"
#include "ui/theme/Colors.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamber::ui {

namespace Logic = BuildSheetLogic;

// Ends with refresh(), so burnerID must already be callable during construction.
BurnerChoice::BurnerChoice(AppModel& model, BuildController& builder, std::function<std::string()> burnerID,
                           std::function<void(const std::string&)> choose, QWidget* parent)
    : QWidget(parent), model_(model), builder_(builder), burnerID_(std::move(burnerID)), choose_(std::move(choose)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* disc = new QLabel(this);
    SheetParts::setSymbol(disc, QStringLiteral("opticaldisc"), 16, Qt::white);
    row->addWidget(disc);
    noDrive_ = SheetParts::label(QString::fromStdString(Logic::noBurner), 11, QFont::Normal, systemOrange, this);
    row->addWidget(noDrive_);
    picker_ = new NavyPicker(QStringLiteral("Burner"), {}, this);
    picker_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(picker_);
    row->addStretch(1);
    lookAgain_ = SheetParts::button(QStringLiteral("Look Again"), this);
    setCompact(lookAgain_);
    lookAgain_->setToolTip(QStringLiteral("Look for burners again, and see what disc is in each"));
    row->addWidget(lookAgain_);
    column->addLayout(row);
    message_ = SheetParts::wrapped(QString(), 11, systemOrange, this);
    column->addWidget(message_);

    connect(lookAgain_, &QPushButton::clicked, this, [this] { builder_.refreshDrives(); });
    connect(picker_, &NavyPicker::selectionChanged, this, [this](const QVariant& value) {
        choose_(value.toString().toStdString());
    });
    refresh();
}

void BurnerChoice::refresh() {
    const auto& drives = builder_.drives();
    const auto& project = model_.openProject();
    // Without an open project the drives are judged as for a DVD.
    const DiscFormat kind = project ? project->format : DiscFormat(DiscFormat::dvd);
    noDrive_->setVisible(drives.empty());
    picker_->setVisible(!drives.empty());

    QVector<NavyPicker::Option> rows;
    QStringList texts;
    for (const Burner& drive : drives) {
        rows.push_back({QString::fromStdString(drive.id), QString::fromStdString(Logic::driveRow(drive, kind))});
        // Each drive adds its id and its text, so two drives give four entries, and a changed disc
        // shows up as a difference just as a new drive does.
        texts << rows.back().value.toString() << rows.back().name;
    }
    if (texts != shownRows_) {
        picker_->setOptions(rows);
        shownRows_ = texts;
    }
    const auto shown = Logic::shownDrive(drives, burnerID_(), kind);
    // An invalid QVariant stands for no drive.
    picker_->setSelection(shown ? QVariant(QString::fromStdString(drives[*shown].id)) : QVariant());

    // When drives are connected but none is stored or can write the kind, the message stays empty
    // and hidden; the rows themselves say what they cannot burn.
    const Logic::Message said = shown ? Logic::burnerMessage(drives[*shown], kind) : Logic::Message{};
    message_->setText(QString::fromStdString(said.text));
    SheetParts::setColour(message_, Logic::color(said.tone));
    message_->setVisible(!said.text.empty());
}

} // namespace tamber::ui
