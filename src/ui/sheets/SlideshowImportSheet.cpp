#include "ui/sheets/SlideshowImportSheet.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "ui/sheets/SheetLogic.h"
#include "ui/sheets/SheetParts.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/NavyPicker.h"
#include "ui/widgets/SlideThumb.h"
#include "ui/widgets/SliderRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

QString label(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

SlideshowImportSheet::SlideshowImportSheet(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("slideshowImportSheet"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    column->setSizeConstraint(QLayout::SetFixedSize);

    column->addWidget(SheetParts::label(QStringLiteral("New Slideshow"), 20, QFont::Black));
    const auto& pictures = model_.window().pendingSlides();
    count_ = SheetParts::label(SheetLogic::pictureCount(pictures.size()), 13, QFont::Normal, secondaryText);
    column->addWidget(count_);

    strip_ = new QScrollArea(this);

    strip_->setFocusPolicy(Qt::NoFocus); // its lines take the focus, and it follows them
    strip_->setFixedSize(width - 44, 56 + 12);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* thumbs = new QWidget;
    auto* row = new QHBoxLayout(thumbs);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(6);
    for (const auto& picture : pictures) {
        auto* thumb = new SlideThumb(model_.pools(), picture, thumbs);
        thumb->setFixedSize(80, 50);
        row->addWidget(thumb);
    }
    row->addStretch(1);
    strip_->setWidget(thumbs);
    strip_->setWidgetResizable(false);
    thumbs->adjustSize();
    column->addWidget(strip_);

    name_ = new QLineEdit(QString::fromStdString(SheetLogic::slideshowName(model_.openProject())), this);
    name_->setPlaceholderText(QStringLiteral("Name"));
    name_->setAccessibleName(QStringLiteral("Name"));
    column->addWidget(name_);

    SliderRow::Setup lengthSetup;
    lengthSetup.label = QStringLiteral("Each slide");
    lengthSetup.lo = 1;
    lengthSetup.hi = 20;
    lengthSetup.step = 0.5;
    lengthSetup.width = 44;
    lengthSetup.shown = SheetLogic::slideLength(lengthValue_);
    length_ = new SliderRow(lengthSetup, lengthValue_, [this](double seconds) {
        lengthValue_ = seconds;
        length_->setValue(seconds, SheetLogic::slideLength(seconds));
    }, this);
    column->addWidget(length_);

    QVector<NavyPicker::Option> transitions;
    for (Transition t : {Transition::none, Transition::crossfade, Transition::slideLeft, Transition::wipe})
        transitions.push_back({int(t.value), label(t.label())});
    transition_ = new NavyPicker(QStringLiteral("Transition"), transitions, this);
    transition_->setSelection(int(transitionValue_.value));
    connect(transition_, &NavyPicker::selectionChanged, this,
            [this](const QVariant& v) { transitionValue_ = Transition(Transition::Value(v.toInt())); });
    column->addWidget(transition_);

    fit_ = new NavyPicker(QStringLiteral("Picture"),
                          {{int(SlideFit::fill), QStringLiteral("Fill (fills the frame, edges cut off)")},
                           {int(SlideFit::fit), QStringLiteral("Fit (all of the picture, black bars)")}},
                          this);
    fit_->setSelection(int(fitValue_.value));
    connect(fit_, &NavyPicker::selectionChanged, this,
            [this](const QVariant& v) { fitValue_ = SlideFit(SlideFit::Value(v.toInt())); });
    column->addWidget(fit_);

    kenBurns_ = new QCheckBox(QStringLiteral("Ken Burns pan and zoom"), this);
    kenBurns_->setAccessibleName(kenBurns_->text());
    column->addWidget(kenBurns_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = SheetParts::button(QStringLiteral("Cancel"), this);
    create_ = SheetParts::button(QStringLiteral("Create Slideshow"), this);
    create_->setDefault(true);
    create_->setEnabled(!pictures.empty());
    buttons->addWidget(cancel_);
    buttons->addWidget(create_);
    column->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &SlideshowImportSheet::cancel);
    connect(create_, &QPushButton::clicked, this, &SlideshowImportSheet::create);
    SheetParts::bindKeys(
        this, [this] { create(); }, [this] { return create_->isEnabled(); }, [this] { cancel(); });
    name_->setFocus();
}

void SlideshowImportSheet::create() {
    if (model_.window().pendingSlides().empty()) return;
    const auto pictures = model_.window().pendingSlides();
    model_.media().createSlideshow(name_->text().toStdString(), pictures, lengthValue_, transitionValue_,
                                   kenBurns_->isChecked(), fitValue_);
    model_.window().setPendingSlides({});
    model_.window().setShowSlideshowImport(false);
}

void SlideshowImportSheet::cancel() {
    model_.window().setPendingSlides({});
    model_.window().setShowSlideshowImport(false);
}

} // namespace tamber::ui
