/*
 * Builds the inspector of one menu once, then fills the same widgets again from the project at
 * every projectChanged. Edits go the other way: a widget's callback sends a command to the model,
 * and the change comes back through refresh. The menu is read by its position, index_, but written
 * by menuID_, taken at construction, so the two have to go on naming the same menu. The cards of
 * the menu's buttons are made a few at a time by a timer, with cardsMade_ remembering how far that
 * has come.
 */
#include "ui/details/MenuDetails.h"

#include "editor/ElementCommands.h"
#include "editor/FieldCommands.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "editor/MenuFields.h"
#include "ui/details/ChapterMenusSection.h"
#include "ui/details/ColourWell.h"
#include "ui/details/DetailsLogic.h"
#include "ui/details/DetailsParts.h"
#include "ui/details/LayerList.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyMenu.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/widgets/ImportPanels.h"
#include "ui/widgets/MusicRow.h"
#include "ui/widgets/SliderRow.h"
#include "ui/widgets/TargetPicker.h"
#include "ui/widgets/VolumeSlider.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tamber::ui {

namespace P = DetailsParts;

namespace {

using Bound::menuAt;

} // namespace

// ---- a button's card

namespace {

// Read with fromLatin1 in both places that use it, so a character outside Latin-1, such as "…",
// would come out wrong here.
const char* const noButtonsNote = "Select elements on the menu and click Make Button, or drop Media onto the menu.";
constexpr size_t cardsShown = 100;
// Making a card takes about half a millisecond: a hundred at once would hold the window.
constexpr size_t cardsPerTurn = 10;

// One row for one button of the menu: its number, name, a Select button and its action. It holds
// ids and no pointer to the button, since the project's lists can change while the card lives. The
// constructor leaves number, name and action blank; show fills them, and is called again whenever
// the project changes.
class ButtonCard : public QWidget {
public:
    ButtonCard(AppModel& model, UUID menuID, UUID buttonID, QWidget* parent = nullptr) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(6, 6, 6, 6);
        column->setSpacing(3);
        auto* top = P::row(6);
        number = new QLabel(this);
        number->setFixedSize(18, 18);
        number->setAlignment(Qt::AlignCenter);
        number->setFont(themeFont(10, QFont::Black));
        number->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 9px; }")
                                  .arg(tamberBlue.name()));
        top->addWidget(number);
        name = new ElidedLabel(QString(), this);
        name->setFont(themeFont(12, QFont::DemiBold));
        top->addWidget(name, 1);
        auto* select = new QPushButton(QStringLiteral("Select"), this);
        select->setAccessibleName(QStringLiteral("Select"));
        connect(select, &QPushButton::clicked, this, [&model, menuID, buttonID] {
            // The button is looked up at the moment of the click. If the project has closed or the
            // button is gone, the click does nothing.
            const auto& p = model.openProject();
            if (!p) return;
            if (const MenuButton* b = Find::button(*p, menuID, buttonID))
                model.setSelection(Selection::of(menuID, b->elementIDs));
        });
        top->addWidget(select);
        column->addLayout(top);
        TargetPicker::Setup setup;
        setup.label = QStringLiteral("Action");
        setup.options.allowStop = true;
        setup.options.allowStreams = true;
        action = new TargetPicker(model, setup, [&model, menuID, buttonID](const PlayTarget& target) {
            FieldCommands::write(model, MenuFields::buttonAction(menuID, buttonID), target);
        }, this);
        column->addWidget(action);
    }
    // This overload hides QWidget::show(), so a call without arguments on a ButtonCard does not
    // compile. The position counts from 0 and is shown from 1.
    void show(int position, const MenuButton& b) {
        number->setText(QString::number(position + 1));
        name->setText(QString::fromStdString(b.name));
        setAccessibleName(QString::fromStdString(b.name));
        action->setValue(b.target);
    }

protected:
    // The card draws its own rounded ground, since a plain widget paints none; the child widgets
    // are drawn over it afterwards.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.17f, 0.17f, 0.17f));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    QLabel* number;
    QLabel* name;
    TargetPicker* action;
};

} // namespace

