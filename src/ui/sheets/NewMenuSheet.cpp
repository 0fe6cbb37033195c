/*
 * Gathers a name, a look, a background and a button style, and makes a menu from them. Each choice
 * is kept in a member such as template_, backgroundKind_, file_ or style_, and its handler ends in
 * refresh(), which sets what is visible, marked and enabled from those members. An empty template_
 * means the Plain card, and the cards of the user's own templates carry keys with a "user:"
 * prefix. Card pictures arrive later through callbacks and are matched to their cards by key.
 * create() reads the same members and closes the sheet only when the menu was made.
 */
#include "ui/sheets/NewMenuSheet.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "editor/MenuCommands.h"
#include "editor/PictureLoads.h"
#include "editor/TemplateCards.h"
#include "ui/sheets/Segments.h"
#include "ui/sheets/SheetParts.h"
#include "ui/sheets/TemplateCard.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/ThemeLogic.h"
#include "ui/widgets/ImportPanels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamber::ui {

namespace fs = std::filesystem;
using SheetLogic::BackgroundKind;

namespace {

constexpr int columns = 4;

// The grid becomes the layout of the widget it is given, and equal stretches keep the four columns
// the same width even in a row that is not full.
QGridLayout* grid(QWidget* parent) {
    auto* made = new QGridLayout(parent);
    made->setContentsMargins(0, 0, 0, 0);
    made->setSpacing(10);
    for (int c = 0; c < columns; ++c) made->setColumnStretch(c, 1);
    return made;
}

// The leading dot limits the rules to QPushButton itself, not its subclasses. name() gives
// #rrggbb, so any transparency in the colour is not shown.
QString wellStyle(const QColor& c) {
    // Focused, its edge turns solid white like the theme's buttons.
    return QStringLiteral(".QPushButton { background: %1; border: 1px solid rgba(255, 255, 255, 90); border-radius: 4px; }"
                          " .QPushButton:focus { border: 2px solid white; }")
        .arg(c.name());
}

} // namespace

