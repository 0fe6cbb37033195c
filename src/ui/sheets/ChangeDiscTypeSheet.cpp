/*
 * Offers the disc formats and pictures open to the current project, then either converts it in
 * place or asks for a converted copy. The chosen format_ and picture_ are the shared state: the
 * pickers' signals write them, and refresh() rebuilds the pickers' options and selections from
 * them. The change in place closes the sheet at once, while a copy is answered later through a
 * callback, with copying_ barring both actions until then. A failed copy ends in showError(),
 * which leaves the sheet open for another try.
 */
#include "ui/sheets/ChangeDiscTypeSheet.h"

#include "editor/AppModel.h"
#include "editor/DiscCommands.h"
#include "ui/sheets/SheetParts.h"
#include "ui/theme/Colors.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/StatusLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
// A picture choice as one picker value.
int valueOf(PictureChoice p) { return int(p.standard.value) * 2 + (p.progressive ? 1 : 0); }

} // namespace

ChangeDiscTypeSheet::ChangeDiscTypeSheet(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("changeDiscTypeSheet"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    // The sheet keeps to its layout's size hint, so it grows by itself when the hidden error line
    // appears.
    column->setSizeConstraint(QLayout::SetFixedSize);

    column->addWidget(SheetParts::label(QStringLiteral("Change Disc Type"), 20, QFont::Black));
    column->addWidget(SheetParts::wrapped(
        QStringLiteral("Changes this Project to another kind of disc: a Blu-ray holds far more than a DVD, say. The media, "
                       "slideshows, chapters and menus stay; the menus are rescaled to the new picture size. Undo changes "
                       "it back. Or make a copy for the other disc and leave this Project as it is."),
        12, secondaryText));
    formatPicker_ = new NavyPicker(QStringLiteral("Disc type"), {}, this);
    column->addWidget(formatPicker_);
    picturePicker_ = new NavyPicker(QStringLiteral("Picture"), {}, this);
    column->addWidget(picturePicker_);
    error_ = SheetParts::wrapped(QString(), 12, systemOrange, this);
    // Said when it appears: a copy that failed leaves the focus on its button.
    makeStatusLine(error_);
    error_->setVisible(false);
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = SheetParts::button(QStringLiteral("Cancel"), this);
    copy_ = SheetParts::button(QStringLiteral("Make a Copy Instead"), this);
    change_ = SheetParts::button(QStringLiteral("Change This Project"), this);
    change_->setDefault(true);
    for (QPushButton* b : {cancel_, copy_, change_}) buttons->addWidget(b);
    column->addLayout(buttons);

    // The picture is fitted to the new format before refresh(), which fills the second picker from
    // format_ and then selects picture_ in it.
    connect(formatPicker_, &NavyPicker::selectionChanged, this, [this](const QVariant& value) {
        format_ = DiscFormat(DiscFormat::Value(value.toInt()));
        picture_ = SheetLogic::adapted(picture_, format_);
        refresh();
    });
    // The value is looked up among the choices of the current format, and one that matches none
    // leaves picture_ as it was. A standard of value 1 gives 1 * 2 = 2, or 3 when progressive, so
    // no two choices share a number.
    connect(picturePicker_, &NavyPicker::selectionChanged, this, [this](const QVariant& value) {
        for (const PictureChoice& choice : PictureChoice::choices(format_))
            if (valueOf(choice) == value.toInt()) picture_ = choice;
        refresh();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { model_.window().setShowChangeType(false); });
    connect(copy_, &QPushButton::clicked, this, &ChangeDiscTypeSheet::makeCopy);
    connect(change_, &QPushButton::clicked, this, &ChangeDiscTypeSheet::changeInPlace);
    // The change is handed over with its button's enabled state as the test, which refresh() turns
    // off while copying_ is set; cancelling has no such test.
    SheetParts::bindKeys(
        this, [this] { changeInPlace(); }, [this] { return change_->isEnabled(); },
        [this] { model_.window().setShowChangeType(false); });

    const SheetLogic::Start start = SheetLogic::start(model_.openProject());
    format_ = start.format;
    picture_ = start.picture;
    refresh();
    // The keys start on what the sheet is about, however the window was activated.
    formatPicker_->button()->setFocus();
}

void ChangeDiscTypeSheet::refresh() {
    QVector<NavyPicker::Option> formats;
    for (DiscFormat f : SheetLogic::offeredFormats(model_.openProject())) formats.push_back({int(f.value), text(f.label())});
    formatPicker_->setOptions(formats);
    formatPicker_->setSelection(int(format_.value));
    QVector<NavyPicker::Option> pictures;
    for (const PictureChoice& choice : PictureChoice::choices(format_))
        pictures.push_back({valueOf(choice), QString::fromStdString(choice.standard.picture(format_, choice.progressive))});
    picturePicker_->setOptions(pictures);
    picturePicker_->setSelection(valueOf(picture_));
    // While a copy is being made, nothing else is started from here.
    for (QPushButton* b : {copy_, change_}) b->setEnabled(!copying_);
}

void ChangeDiscTypeSheet::changeInPlace() {
    if (copying_) return;
    model_.disc().changeDiscType(format_, picture_.standard, picture_.progressive);
    model_.window().setShowChangeType(false);
}

// The copy's Assets are copied on a worker; the sheet waits for the answer with the window free.
void ChangeDiscTypeSheet::makeCopy() {
    if (copying_) return;
    // Set before refresh(), which reads it to disable both buttons, and before duplicate(), whose
    // answer clears it.
    copying_ = true;
    refresh();
    // Cancel stays enabled during a copy, so the sheet may be destroyed before the answer; the
    // pointer is then null and the answer is dropped.
    QPointer<ChangeDiscTypeSheet> self(this);
    try {
        model_.disc().duplicate(format_, picture_.standard, picture_.progressive,
                                [self](const std::optional<std::string>& error) {
                                    if (!self) return;
                                    // Cleared before showError(), whose refresh() would otherwise
                                    // leave the buttons disabled.
                                    self->copying_ = false;
                                    if (error) return self->showError(*error);
                                    self->model_.window().setShowChangeType(false);
                                });
    } catch (const std::exception& error) {
        // The throw stands in for the answer, so the flag is cleared here too, or neither action
        // could be started again.
        copying_ = false;
        showError(error.what());
        return;
    }
    // Without a project or a project file nothing is copied and no answer comes.
    if (!model_.openProject() || !model_.projectFile()) {
        copying_ = false;
        model_.window().setShowChangeType(false);
    }
}

void ChangeDiscTypeSheet::showError(const std::string& sentence) {
    error_->setVisible(true);
    setStatusText(error_, QString::fromStdString(sentence));
    refresh();
}

} // namespace tamber::ui