// ---- the menu inspector

MenuInspector::MenuInspector(AppModel& model, int index, QWidget* parent) : QWidget(parent), model_(model), index_(index) {
    // May be null when no menu stands at the index. The widgets are made all the same, menuID_
    // keeps its default, and refresh returns early.
    const DiscMenu* m = menu();
    if (m) menuID_ = m->id;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);

    name_ = new TextField(this);
    name_->setPlaceholderText(QStringLiteral("Name"));
    name_->setAccessibleName(QStringLiteral("Name"));
    // textEdited comes only from the user's typing, not from setText, so the name refresh puts in
    // is not written back as an edit. Every keystroke is a write.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { FieldCommands::write(model_, MenuFields::name(menuID_), text.toStdString()); });
    column->addWidget(name_);
    buttons_ = new InfoRow(QStringLiteral("Buttons"), QString(), this);
    type_ = new InfoRow(QStringLiteral("Type"), QString(), this);
    column->addWidget(buttons_);
    column->addWidget(type_);
    layers_ = new LayersSection(model_, index_, this);
    column->addWidget(layers_);
    background_ = new BackgroundEditor(model_, index_);
    column->addWidget(new InspectorSection(QStringLiteral("Background"), background_, this));

    // Add
    auto* addRow = new QWidget;
    auto* addLine = P::row(6);
    addRow->setLayout(addLine);
    auto* text = new NavyButton(QStringLiteral("Text"), QStringLiteral("textformat"));
    auto* picture = new NavyButton(QStringLiteral("Picture"), QStringLiteral("photo"));
    preview_ = new NavyMenu(QStringLiteral("Preview"));
    preview_->setAccessibleName(QStringLiteral("Preview"));
    preview_->setMenu(new QMenu(preview_));
    // Filled each time it opens, so it offers the media the project has at that moment. clear also
    // deletes the actions of the last opening, which the menu owns.
    connect(preview_->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu* items = preview_->menu();
        items->clear();
        const auto& p = model_.openProject();
        if (!p) return;
        for (const MediaItem& item : p->media) {
            // Copied, because the action runs after this loop has ended and the item reference may
            // no longer hold by then.
            const UUID id = item.id;
            items->addAction(QString::fromStdString(item.name), [this, id] { model_.elements().addPreview(menuID_, id); });
        }
    });
    connect(text, &NavyButton::clicked, this, [this] { model_.elements().addText(menuID_); });
    connect(picture, &NavyButton::clicked, this, [this] {
        // No file means the user chose none, and the menu is left as it is.
        if (const auto file = ImportPanels::picture(model_.prompter(), "Choose a picture to place on the menu"))
            model_.elements().addPicture(menuID_, *file);
    });
    addLine->addWidget(text);
    addLine->addWidget(picture);
    addLine->addWidget(preview_);
    addLine->addStretch(1);
    column->addWidget(new InspectorSection(QStringLiteral("Add"), addRow, this));

    // Highlight
    QVBoxLayout* highlightColumn = nullptr;
    auto* highlight = P::columnWidget(&highlightColumn, 6);
    highlight_ = new NavyPicker(QStringLiteral("Style"),
                                {{QStringLiteral("underline"), QStringLiteral("Underline")},
                                 {QStringLiteral("outline"), QStringLiteral("Frame")},
                                 {QStringLiteral("dot"), QStringLiteral("Arrow Marker")}},
                                highlight);
    connect(highlight_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        const QString s = v.toString();
        // Any key but "outline" and "dot" counts as underline. The same three keys stand in the
        // picker's options above and in refresh, so a new style has to be added in all three
        // places.
        const HighlightStyle style = s == "outline" ? HighlightStyle::outline : s == "dot" ? HighlightStyle::dot : HighlightStyle::underline;
        FieldCommands::write(model_, MenuFields::highlight(menuID_), style);
    });
    highlightColumn->addWidget(highlight_);
    auto* wells = P::row(14);
    wells->addWidget(P::label(QStringLiteral("Selected")));
    selected_ = new ColourWell(QStringLiteral("Selected"), false,
                               [this](const RGBA& c) { FieldCommands::write(model_, MenuFields::highlightColour(menuID_), c); });
    selected_->setToolTip(QStringLiteral("The highlight's colour on the button the remote is on"));
    wells->addWidget(selected_);
    wells->addWidget(P::label(QStringLiteral("Activated")));
    activated_ = new ColourWell(QStringLiteral("Activated"), false,
                                [this](const RGBA& c) { FieldCommands::write(model_, MenuFields::activatedColour(menuID_), c); });
    activated_->setToolTip(QStringLiteral("Its colour as the button is pressed"));
    wells->addWidget(activated_);
    wells->addStretch(1);
    highlightColumn->addLayout(wells);
    dvdNote_ = P::note(QStringLiteral("DVD highlights are a single colour over the button's shape (the disc format allows four)."));
    highlightColumn->addWidget(dvdNote_);
    column->addWidget(new InspectorSection(QStringLiteral("Highlight"), highlight, this));

    // Behaviour
    QVBoxLayout* behaviourColumn = nullptr;
    auto* behaviour = P::columnWidget(&behaviourColumn, 6);
    // Made without options; refresh puts in the menu's buttons, as they change with the project.
    defaultButton_ = new NavyPicker(QStringLiteral("Default button"), {}, behaviour);
    connect(defaultButton_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        // The empty key belongs to "First (top left)" and is stored as no default button. The
        // other keys are button ids in text form.
        const auto chosen = v.toString().isEmpty() ? std::nullopt : UUID::parse(v.toString().toStdString());
        FieldCommands::write(model_, MenuFields::defaultButton(menuID_), chosen);
    });
    behaviourColumn->addWidget(defaultButton_);
    auto* timeoutLine = P::row(6);
    timeoutLine->addWidget(P::label(QStringLiteral("Timeout")));
    timeout_ = new Bound::NumberField(QStringLiteral("Timeout"), 50, 2, behaviour);
    timeoutLine->addWidget(timeout_);
    timeoutLine->addWidget(P::note(QStringLiteral("s (0 = wait, up to 254)")));
    timeoutLine->addStretch(1);
    behaviourColumn->addLayout(timeoutLine);
    connect(timeout_, &Bound::NumberField::committed, this, [this](double typed) {
        // What was typed goes through timeoutValue first, so the stored number can differ from it;
        // refresh then shows the stored one.
        FieldCommands::write(model_, MenuFields::timeout(menuID_), DetailsLogic::timeoutValue(typed));
    });
    TargetPicker::Setup thenSetup;
    thenSetup.label = QStringLiteral("Then");
    // Unlike a button's Action, this picker is not given allowStreams: a time-out chooses where to
    // go, not a sound or subtitle track.
    thenSetup.options.allowStop = true;
    then_ = new TargetPicker(model_, thenSetup, [this](const PlayTarget& target) {
        FieldCommands::write(model_, MenuFields::timeoutTarget(menuID_), target);
    }, behaviour);
    // The holder is what refresh shows and hides, so the picker's own visibility is left alone.
    // The volume slider below is wrapped in the same way.
    thenHolder_ = P::columnWidget(nullptr, 0, behaviour);
    thenHolder_->layout()->addWidget(then_);
    behaviourColumn->addWidget(thenHolder_);
    music_ = new MusicRow(std::nullopt, QStringLiteral("Choose music for the menu"), model_.prompter(),
                          [this](std::optional<std::string> path) { model_.menus().setMusic(menuID_, path); },
                          behaviour);
    behaviourColumn->addWidget(music_);
    volume_ = new VolumeSlider(QStringLiteral("Music volume"), std::nullopt, [this](std::optional<double> level) {
        FieldCommands::write(model_, MenuFields::musicVolume(menuID_), level);
    }, behaviour);
    volumeHolder_ = P::columnWidget(nullptr, 0, behaviour);
    volumeHolder_->layout()->addWidget(volume_);
    behaviourColumn->addWidget(volumeHolder_);
    SliderRow::Setup loopSetup{QStringLiteral("Loop length"), 3, 30, 1, {}, 32, false};
    // The 15 is only a starting value; the refresh that ends this constructor puts in the menu's
    // own loop length.
    loop_ = new SliderRow(loopSetup, 15, [this](double v) { FieldCommands::write(model_, MenuFields::loopLength(menuID_), v); }, behaviour);
    behaviourColumn->addWidget(loop_);
    column->addWidget(new InspectorSection(QStringLiteral("Behaviour"), behaviour, this));

    // Decided once, here: a menu with chaptersOf set gets no such section, and refresh does not
    // look at this again.
    if (m && !m->chaptersOf) {
        chapters_ = new ChapterMenusSection(model_, menuID_, this);
        column->addWidget(chapters_);
    }

    // Look
    auto* look = new QWidget;
    auto* lookLine = P::row(6);
    look->setLayout(lookLine);
    auto* saveTemplate = new NavyButton(QStringLiteral("Save as Template…"), QStringLiteral("square.and.arrow.down"));
    saveTemplate->setToolTip(QStringLiteral("Keep this menu's background, music, highlight, titles and lettering as a "
                                            "template, offered in New Menu for every Project"));
    useEverywhere_ = new NavyButton(QStringLiteral("Use on All Menus…"), QStringLiteral("square.stack.3d.down.right"));
    useEverywhere_->setToolTip(QStringLiteral(
        "Give every other menu this background, music, highlight and lettering (places and sizes stay)"));
    connect(saveTemplate, &NavyButton::clicked, this, &MenuInspector::saveTemplate);
    connect(useEverywhere_, &NavyButton::clicked, this, &MenuInspector::useOnAllMenus);
    lookLine->addWidget(P::buttonGrid({saveTemplate, useEverywhere_}, 1, look));
    column->addWidget(new InspectorSection(QStringLiteral("Look"), look, this));

    // Buttons
    QVBoxLayout* cardsColumn = nullptr;
    auto* cards = P::columnWidget(&cardsColumn, 6);
    cards_ = new Bound::RowColumn(6, cards);
    cardsColumn->addWidget(cards_);
    noButtons_ = P::note(QString::fromLatin1(noButtonsNote));
    cardsColumn->addWidget(noButtons_);
    column->addWidget(new InspectorSection(QStringLiteral("Buttons"), cards, this));

    column->addWidget(P::divider(this));
    auto* last = P::row(6);
    auto* remove = new NavyButton(QStringLiteral("Delete Menu"), QStringLiteral("trash"));
    remove->setToolTip(
        QStringLiteral("Delete this menu; buttons on other menus that went to it go too (Undo brings it all back)"));
    connect(remove, &NavyButton::clicked, this, [this] { model_.menus().deleteMenu(menuID_); });
    firstPlay_ = new NavyButton(QStringLiteral("Make First Play"));
    firstPlay_->setToolTip(QStringLiteral("Show this menu as soon as the disc goes in, instead of the First Menu"));
    connect(firstPlay_, &NavyButton::clicked, this, [this] {
        // Asked before anything is changed; a refusal leaves First Play as it was.
        if (!model_.media().confirmFirstPlay(PlayTarget::menu(menuID_))) return;
        model_.menus().makeFirstPlay(menuID_);
    });
    last->addWidget(P::buttonGrid({remove, firstPlay_}, 2, this));
    column->addLayout(last);

    // A timer of no interval runs once the window has nothing else to do: drawing and input first.
    moreCards_.setSingleShot(true);
    moreCards_.setInterval(0);
    connect(&moreCards_, &QTimer::timeout, this, [this] {
        // The old count is kept before raising it, so that showCards fills only the cards made in
        // this turn. The raised count may pass the number of buttons; showCards cuts it back.
        const size_t made = cardsMade_;
        cardsMade_ += cardsPerTurn;
        if (const DiscMenu* m = menu()) showCards(*m, made);
    });

    // Connected after everything is built, because refresh touches nearly all of the widgets above
    // without testing them for null.
    connect(&model_, &AppModel::projectChanged, this, &MenuInspector::refresh);
    refresh();
}