NewMenuSheet::NewMenuSheet(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("newMenuSheet"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    column->setSizeConstraint(QLayout::SetFixedSize);

    column->addWidget(SheetParts::label(QStringLiteral("New Menu"), 20, QFont::Black));
    name_ = new QLineEdit(QString::fromStdString(SheetLogic::menuName(model_.openProject())), this);
    name_->setPlaceholderText(QStringLiteral("Menu name"));
    name_->setAccessibleName(QStringLiteral("Menu name"));
    column->addWidget(name_);

    // The looks
    column->addWidget(SheetParts::heading(QStringLiteral("TEMPLATE")));
    auto* scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus); // its lines take the focus, and it follows them
    // The 44 is the column's left and right margins, 22 each, so the scroll area fills the sheet's
    // inner width.
    scroll->setFixedSize(width - 44, 260);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* looks = new QWidget;
    auto* looksColumn = new QVBoxLayout(looks);
    looksColumn->setContentsMargins(0, 0, 8, 0);
    looksColumn->setSpacing(6);
    auto* builtInBox = new QWidget(looks);
    builtIn_ = grid(builtInBox);
    looksColumn->addWidget(builtInBox);
    // Plain goes in first and has no key, which is how card() and template_ tell it from the
    // templates.
    addCard(builtIn_, std::nullopt, QStringLiteral("Plain"));
    for (const TemplateCards::Card& look : TemplateCards::builtIn())
        addCard(builtIn_, look.id, QString::fromStdString(look.name));
    // One is taken off for the Plain card, which has no picture to draw. It must be counted before
    // loadMine() adds the user's cards to the same list; drawNextCard() uses it as its end.
    builtInCount_ = cards_.size() - 1;
    mineSection_ = new QWidget(looks);
    auto* mineColumn = new QVBoxLayout(mineSection_);
    mineColumn->setContentsMargins(0, 6, 0, 0);
    mineColumn->setSpacing(10);
    mineColumn->addWidget(SheetParts::heading(QStringLiteral("YOUR TEMPLATES")));
    auto* mineBox = new QWidget(mineSection_);
    mineGrid_ = grid(mineBox);
    mineColumn->addWidget(mineBox);
    looksColumn->addWidget(mineSection_);
    looksColumn->addStretch(1);
    scroll->setWidget(looks);
    column->addWidget(scroll);

    // The plain look's background
    background_ = new QWidget(this);
    auto* backgroundColumn = new QVBoxLayout(background_);
    backgroundColumn->setContentsMargins(0, 0, 0, 0);
    backgroundColumn->setSpacing(14);
    backgroundColumn->addWidget(SheetParts::heading(QStringLiteral("BACKGROUND")));
    // The index of a segment is cast straight to BackgroundKind and back, so these labels must
    // stay in the order of that enum.
    kind_ = new Segments({QStringLiteral("Colour"), QStringLiteral("Still picture"), QStringLiteral("Video (up to 30 s)")},
                         background_);
    kind_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    kind_->setMarked(0);
    backgroundColumn->addWidget(kind_);
    colourRow_ = new QWidget(background_);
    auto* colourLine = new QHBoxLayout(colourRow_);
    colourLine->setContentsMargins(0, 0, 0, 0);
    colourLine->addWidget(SheetParts::label(QStringLiteral("Colour"), 13));
    well_ = new QPushButton(colourRow_);
    well_->setAccessibleName(QStringLiteral("Colour"));
    // In a dialog an auto-default button takes over the Return key while it has the focus, and
    // Return is meant for Create Menu.
    well_->setAutoDefault(false);
    well_->setFixedSize(44, 26);
    colourLine->addWidget(well_);
    colourLine->addStretch(1);
    backgroundColumn->addWidget(colourRow_);
    fileRow_ = new QWidget(background_);
    auto* fileLine = new QHBoxLayout(fileRow_);
    fileLine->setContentsMargins(0, 0, 0, 0);
    fileName_ = SheetParts::label(QString(), 13, QFont::Normal, secondaryText, fileRow_);
    fileLine->addWidget(fileName_, 1);
    choose_ = SheetParts::button(QStringLiteral("Choose…"), fileRow_);
    fileLine->addWidget(choose_);
    backgroundColumn->addWidget(fileRow_);
    column->addWidget(background_);

    extras_ = new QCheckBox(QStringLiteral("Also make Chapters menus (videos 5 minutes or longer that have chapters) and an "
                                           "Audio & Subtitles menu (videos with more than one sound track, or subtitles)"),
                            this);
    extras_->setFont(themeFont(12));
    // Taken while the box still has its text. The text is cleared just below, and the wrapped
    // label then reads its words from this accessible name.
    extras_->setAccessibleName(extras_->text());
    extras_->setChecked(true);
    // A check box does not wrap its text: a label beside the bare box does.
    extras_->setText(QString());
    // refresh() shows or hides the extras through the check box's parent, so this row must hold
    // the box and its label and nothing else.
    auto* extrasRow = new QWidget(this);
    auto* extrasLine = new QHBoxLayout(extrasRow);
    extrasLine->setContentsMargins(0, 0, 0, 0);
    extrasLine->addWidget(extras_, 0, Qt::AlignTop);
    QLabel* extrasText = SheetParts::wrapped(extras_->accessibleName(), 12, Qt::white, extrasRow);
    extrasLine->addWidget(extrasText, 1);
    column->addWidget(extrasRow);

    // Buttons for the media
    column->addWidget(SheetParts::heading(QStringLiteral("BUTTONS FOR THE MEDIA")));
    // The group makes the radio buttons exclusive.
    auto* radios = new QButtonGroup(this);
    auto* radioBox = new QWidget(this);
    auto* radioColumn = new QVBoxLayout(radioBox);
    radioColumn->setContentsMargins(0, 0, 0, 0);
    radioColumn->setSpacing(4);
    // The round marks in the theme's navy and blue, like its check boxes; the focused choice has a
    // white edge round it, as the theme's tool buttons do.
    radioBox->setStyleSheet(
        QStringLiteral("QRadioButton { color: white; spacing: 6px; border: 1px solid transparent; border-radius: 3px; "
                       "padding: 1px 3px; }"
                       "QRadioButton:focus { border-color: white; }"
                       "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px; border: 1px solid %1; "
                       "background: %2; }"
                       "QRadioButton::indicator:checked { border: 4px solid %3; width: 6px; height: 6px; border-radius: 7px; background: white; }")
            .arg(tamberNavyEdge.name(), tamberNavy.name(), tamberBlue.name()));
    column->addWidget(radioBox);
    for (ButtonStyleChoice choice : {ButtonStyleChoice::none, ButtonStyleChoice::text, ButtonStyleChoice::preview}) {
        const std::string_view text = choice.label();
        auto* radio = new QRadioButton(QString::fromUtf8(text.data(), qsizetype(text.size())), radioBox);
        radio->setAccessibleName(radio->text());
        radios->addButton(radio, int(choice.value));
        // Kept by the choice's value so that refresh() and styleButton() can find the button
        // again.
        styles_[int(choice.value)] = radio;
        radioColumn->addWidget(radio);
        // A change of choice sends this signal twice, from the button going off and from the one
        // going on; only the second sets the style.
        connect(radio, &QRadioButton::toggled, this, [this, choice](bool on) {
            if (!on) return;
            style_ = choice;
            refresh();
        });
    }
    note_ = SheetParts::wrapped(QStringLiteral("There is no Media yet, so no buttons will be made. Make them later: select "
                                               "elements on the menu, then Make Button."),
                                11, systemOrange, this);
    column->addWidget(note_);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(SheetParts::label(QStringLiteral("For a Photoshop design, import the file as Media and click Make Menu."),
                                        10, QFont::Normal, secondaryText));
    bottom->addStretch(1);
    cancel_ = SheetParts::button(QStringLiteral("Cancel"), this);
    create_ = SheetParts::button(QStringLiteral("Create Menu"), this);
    create_->setDefault(true);
    bottom->addWidget(cancel_);
    bottom->addWidget(create_);
    column->addLayout(bottom);

    connect(kind_, &Segments::chosen, this, [this](int index) {
        backgroundKind_ = BackgroundKind(index);
        refresh();
    });
    connect(well_, &QPushButton::clicked, this, [this] {
        const QColor picked = QColorDialog::getColor(colour_, this, QStringLiteral("Colour"));
        // A cancelled colour dialog returns an invalid colour, and the old one is then kept.
        if (!picked.isValid()) return;
        colour_ = picked;
        refresh();
    });
    connect(choose_, &QPushButton::clicked, this, &NewMenuSheet::chooseFile);
    connect(cancel_, &QPushButton::clicked, this, [this] { model_.window().setShowNewMenu(false); });
    connect(create_, &QPushButton::clicked, this, &NewMenuSheet::create);
    SheetParts::bindKeys(
        this, [this] { create(); }, [this] { return create_->isEnabled(); },
        [this] { model_.window().setShowNewMenu(false); });

    // The user's cards have to exist before refresh(), which marks the chosen card among all of
    // them.
    loadMine();
    refresh();
    if (model_.openProject()) {
        // Read once: later edits of the name do not draw the cards again.
        cardTitle_ = name_->text().isEmpty() ? std::string("Main Menu") : name_->text().toStdString();
        drawNextCard();
    } else {
        // Drawing needs a project to read, so without one the counter goes straight to the end,
        // where it would stand after the last picture.
        nextCard_ = builtInCount_;
    }
    name_->setFocus();
}

