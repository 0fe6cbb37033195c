/*
 * Chooses what the viewer shows from the project and the selection, and keeps that widget while
 * its key stays the same. Project and selection changes lead to refresh(), which builds a key from
 * the kind of content and its id; an equal key updates the current widget or leaves it, and a
 * different one goes through show() to replace it. The pane also owns the video player, made on
 * first need or shortly ahead when the project has video, and the toggles that drive the edited
 * menu's canvas.
 */
#include "ui/viewer/ViewerPane.h"

#include "editor/AppModel.h"
#include "editor/ElementCommands.h"
#include "preview/PreviewPlayers.h"
#include "ui/canvas/PreviewPlayerPool.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Pane.h"
#include "ui/theme/TamberTitle.h"
#include "ui/viewer/MenuView.h"
#include "ui/viewer/SlideshowViewer.h"
#include "ui/viewer/VideoViewer.h"
#include "ui/widgets/EditorSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tamber::ui {

namespace {

QCheckBox* toggle(const QString& text, bool on, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setFont(themeFont(11));
    box->setChecked(on);
    return box;
}

// The add buttons under an edited menu.
QWidget* addBar(AppModel& model, const UUID& menu) {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    // Each row pairs a button's texts with the command it runs, as a pointer to a member of
    // ElementCommands taking the menu's id. Another button needs only another row.
    const struct {
        const char* text;
        const char* symbol;
        const char* help;
        void (ElementCommands::*action)(const UUID&);
    } buttons[] = {
        {"Add Text", "textformat", "Put new words in the middle of the menu; double-click them to edit",
         &ElementCommands::addText},
        {"Add Shape", "square.fill", "Put a rectangle on the menu (colour and corners in the Inspector)",
         &ElementCommands::addShape},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(bar);
        button->setText(QString::fromUtf8(b.text));
        button->setIcon(symbolIcon(QString::fromUtf8(b.symbol)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setToolTip(QString::fromUtf8(b.help));
        button->setAccessibleName(QString::fromUtf8(b.text));
        button->setFont(themeFont(11));
        // Copied out of the table, which is gone by the time the button is clicked; the menu's id
        // is captured by value for the same reason.
        const auto action = b.action;
        QObject::connect(button, &QToolButton::clicked, bar, [&model, menu, action] { (model.elements().*action)(menu); });
        row->addWidget(button);
    }
    row->addStretch(1);
    return bar;
}

// The edited menu: its canvas over the add bar.
QWidget* editedMenu(AppModel& model, const DiscMenu& menu, MenuCanvas::Options options) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MenuView(model, menu, options), 1);
    column->addWidget(addBar(model, menu.id));
    return box;
}

// Nothing to show and no menu yet: what to do next, which depends on whether there is media.
QString hintFor(const Project& project) {
    if (project.media.empty()) return QStringLiteral("Import Media, then make a menu.");
    return QStringLiteral("Select Media to play it here, or click New Menu to make a menu.");
}

QWidget* hint(const QString& sentence) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setSpacing(10);
    column->addStretch(1);
    auto* title = new TamberTitle(42, 1.0 / 30, box);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* text = new QLabel(sentence, box);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    // The full width, so that the sentence wraps only when the pane is narrower than it.
    column->addWidget(text);
    column->addStretch(1);
    return box;
}

} // namespace