// Looked up at each call and not stored, since a pointer into the project may no longer hold after
// a change.
const DiscMenu* MenuInspector::menu() const { return menuAt(model_, index_); }

void MenuInspector::refresh() {
    const DiscMenu* m = menu();
    // Has to come before the early return, so that it also hears of a menu that is gone.
    DetailsParts::showWhilePresent(this, m != nullptr);
    if (!m) return;
    // A menu was found, so a project is open and can be dereferenced.
    const Project& project = *model_.openProject();
    Bound::showText(name_, QString::fromStdString(m->name));
    buttons_->setValue(QString::number(m->buttons.size()));
    type_->setValue(DetailsLogic::typeText(*m));

    preview_->setEnabled(!project.media.empty());
    preview_->setToolTip(project.media.empty()
                             ? QStringLiteral("Import a video first: a preview window shows one")
                             : QStringLiteral("A window showing a video or slideshow, which is a button that plays it"));

    {
        // Without the blocker, a selectionChanged set off here would pass for the user's choice
        // and be written to the project again. The braces let signals through again right after.
        const QSignalBlocker block(highlight_);
        highlight_->setSelection(m->highlight == HighlightStyle::outline ? QStringLiteral("outline")
                                 : m->highlight == HighlightStyle::dot   ? QStringLiteral("dot")
                                                                         : QStringLiteral("underline"));
    }
    selected_->setColour(m->highlightColor);
    activated_->setColour(m->activateColor);
    dvdNote_->setVisible(project.format == DiscFormat::vcd || project.format == DiscFormat::dvd);

    // The first option's key is empty and stands for no default button. The buttons are keyed by
    // id, so two with the same name remain separate choices.
    QVector<NavyPicker::Option> defaults{{QString(), QStringLiteral("First (top left)")}};
    for (const MenuButton& b : m->buttons) defaults.push_back({QString::fromStdString(b.id.text()), QString::fromStdString(b.name)});
    {
        const QSignalBlocker block(defaultButton_);
        // The options go in before the selection, which is a key among them: the button chosen may
        // be one that the old list did not have.
        defaultButton_->setOptions(defaults);
        defaultButton_->setSelection(m->defaultButton ? QString::fromStdString(m->defaultButton->text()) : QString());
    }
    // A NaN shows as 0, and since it also fails the test below, the Then row is hidden with it.
    timeout_->setValue(std::isfinite(m->timeout) ? m->timeout : 0);
    thenHolder_->setVisible(m->timeout > 0);
    then_->setValue(m->timeoutTarget);
    music_->setPath(m->music);
    volumeHolder_->setVisible(m->music.has_value());
    volume_->setLevel(m->musicVolume);
    // The loop length matters to a moving menu and to a still one with music, while the volume
    // above needs music.
    loop_->setVisible(m->isMotion() || m->music.has_value());
    const int loopSeconds = DetailsLogic::loopSeconds(m->loopLength);
    // While the user drags, the slider is left alone: a refresh during the drag would otherwise
    // set the value under the user's hand. The text shows whole seconds though the slider gets the
    // exact length; a length that is not finite falls back to those whole seconds for both.
    if (!loop_->slider()->isDragging())
        loop_->setValue(std::isfinite(m->loopLength) ? m->loopLength : loopSeconds, QString::number(loopSeconds) + " s");

    // With a single menu there is no other to give the look to.
    useEverywhere_->setEnabled(project.menus.size() >= 2);

    // From 0, because a change to the project may have touched the name or action of any card
    // already made.
    showCards(*m, 0);
    // The menu at position 0 is the First Menu, which the button would be replacing, so it is not
    // offered there.
    firstPlay_->setVisible(index_ != 0);
}