// The drawing work holds its own copy of closed_, so work that starts after this returns an empty
// picture without drawing.
NewMenuSheet::~NewMenuSheet() { *closed_ = true; }

// The place follows from how many cards the grid already holds: with 5 in it, the next goes to row
// 5 / 4 = 1, column 5 % 4 = 1. The key is what a click hands to chooseCard().
TemplateCard* NewMenuSheet::addCard(QGridLayout* into, std::optional<std::string> key, const QString& name) {
    const int at = into->count();
    auto* made = new TemplateCard(key, name, into->parentWidget());
    into->addWidget(made, at / columns, at % columns);
    cards_.push_back(made);
    connect(made, &QAbstractButton::clicked, this, [this, key] { chooseCard(key); });
    return made;
}

// An empty key finds the Plain card. The result is null when no card has the key, as after a
// template was deleted, so callers must test it.
TemplateCard* NewMenuSheet::card(const std::optional<std::string>& key) const {
    for (TemplateCard* each : cards_)
        if (each->key() == key) return each;
    return nullptr;
}

QRadioButton* NewMenuSheet::styleButton(ButtonStyleChoice choice) const { return styles_.at(int(choice.value)); }

// A built-in look brings its own button style, which replaces the one selected; Plain and the
// user's templates leave style_ alone. The style can still be changed afterwards.
void NewMenuSheet::chooseCard(const std::optional<std::string>& key) {
    template_ = key;
    if (key)
        for (const TemplateCards::Card& look : TemplateCards::builtIn())
            if (look.id == *key) style_ = look.layout;
    refresh();
}

