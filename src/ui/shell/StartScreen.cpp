/*
 * Lets the user pick a kind of disc, a picture, a name and a folder, then creates a project, or
 * opens the last, a recent or a chosen one. The choices live in StoredSettings, not in the
 * widgets: a click writes there, refreshChoices shows what is stored, and create reads it back. A
 * countdown driven by the ticker opens the last project unless the user acts first, and
 * refreshCountdown puts its state on the screen. Opening a project and reading the recent
 * summaries finish later, so their answers check that the screen still exists.
 */
#include "ui/shell/StartScreen.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "editor/StoredSettings.h"
#include "ui/shell/BlueButton.h"
#include "ui/shell/ChoiceButton.h"
#include "ui/shell/DiscCard.h"
#include "ui/shell/RecentRow.h"
#include "ui/shell/StartScreenLogic.h"
#include "ui/shell/Ticker.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/TamberTitle.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ImportPanelsLogic.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tamber::ui {

namespace fs = std::filesystem;
namespace Logic = StartScreenLogic;

namespace {

namespace Key = StoredSettings::Key;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The raw texts fall back to "dvd" and "pal" until a choice has been stored. They are kept apart
// from the parsed values so that a new choice can be compared with exactly what is stored.
QString storedFormatRaw() { return StoredSettings::open().value(Key::lastFormat, QStringLiteral("dvd")).toString(); }
QString storedStandardRaw() {
    return StoredSettings::open().value(Key::lastStandard, QStringLiteral("pal")).toString();
}
bool storedProgressive() { return StoredSettings::open().value(Key::lastProgressive, false).toBool(); }
DiscFormat storedFormat() { return Logic::storedFormat(storedFormatRaw().toStdString()); }

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(themeFont(11, QFont::Black));
    // A label draws its text in the WindowText colour. The palette is copied and changed in that
    // one role, so the others stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryText);
    label->setPalette(palette);
    return label;
}

QLabel* textLine(const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QWidget* labelled(const QString& title, QWidget* control, QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption(title, column));
    // The layout makes column the parent of the control, so the parent it was created with matters
    // only until here.
    layout->addWidget(control, 0, Qt::AlignLeft);
    return column;
}

// Shortens the text in the middle to a width in pixels and keeps the whole of it in the tooltip.
// The width passed should be the one the label is held to, 220 for the folder and 260 for the
// countdown.
void setElided(QLabel* label, const QString& text, int width) {
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, width));
    label->setToolTip(text);
}

// Shared by the action row and the recent box, so that their edges line up.
constexpr int screenWidth = 1060;

} // namespace

// Without a ticker the screen makes its own as a child. One passed in is not adopted, and since
// the destructor still stops it, it must outlive the screen.
StartScreen::StartScreen(AppModel& model, Prompter& prompter, Ticker* ticker, QWidget* parent)
    : QWidget(parent), model_(model), prompter_(prompter), ticker_(ticker ? ticker : new SecondTicker(this)) {
    setObjectName(QStringLiteral("startScreen"));
    // Comes first: the slots connected below and both refreshes use the widgets it makes.
    build();
    connect(ticker_, &Ticker::ticked, this, &StartScreen::tick);
    connect(&model_.window(), &WindowState::startupLastChanged, this, &StartScreen::startCountdown);
    connect(&model_.window(), &WindowState::launchCountdownChanged, this, &StartScreen::refreshCountdown);
    refreshChoices();
    refreshCountdown();
}

// A ticker passed in may live on, so it is stopped here. One made by the screen is still alive at
// this point, as children are deleted only after this body.
StartScreen::~StartScreen() { ticker_->stop(); }

QString StartScreen::folderPath() const {
    // Used only while no folder has been stored; a folder picked in chooseFolder takes its place.
    const QString fallback = QString::fromStdString(
        Logic::defaultFolder(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString()).string());
    return StoredSettings::open().value(Key::lastFolder, fallback).toString();
}