// Brings the cards in line with the menu's buttons and fills those from position "from" on.
// refresh passes 0, and the timer passes the number already made, so each later turn fills only
// its own cards.
void MenuInspector::showCards(const DiscMenu& m, size_t from) {
    // No disc holds more than a few dozen buttons on a menu: a project with thousands (pasted or
    // generated) gets cards for the first ones only, so that the inspector never holds the window.
    const size_t shown = std::min(m.buttons.size(), cardsShown);
    // At least one turn's worth, at most what is shown, and otherwise as many as before, so a
    // refresh does not throw away cards already made. With 37 buttons the count goes 10, 20, 30,
    // then 40 cut to 37, where the timer stops. If the menu shrinks to 4 buttons, it drops to 4.
    cardsMade_ = std::min(shown, std::max(cardsMade_, cardsPerTurn));
    QStringList keys;
    for (size_t i = 0; i < cardsMade_; ++i) keys << QString::fromStdString(m.buttons[i].id.text());
    const UUID menuID = menuID_;
    // Captures by reference, so it may be used only during this call. The card itself copies the
    // two ids.
    const auto make = [&](int i) { return new ButtonCard(model_, menuID, m.buttons[size_t(i)].id); };
    // extend is tried first; sync is called only when extend reports that it could not do it.
    if (!cards_->extend(keys, make)) cards_->sync(keys, make);
    // The cast holds because every row of cards_ comes from make above. There is one row for each
    // key, and there are no more keys than buttons, so the index stays in range.
    for (int i = int(from); i < cards_->count(); ++i) static_cast<ButtonCard*>(cards_->row(i))->show(i, m.buttons[size_t(i)]);
    // With every button shown, this sets the second sentence too, but the label is then hidden. At
    // 250 buttons it reads "The first 100 of 250 buttons".
    noButtons_->setText(m.buttons.empty() ? QString::fromLatin1(noButtonsNote)
                                          : QStringLiteral("The first %1 of %2 buttons are shown here; select the "
                                                           "others on the menu.")
                                                .arg(shown)
                                                .arg(m.buttons.size()));
    noButtons_->setVisible(m.buttons.empty() || shown < m.buttons.size());
    // Starting a timer that is already waiting only restarts it, so a refresh between two turns
    // does not lead to two turns at once.
    if (cardsMade_ < shown) moreCards_.start();
}