ViewerPane::ViewerPane(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), body_(new QWidget), accessory_(new QWidget),
      previewPlayers_(new PreviewPlayerPool(this)) {
    auto* toggles = new QHBoxLayout(accessory_);
    toggles->setContentsMargins(0, 0, 0, 0);
    toggles->setSpacing(10);
    // Buttons and Safe Area start from the stored settings, and their handlers store them again.
    // Highlight starts on and Remote off in each new pane.
    buttons_ = toggle(QStringLiteral("Buttons"), EditorSettings::showButtons(), accessory_);
    highlight_ = toggle(QStringLiteral("Highlight"), true, accessory_);
    safeArea_ = toggle(QStringLiteral("Safe Area"), EditorSettings::showSafeArea(), accessory_);
    remote_ = toggle(QStringLiteral("Remote"), false, accessory_);
    remote_->setToolTip(QStringLiteral(
        "Try the menu with the remote: arrow keys move the highlight, Return presses. Arrows show where each key "
        "goes from the lit button; drag from it to another button to change that. Click a button to light it."));
    for (QCheckBox* box : {buttons_, highlight_, safeArea_, remote_}) toggles->addWidget(box);
    connect(buttons_, &QCheckBox::toggled, this, [this](bool on) {
        EditorSettings::setShowButtons(on);
        // There may be no edited canvas just now; the next one reads the toggles through
        // canvasOptions() when it is built.
        if (MenuCanvas* canvas = editedCanvas()) canvas->setShowButtons(on);
    });
    connect(safeArea_, &QCheckBox::toggled, this, [this](bool on) {
        EditorSettings::setShowSafeArea(on);
        if (MenuCanvas* canvas = editedCanvas()) canvas->setShowSafe(on);
    });
    connect(highlight_, &QCheckBox::toggled, this, [this](bool on) {
        if (MenuCanvas* canvas = editedCanvas()) canvas->setShowHighlight(on);
    });
    connect(remote_, &QCheckBox::toggled, this, [this](bool on) {
        if (MenuCanvas* canvas = editedCanvas()) canvas->setRemote(on);
    });

    // A plain QWidget does not paint its palette's window colour by itself.
    body_->setAutoFillBackground(true);
    QPalette palette = body_->palette();
    palette.setColor(QPalette::Window, tamberWindow);
    body_->setPalette(palette);
    // The layout has to exist before the refresh() at the end, because show() adds the content to
    // it.
    auto* fill = new QVBoxLayout(body_);
    fill->setContentsMargins(0, 0, 0, 0);

    pane_ = new Pane(QStringLiteral("Viewer"), body_, accessory_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pane_);

    connect(&model_, &AppModel::projectChanged, this, &ViewerPane::refresh);
    connect(&model_, &AppModel::selectionChanged, this, &ViewerPane::refresh);
    // The connections report later changes only, so what is already open is shown here.
    refresh();
}

ViewerPane::~ViewerPane() = default;

Player& ViewerPane::player() {
    // Made once and then shared by each video viewer this pane builds.
    if (!player_) player_ = PreviewPlayers::forViewer(PreviewPlayers::audioOutput(), QSize(640, 360));
    return *player_;
}

void ViewerPane::holdPlayerAhead(bool held) {
    playerAheadHeld_ = held;
    if (held) return;
    // Asks again at once on release, because a request dropped during the hold is not remembered
    // and no refresh need follow.
    if (const auto& project = model_.openProject()) startPlayerAhead(*project);
}

void ViewerPane::startPlayerAhead(const Project& project) {
    // Nothing to do when the player exists, a timer is already pending, or starting is held back.
    if (player_ || playerAheadAsked_ || playerAheadHeld_) return;
    const auto isVideo = [](const MediaItem& item) { return item.kind == MediaKind::video; };
    // A project without video is not made to pay for a player it may never use.
    if (std::none_of(project.media.begin(), project.media.end(), isVideo)) return;
    playerAheadAsked_ = true;
    // A timer rather than a call posted for the next pass, which would run in the turn that asked.
    QTimer::singleShot(1, this, [this] {
        // Cleared before the hold is tested; left set, it would make startPlayerAhead() return
        // early from then on.
        playerAheadAsked_ = false;
        // Held since it was asked for: asked again once let go.
        if (playerAheadHeld_) return;
        // If a video was opened in the meantime, player() returns that same player and makes no
        // second one.
        player().startAhead();
    });
}

MenuCanvas* ViewerPane::editedCanvas() const {
    // The key decides, not the mere presence of a canvas: the read-only first menu has a key
    // starting with "first|", so the toggles leave it alone.
    if (!shown_ || !shownKey_.startsWith(QLatin1String("menu|"))) return nullptr;
    return shown_->findChild<MenuCanvas*>();
}

MenuCanvas::Options ViewerPane::canvasOptions() const {
    MenuCanvas::Options options;
    options.showSafe = showSafeArea();
    options.showButtons = showButtons();
    options.showHighlight = showHighlight();
    options.remote = showRemote();
    options.players = previewPlayers_;
    return options;
}

bool ViewerPane::showButtons() const { return buttons_->isChecked(); }
bool ViewerPane::showHighlight() const { return highlight_->isChecked(); }
bool ViewerPane::showSafeArea() const { return safeArea_->isChecked(); }
bool ViewerPane::showRemote() const { return remote_->isChecked(); }