void StartScreen::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 34, 20, 20);
    column->setSpacing(20);
    // The screen always has the size its layout asks for and cannot be stretched by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);

    column->addWidget(new TamberTitle(60, 1.0 / 30, this), 0, Qt::AlignHCenter);

    auto* question = textLine(themeFont(20, QFont::DemiBold), Qt::white, this);
    question->setText(QStringLiteral("What sort of disc are you making today?"));
    column->addWidget(question, 0, Qt::AlignHCenter);

    auto* cardRow = new QHBoxLayout;
    cardRow->setSpacing(14);
    for (const Logic::Card& card : Logic::cards()) {
        auto* button = new DiscCard(qs(card.title), qs(card.symbol), qs(card.description), this);
        const QString raw = qs(card.format.rawValue());
        // The raw value is copied into the lambda: it is the text the settings hold, and card is
        // only the loop's reference.
        connect(button, &QAbstractButton::clicked, this, [this, raw] { chooseFormat(raw); });
        // Kept in the order of Logic::cards(), since refreshChoices pairs the two by index.
        cards_.push_back(button);
        cardRow->addWidget(button);
    }
    column->addLayout(cardRow);

    auto* settingsRow = new QHBoxLayout;
    settingsRow->setSpacing(28);
    settingsRow->addWidget(buildPictureColumn(), 0, Qt::AlignVCenter);
    settingsRow->addWidget(buildNameColumn(), 0, Qt::AlignVCenter);
    settingsRow->addWidget(buildFolderColumn(), 0, Qt::AlignVCenter);
    settingsRow->addStretch();
    column->addLayout(settingsRow);

    column->addWidget(buildActionRow());
    // Null without recent projects; the column then has no empty box or caption at its end.
    if (QWidget* recent = buildRecent()) column->addWidget(recent);

    appIcon_ = new QLabel(this);
    appIcon_->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    // Placed by hand and not in the layout, so the icon takes no room from the column: it covers
    // 16 to 80 across and 28 to 92 down.
    appIcon_->setGeometry(16, 28, 64, 64);
    appIcon_->setVisible(!QApplication::windowIcon().isNull());

    // Return and the keypad's Enter are different keys to Qt, so each gets a shortcut. They work
    // only while the focus is on the screen or a child of it, the name field included.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &StartScreen::create);
    }
}

QWidget* StartScreen::buildPictureColumn() {
    auto* row = new QWidget(this);
    // 460 at the least, and as wide as the longest row of any kind needs, so that no label is cut
    // short and the screen keeps its size when another kind is chosen.
    int needed = 460;
    for (const Logic::Card& card : Logic::cards()) {
        const auto options = Logic::pictureOptions(card.format);
        int widest = 0;
        for (const auto& option : options) widest = std::max(widest, ChoiceButton::widthFor(qs(option.label)));
        // The buttons share the row equally, so each is counted at the width of the widest, with 6
        // between neighbours. Three options with a widest of 150 need 3 * 150 + 2 * 6 = 462, which
        // is more than 460 and becomes the minimum.
        needed = std::max(needed, widest * int(options.size()) + 6 * (int(options.size()) - 1));
    }
    row->setMinimumWidth(needed);
    // Left empty here; refreshChoices fills it with the buttons of the stored kind.
    choiceRow_ = new QHBoxLayout(row);
    choiceRow_->setContentsMargins(0, 0, 0, 0);
    choiceRow_->setSpacing(6);
    return labelled(QStringLiteral("PICTURE"), row, this);
}

QWidget* StartScreen::buildNameColumn() {
    name_ = new QLineEdit(QStringLiteral("My Disc"), this);
    name_->setPlaceholderText(QStringLiteral("Project name"));
    name_->setAccessibleName(QStringLiteral("Project name"));
    name_->setFixedWidth(260);
    // The windows put the controls' style sheet in after their first paint (restyling every
    // widget costs milliseconds): the field wears its rules from the start.
    name_->setStyleSheet(tamberFields());
    // Typing is doing something on the screen: the last project stays where it is.
    connect(name_, &QLineEdit::textEdited, this, &StartScreen::stopCountdown);
    return labelled(QStringLiteral("PROJECT NAME"), name_, this);
}