void MenuInspector::saveTemplate() {
    const DiscMenu* m = menu();
    if (!m) return;
    // Copied before the dialog opens: the project may change while it waits for an answer, so m is
    // not used after it.
    const UUID id = m->id;
    const auto name = model_.prompter().askText(
        "Save \"" + m->name + "\" as a template",
        "Its background, music, highlight, titles and lettering are kept; buttons are made afresh for each Project. "
        "The template is in New Menu, under Your Templates.",
        {"Save", "Cancel"}, m->name);
    // No name means the dialog was cancelled. The text offered at first is the menu's own name.
    if (name) model_.menus().saveTemplate(id, *name);
}

void MenuInspector::useOnAllMenus() {
    const DiscMenu* m = menu();
    const auto& project = model_.openProject();
    if (!m || !project) return;
    const UUID id = m->id;
    // This menu is not counted, since the message speaks of the others that will change.
    const int others = int(project->menus.size()) - 1;
    const int answer = model_.prompter().alert(
        DetailsLogic::useEverywhereMessage(others, m->name).toStdString(),
        "They take its background, music, highlight colours and lettering. Their buttons, words, places and sizes stay. "
        "Undo changes them back.",
        {"Use on All Menus", "Cancel"});
    // The answer is a position in the list of buttons, so 0 is "Use on All Menus"; any other
    // leaves the menus alone. Changing the order of that list would change what 0 means.
    if (answer == 0) model_.menus().useStyleOnAllMenus(id);
}

} // namespace tamber::ui