void NewMenuSheet::chooseFile() {
    Prompter& prompter = model_.prompter();
    // A cancelled panel clears the file chosen before.
    file_ = backgroundKind_ == BackgroundKind::video
                ? ImportPanels::video(prompter, "Choose the menu background video")
                : ImportPanels::picture(prompter, "Choose the menu background picture");
    refresh();
}

// The built-in looks' pictures, one at a time off the main thread; a closed sheet draws no more
// and keeps nothing.
void NewMenuSheet::drawNextCard() {
    // Ends the chain once nextCard_ has passed the last built-in look.
    if (nextCard_ >= builtInCount_) return;
    const auto looks = TemplateCards::builtIn();
    const std::string id = looks[nextCard_].id;
    // The work runs off the main thread, so it takes copies of the project, title and folder and
    // touches neither the model nor the sheet. The title is the one read at the start.
    auto work = [id, project = *model_.openProject(), title = cardTitle_, cache = TemplateCards::cacheFolder(),
                 closed = closed_]() -> QImage {
        if (*closed) return {};
        return TemplateCards::draw(id, project, title, cache);
    };
    // The next drawing is started from this callback, which is what keeps it to one at a time. A
    // null picture leaves its card as it was but still moves the counter on, so one failure does
    // not stop the looks after it.
    PictureLoads::drawing(model_.pools(), mailbox_.poster(), std::move(work), [this, id](QImage picture) {
        if (!picture.isNull()) {
            thumbs_[id] = picture;
            if (TemplateCard* shown = card(id)) shown->setImage(picture);
        }
        ++nextCard_;
        drawNextCard();
    });
}

// Adds cards without removing any, so a second call would show each template twice.
void NewMenuSheet::loadMine() {
    mine_ = UserTemplates::all();
    for (const UserTemplate& preset : mine_) {
        // The key is built by the same function in deleteTemplate() and create(), so all three
        // agree on which template a card stands for.
        const std::string key = SheetLogic::userKey(preset.id);
        TemplateCard* made = addCard(mineGrid_, key, QString::fromStdString(preset.name));
        made->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(made, &QWidget::customContextMenuRequested, this, [this, made, key](const QPoint& at) {
            QMenu menu(this);
            menu.addAction(QStringLiteral("Delete Template…"), this, [this, key] { deleteTemplate(key); });
            menu.exec(made->mapToGlobal(at));
        });
        const fs::path picture = UserTemplates::folder() / preset.id.text() / "thumbnail.png";
        // The card is looked up by key when the picture arrives, not captured, because the
        // template may have been deleted in the meantime.
        PictureLoads::thumbnail(model_.pools(), mailbox_.poster(), picture, 400, [this, key](QImage image) {
            if (image.isNull()) return; // the card keeps its spinner
            thumbs_[key] = image;
            if (TemplateCard* shown = card(key)) shown->setImage(image);
        });
    }
    mineSection_->setVisible(!mine_.empty());
}

// The template is looked up in mine_ by its key, and an unknown key does nothing. The user is
// asked before anything is removed.
void NewMenuSheet::deleteTemplate(const std::string& key) {
    auto preset = std::find_if(mine_.begin(), mine_.end(),
                               [&](const UserTemplate& each) { return SheetLogic::userKey(each.id) == key; });
    if (preset == mine_.end()) return;
    const int answer = model_.prompter().alert("Delete the template \"" + preset->name + "\"?",
                                               "It goes to the Trash. Menus already made from it are not changed.",
                                               {"Move to Trash", "Cancel"});
    // The answer is the index of the button, so 0 is "Move to Trash" and every other answer keeps
    // the template.
    if (answer != 0) return;
    UserTemplates::deleteTemplate(*preset);
    // The id is copied first, because erasing from mine_ shifts its elements and preset would no
    // longer point at this template.
    const UUID gone = preset->id;
    std::erase_if(mine_, [&](const UserTemplate& each) { return each.id == gone; });
    if (TemplateCard* shown = card(key)) {
        // Taken out of cards_ at once, so that the refresh() below does not reach a card about to
        // go.
        std::erase(cards_, shown);
        mineGrid_->removeWidget(shown);
        // Deletion waits for the event loop because this is reached from the card's own context
        // menu signal, whose handler is still running.
        shown->deleteLater();
        // The others close up, in order.
        std::vector<QWidget*> rest;
        // The grid is emptied and filled again from the top, since removing a widget leaves a
        // hole. The items are deleted but their widgets are kept: with the first of five cards
        // gone, the other four fill row 0.
        while (mineGrid_->count() > 0) {
            QLayoutItem* item = mineGrid_->takeAt(0);
            rest.push_back(item->widget());
            delete item;
        }
        for (size_t i = 0; i < rest.size(); ++i) mineGrid_->addWidget(rest[i], int(i) / columns, int(i) % columns);
    }
    mineSection_->setVisible(!mine_.empty());
    // Deleting the chosen template falls back to Plain; this comes before refresh() so that the
    // Plain card is marked and its background choices appear.
    if (template_ == key) template_.reset();
    refresh();
}