QWidget* StartScreen::buildFolderColumn() {
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    folder_ = textLine(themeFont(12), Qt::white, line);
    folder_->setFixedWidth(220);
    // Shows the folder with the home folder written short. The label is for display only: create
    // takes the path from folderPath.
    setElided(folder_, qs(Logic::withTilde(folderPath().toStdString(), QDir::homePath().toStdString())), 220);
    auto* choose = new NavyButton(QStringLiteral("Choose…"), {}, line);
    choose->setAccessibleName(QStringLiteral("Choose…"));
    connect(choose, &QAbstractButton::clicked, this, &StartScreen::chooseFolder);
    layout->addWidget(folder_);
    layout->addWidget(choose);
    return labelled(QStringLiteral("SAVE IN"), line, this);
}

QWidget* StartScreen::buildActionRow() {
    auto* row = new QWidget(this);
    // A fixed size keeps the screen from changing its own when the countdown or the error line
    // comes and goes in this row.
    row->setFixedSize(screenWidth, 36);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    lastButton_ = new BlueButton(qs(Logic::lastButtonText(false, 0)), QStringLiteral("clock.arrow.circlepath"),
                                 BlueButton::loadLast, row);
    // Stays the same while refreshCountdown changes the visible text.
    lastButton_->setAccessibleName(QStringLiteral("Load Last Project"));
    connect(lastButton_, &QAbstractButton::clicked, this, [this] {
        // Stopped before opening, so that a later tick cannot open the project a second time.
        stopCountdown();
        // Read at the click and not when the button is made, because the last project can change
        // in between.
        if (const auto& last = model_.window().startupLast()) open(*last);
    });
    layout->addWidget(lastButton_);

    auto* load = new NavyButton(QStringLiteral("Load Project…"), QStringLiteral("folder"), row);
    load->setAccessibleName(QStringLiteral("Load Project…"));
    connect(load, &QAbstractButton::clicked, this, &StartScreen::load);
    layout->addWidget(load);

    countdownLine_ = textLine(themeFont(13), QColor(255, 255, 255, 217), row);
    countdownLine_->setMaximumWidth(260);
    layout->addWidget(countdownLine_);
    stopButton_ = new NavyButton(QStringLiteral("Stop countdown"), {}, row);
    stopButton_->setAccessibleName(QStringLiteral("Stop countdown"));
    connect(stopButton_, &QAbstractButton::clicked, this, &StartScreen::stopCountdown);
    layout->addWidget(stopButton_);

    layout->addStretch();
    errorLine_ = textLine(themeFont(12, QFont::DemiBold), systemOrange, row);
    errorLine_->setObjectName(QStringLiteral("startError"));
    errorLine_->setWordWrap(true);
    // Room for two lines: with a line spacing of 15 that is 2 * 15 + 2 = 32, which fits the row's
    // 36.
    errorLine_->setMaximumHeight(2 * errorLine_->fontMetrics().lineSpacing() + 2);
    errorLine_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    errorLine_->hide();
    layout->addWidget(errorLine_, 1);

    // Made without a text, which depends on the stored kind; refreshChoices sets it before the
    // constructor ends.
    createButton_ = new BlueButton({}, {}, BlueButton::create, row);
    connect(createButton_, &QAbstractButton::clicked, this, &StartScreen::create);
    layout->addWidget(createButton_);
    return row;
}

QWidget* StartScreen::buildRecent() {
    const auto recent = AppModel::recent();
    if (recent.empty()) return nullptr;
    auto* box = new QWidget(this);
    box->setFixedWidth(screenWidth);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(caption(QStringLiteral("RECENT PROJECTS"), box));
    const std::string home = QDir::homePath().toStdString();
    // Shows five at most, in the order AppModel gives them.
    for (size_t i = 0; i < recent.size() && i < 5; ++i) {
        // A copy, because the lambda below outlives the list it comes from.
        const fs::path file = recent[i];
        auto* row = new RecentRow(QString::fromStdString(file.stem().string()),
                                  qs(Logic::withTilde(file.parent_path().string(), home)), box);
        connect(row, &QAbstractButton::clicked, this, [this, file] {
            stopCountdown();
            open(file);
        });
        // Lets readSummaries find the row again by its path when the answer comes.
        recentRows_[file] = row;
        layout->addWidget(row);
    }
    return box;
}

void StartScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read at each showing, as the files may have changed since the last one; focus and countdown
    // belong to the first showing only.
    readSummaries();
    if (!shown_) {
        shown_ = true;
        // Before the countdown starts, so that this change of focus is not watched by the event
        // filter.
        name_->setFocus();
        startCountdown();
    }
    emit naturalSizeChanged(sizeHint());
}

// Watches for signs that the user is busy on the screen while the countdown runs. It answers false
// in every case, so the key or click that stops the countdown still does its usual work.
bool StartScreen::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // isAncestorOf looks only within one window, so events in a dialog opened over the screen do
    // not count.
    const bool here = widget && (widget == this || isAncestorOf(widget));
    if (!here || !countdown_.counting()) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress: stopCountdown(); break;
    case QEvent::FocusIn: {
        // The window coming back or a pop-up closing is not the user moving on.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // OtherFocusReason is what setFocus gives by default, so focus moved by code, as in
        // refreshChoices, leaves the countdown running. Moving on with Tab has its own reason and
        // stops it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::OtherFocusReason)
            stopCountdown();
        break;
    }
    default: break;
    }
    return false;
}

// ---- choices

void StartScreen::chooseFormat(const QString& raw) {
    // Compared before the write below, after which the two would always be equal. Choosing the
    // stored kind again does not stop the countdown from here.
    if (raw != storedFormatRaw()) stopCountdown();
    StoredSettings::open().setValue(Key::lastFormat, raw);
    refreshChoices();
}

void StartScreen::choosePicture(int index) {
    const auto options = Logic::pictureOptions(storedFormat());
    // The options are looked up anew for the stored kind, so an index that does not fit them is
    // dropped without touching the settings.
    if (index < 0 || size_t(index) >= options.size()) return;
    const PictureChoice& choice = options[size_t(index)].choice;
    const QString raw = qs(choice.standard.rawValue());
    if (raw != storedStandardRaw()) stopCountdown();
    StoredSettings::open().setValue(Key::lastStandard, raw);
    // Standard and progressive together make one picture choice, so both are written before the
    // buttons are refreshed.
    StoredSettings::open().setValue(Key::lastProgressive, choice.progressive);
    refreshChoices();
}

void StartScreen::refreshChoices() {
    // Read once: each reading opens the settings anew, and these are read for every choice.
    const DiscFormat format = storedFormat();
    const std::string standardRaw = storedStandardRaw().toStdString();
    const bool progressive = storedProgressive();
    const TVStandard standard = Logic::storedStandard(standardRaw);
    for (size_t i = 0; i < cards_.size(); ++i) {
        const Logic::Card& card = Logic::cards()[i];
        // The size line depends on the standard as well as the card's own kind, so every card is
        // updated and not only the chosen one.
        cards_[i]->setSizeLine(qs(Logic::sizeLine(card.format, standard)));
        cards_[i]->setChecked(card.format == format);
    }

    const auto options = Logic::pictureOptions(format);
    // With equal labels the buttons are kept and only their checked states change below. On the
    // first call choices_ is empty, so a kind with any options gets its row built.
    bool same = options.size() == choices_.size();
    for (size_t i = 0; same && i < options.size(); ++i) same = choices_[i]->text() == qs(options[i].label);
    if (!same) {
        // The row may be rebuilt from a click on one of its own buttons: they go once that click
        // is over. The focus stays in the row.
        const bool focused = std::any_of(choices_.begin(), choices_.end(), [](ChoiceButton* b) { return b->hasFocus(); });
        // Without a parent the old buttons leave the layout at once, so the new ones do not share
        // the row with them until the deletion happens.
        for (ChoiceButton* old : choices_) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        choices_.clear();
        // The tab chain starts at the last card, so there must be at least one card.
        QWidget* before = cards_.back();
        for (size_t i = 0; i < options.size(); ++i) {
            auto* button = new ChoiceButton(qs(options[i].label), choiceRow_->parentWidget());
            button->setToolTip(qs(options[i].tooltip));
            // Captures the index and not the choice; choosePicture finds the choice again among
            // the options of the stored kind, for which this row was built.
            connect(button, &QAbstractButton::clicked, this, [this, i] { choosePicture(int(i)); });
            choiceRow_->addWidget(button, 1);
            choices_.push_back(button);
            // Tab follows the screen: the cards, the pictures, then the name.
            setTabOrder(before, button);
            before = button;
        }
        setTabOrder(before, name_);
        if (focused && !choices_.empty()) choices_.front()->setFocus(Qt::OtherFocusReason);
    }
    // By now choices_ and options have the same length and order, whether the row was kept or
    // rebuilt.
    for (size_t i = 0; i < options.size(); ++i)
        choices_[i]->setChecked(Logic::isSelected(options[i].choice, format, standardRaw, progressive));
    createButton_->setText(qs(Logic::createTitle(format)));
    createButton_->setAccessibleName(createButton_->text());
}