QString ViewerPane::title() const {
    const auto& project = model_.openProject();
    if (!project) return QStringLiteral("Viewer");
    // The menu is tried before the media item, in the same order as refresh(), so the title names
    // what is shown.
    if (const DiscMenu* menu = project->menu(model_.selectedMenuID()))
        return QStringLiteral("Viewer — ") + QString::fromStdString(menu->name);
    if (const MediaItem* item = project->mediaItem(model_.selectedMediaID()))
        return QStringLiteral("Viewer — ") + QString::fromStdString(item->name);
    return QStringLiteral("Viewer");
}

void ViewerPane::show(const QString& key, QWidget* content) {
    // Whatever shows now without the player leaves it silent and empty; an empty one is left
    // alone, as emptying it again would wait for mpv's core for nothing.
    const auto* video = qobject_cast<VideoViewer*>(content);
    // The new viewer is already built when this runs and may have been handed the player, so
    // unloading then would take the file from under it.
    if (player_ && player_->hasFile() && !(video && video->player())) player_->unload();
    // Deletion is deferred because a refresh can be set off by a signal from inside the old
    // content, whose code is then still running. Hiding it at once keeps it from sharing the
    // layout with the new content until it goes.
    if (shown_) shown_->deleteLater();
    if (shown_) shown_->hide();
    shown_ = content;
    shownKey_ = key;
    // With no content the key is still replaced, so no later refresh can match the old one.
    if (!content) return;
    body_->layout()->addWidget(content);
    content->show();
}

void ViewerPane::refresh() {
    pane_->setTitle(title());
    accessory_->setVisible(model_.selectedMenuID().has_value());
    const auto& project = model_.openProject();
    // Closing the project also empties the player, as show() finds no video viewer in the new
    // content.
    if (!project) return show({}, nullptr);
    startPlayerAhead(*project);

    if (const DiscMenu* menu = project->menu(model_.selectedMenuID())) {
        const QString key = QStringLiteral("menu|") + QString::fromStdString(menu->id.text());
        if (key == shownKey_ && shown_) {
            // The shown widget here is the box holding canvas and add bar, so the MenuView is
            // looked up inside it. Updating in place keeps the canvas the user is working on.
            if (auto* view = shown_->findChild<MenuView*>()) view->update(*menu);
            return;
        }
        return show(key, editedMenu(model_, *menu, canvasOptions()));
    }
    if (const MediaItem* item = project->mediaItem(model_.selectedMediaID())) {
        if (item->kind == MediaKind::slideshow) {
            const QString key = QStringLiteral("slideshow|") + QString::fromStdString(item->id.text());
            // The key's prefix tells which class was built for it, which makes the static cast
            // valid; a new kind of content needs a prefix of its own.
            if (key == shownKey_ && shown_) return static_cast<SlideshowViewer*>(shown_.data())->update(*item);
            return show(key, new SlideshowViewer(model_, *item));
        }
        // Includes the file's path, unlike the slideshow key: a slideshow viewer takes any edit
        // through update(), while a video viewer settles on its file when built.
        const QString key = QStringLiteral("video|") + VideoViewer::identityOf(*item);
        if (key == shownKey_ && shown_) return static_cast<VideoViewer*>(shown_.data())->update(*item);
        // Passed as a function so that the viewer can decide whether a player is needed at all.
        return show(key, new VideoViewer(model_, *item, [this]() -> Player& { return player(); }));
    }
    if (!project->menus.empty()) {
        const DiscMenu& first = project->menus.front();
        // A separate prefix from "menu|", so selecting this very menu replaces the read-only view
        // with an editable one although the id is the same.
        const QString key = QStringLiteral("first|") + QString::fromStdString(first.id.text());
        if (key == shownKey_ && shown_) return static_cast<MenuView*>(shown_.data())->update(first);
        MenuCanvas::Options options;
        options.showButtons = false;
        options.showHighlight = false;
        options.readOnly = true;
        options.players = previewPlayers_;
        return show(key, new MenuView(model_, first, options));
    }
    const QString sentence = hintFor(*project);
    // The hint has no update(), so it is rebuilt when its sentence changes, as when the first
    // media arrives, and otherwise left standing.
    if (shownKey_ == QLatin1String("hint") && shown_ && shown_->findChild<QLabel*>()->text() == sentence) return;
    show(QStringLiteral("hint"), hint(sentence));
}

} // namespace tamber::ui