// Brings every control into line with the members. Handlers change a member first and then call
// this, so it can be run at any time and any number of times.
void NewMenuSheet::refresh() {
    const bool plain = !template_.has_value();
    const bool chosenMine = template_ && template_->starts_with("user:");
    for (TemplateCard* each : cards_) each->setChosen(each->key() == template_);
    if (TemplateCard* plainCard = card(std::nullopt)) plainCard->setColour(colour_);
    background_->setVisible(plain);
    kind_->setMarked(int(backgroundKind_));
    colourRow_->setVisible(backgroundKind_ == BackgroundKind::colour);
    fileRow_->setVisible(backgroundKind_ != BackgroundKind::colour);
    fileName_->setText(file_ ? QString::fromStdString(file_->filename().string()) : QStringLiteral("No file chosen"));
    well_->setStyleSheet(wellStyle(colour_));
    // The extras are offered only with a built-in look, and only when this would be the project's
    // first menu.
    extras_->parentWidget()->setVisible(!plain && !chosenMine && SheetLogic::isFirstMenu(model_.openProject()));
    for (auto& [value, radio] : styles_) {
        // Checking a button sends toggled, whose handler calls refresh() again, so its signals are
        // held back. The button group may still switch off the previous one with a signal, which
        // the handler ignores.
        radio->blockSignals(true);
        radio->setChecked(value == int(style_.value));
        radio->blockSignals(false);
    }
    note_->setVisible(SheetLogic::noMediaNote(style_ != ButtonStyleChoice::none, model_.openProject()));
    // This state also decides whether the keys may create: both the key binding and create() ask
    // the button.
    create_->setEnabled(SheetLogic::canCreateMenu(plain, backgroundKind_, file_.has_value()));
}

void NewMenuSheet::create() {
    if (!create_->isEnabled()) return;
    const std::string name = SheetLogic::madeName(name_->text().toStdString());
    MenuCommands& menus = model_.menus();
    // A user template is made through its own call, which takes neither the background nor the
    // extras. The return leaves the function whether or not that worked, and a failure keeps the
    // sheet open.
    for (const UserTemplate& preset : mine_) {
        if (template_ != SheetLogic::userKey(preset.id)) continue;
        if (menus.newMenu(name, preset, style_)) model_.window().setShowNewMenu(false);
        return;
    }
    // The colour is the starting point for every kind. A still picture replaces it here, while a
    // video keeps it until the video is set on the finished menu.
    MenuBackground background = MenuBackground::color(rgba(colour_));
    if (backgroundKind_ == BackgroundKind::picture && file_) background = MenuBackground::image(file_->string());
    // Null for Plain, which is how newMenu() is told that there is no look.
    const MenuTemplate* look = template_ ? TemplateCards::look(*template_) : nullptr;
    const auto extras = extras_->isChecked() ? MenuCommands::Extras::added : MenuCommands::Extras::none;
    if (!menus.newMenu(name, background, style_, look, extras)) return;
    // A video background needs the id of an existing menu, so it is set after newMenu() and relies
    // on the new menu being the selected one. It applies to Plain only, as the background choices
    // are hidden for the other looks.
    if (!template_ && backgroundKind_ == BackgroundKind::video && file_)
        if (const auto made = model_.selectedMenuID()) menus.setVideoBackground(*made, *file_, MenuCommands::Step::partOfLast);
    model_.window().setShowNewMenu(false);
}

} // namespace tamber::ui