// ---- the countdown

void StartScreen::startCountdown() {
    // Runs at the first showing and again when the last project changes. The countdown is told
    // whether there is a project to open and may decide not to count.
    countdown_.start(model_.window().launchCountdown(), model_.window().startupLast().has_value());
    // Installing the filter again only moves it to the front, so a restart does not make it see
    // events twice.
    if (countdown_.counting()) qApp->installEventFilter(this);
    refreshCountdown();
}

void StartScreen::stopCountdown() {
    countdown_.stop();
    // Removing a filter that is not installed does nothing, so this method may be called with no
    // countdown running, as most buttons do.
    qApp->removeEventFilter(this);
    refreshCountdown();
}

void StartScreen::tick() {
    const bool hasLast = model_.window().startupLast().has_value();
    // The countdown is told both whether a project is open already and whether there is a last
    // one, and decides from them whether to open it.
    if (countdown_.tick(model_.openProject().has_value(), hasLast) == Countdown::Tick::open) {
        // Shows the countdown's new state before the opening begins.
        refreshCountdown();
        open(*model_.window().startupLast());
        return;
    }
    refreshCountdown();
}

// The one place that puts the countdown on the screen and starts or stops the ticker; the methods
// that change the countdown end up here.
void StartScreen::refreshCountdown() {
    const auto& last = model_.window().startupLast();
    // Needs a last project as well as a running countdown: if the project goes away, the line and
    // the stop button are hidden and the ticker stops.
    const bool counting = last && countdown_.counting();
    lastButton_->setVisible(last.has_value());
    if (last) {
        lastButton_->setText(qs(Logic::lastButtonText(counting, countdown_.left())));
        lastButton_->setToolTip(QString::fromStdString(last->string()));
        const double target = Logic::lastButtonOpacity(counting, countdown_.left());
        // A fade is made only for a new target. It starts at the present opacity, so the colour
        // does not jump, and it deletes itself when done.
        if (target != lastButton_->fillOpacity()) {
            auto* fade = new QVariantAnimation(lastButton_);
            fade->setStartValue(lastButton_->fillOpacity());
            fade->setEndValue(target);
            fade->setDuration(500);
            fade->setEasingCurve(QEasingCurve::InOutQuad);
            // The button is both the receiver and the fade's parent, so the pointer in the lambda
            // cannot outlive it.
            connect(fade, &QVariantAnimation::valueChanged, lastButton_,
                    [button = lastButton_](const QVariant& v) { button->setFillOpacity(v.toDouble()); });
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    countdownLine_->setVisible(counting);
    stopButton_->setVisible(counting);
    if (counting) setElided(countdownLine_, qs(Logic::countdownLine(*last, countdown_.left())), 260);
    // start is called again at each refresh while the countdown runs, so a Ticker has to accept
    // that while it is already ticking.
    if (counting) ticker_->start();
    else ticker_->stop();
}

// ---- what the buttons do

void StartScreen::showError(const QString& error) {
    error_ = error;
    errorLine_->setText(error);
    errorLine_->setVisible(true);
}

void StartScreen::create() {
    // Without a value there is no usable name; the user is told, and nothing is looked up on disk
    // or created.
    const auto name = Logic::trimmedName(name_->text().toStdString());
    if (!name) {
        showError(QStringLiteral("Give the Project a name."));
        return;
    }
    const fs::path folder = folderPath().toStdString();
    const fs::path file = Logic::projectFileFor(folder, *name);
    std::error_code ignored;
    // The overload with an error code does not throw. If the path cannot be examined the answer is
    // false, and creation goes on and reports its own failure.
    if (fs::exists(file, ignored)) {
        const int answer = prompter_.alert(Logic::nameClashMessage(*name), "Open it, or choose another name.",
                                           {"Open It", "Cancel"});
        // The answer is the index in the button list, so 0 is "Open It"; any other leaves the
        // screen as it was, ready for another name.
        if (answer == 0) open(file);
        return;
    }
    // From here on a project is being created, and no tick may open the last one over it.
    stopCountdown();
    try {
        // Kind, standard and progressive come from the settings, which the buttons have kept up to
        // date; only the name is taken from its field.
        model_.create(*name, storedFormat(), Logic::storedStandard(storedStandardRaw().toStdString()),
                      storedProgressive(), folder);
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
    }
}

void StartScreen::open(const fs::path& projectFile) {
    // The start screen goes once the project is open: an answer after that has nowhere to show.
    QPointer<StartScreen> self(this);
    // The callback gets its own copy of the path, as it may run long after the caller's is gone.
    model_.openInBackground(projectFile, [self, projectFile](const std::string& error) {
        if (!self) return;
        self->showError(QStringLiteral("Could not open %1: %2")
                            .arg(QString::fromStdString(projectFile.filename().string()), QString::fromStdString(error)));
    });
}

void StartScreen::load() {
    // Stopped before the panel opens, so the last project does not open while the user is
    // choosing; cancelling does not start the countdown again.
    stopCountdown();
    std::vector<std::string> filters;
    for (const QString& filter : ImportPanelsLogic::nameFilters(ImportPanelsLogic::Kind::project))
        filters.push_back(filter.toStdString());
    const auto files = prompter_.openFiles({.message = "Choose a Tamber Project", .filters = filters});
    // An empty list means nothing was chosen. Of several files only the first is opened.
    if (!files.empty()) open(files.front());
}

void StartScreen::chooseFolder() {
    stopCountdown();
    const auto folder = prompter_.chooseFolder(
        {.message = "Choose where the Project folder is made", .folder = folderPath().toStdString()});
    // Cancelling keeps the folder stored before and its label.
    if (!folder) return;
    // This is what create will use, through folderPath; the line below only updates the label.
    StoredSettings::open().setValue(Key::lastFolder, QString::fromStdString(folder->string()));
    setElided(folder_, qs(Logic::withTilde(folder->string(), QDir::homePath().toStdString())), 220);
}

// ---- recent summaries

void StartScreen::readSummaries() {
    // A second showing makes the round 2, and answers still on their way from round 1 are then
    // dropped without touching the rows or the count.
    const int round = ++summaryRound_;
    // Shared by the answers, which come after this method has returned. With three rows it goes
    // from 3 to 0, and the third answer emits summariesRead; a file without a summary counts too.
    auto pending = std::make_shared<int>(int(recentRows_.size()));
    // Without recent rows there is nothing to wait for, and summariesRead is not emitted.
    if (*pending == 0) return;
    QPointer<StartScreen> self(this);
    for (const auto& [file, row] : recentRows_) {
        // Holds a copy of the path and nothing of the screen, so it can run to its end even if the
        // screen is deleted meanwhile.
        auto read = [file = file] { return Logic::details(file); };
        // The round is the ticket: a screen shown again since takes no late answer.
        auto show = [self, round, pending, file = file](const std::optional<std::string>& summary) {
            if (!self || self->summaryRound_ != round) return;
            if (auto row = self->recentRows_.find(file); row != self->recentRows_.end())
                row->second->setSummary(summary ? QString::fromStdString(*summary) : QString());
            if (--*pending == 0) emit self->summariesRead();
        };
        model_.pools().lookUp(model_.poster(), std::move(read), std::move(show));
    }
}

} // namespace tamber::ui
