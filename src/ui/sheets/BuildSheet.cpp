/*
 * Lays out the sheet that starts a disc build and follows it, and keeps its widgets in step with
 * the build controller and the open project. Their signals, like a new output or burner, go
 * through scheduleRefresh(), which folds them into one refreshNow() on a later turn of the event
 * loop. That reads the stored settings and the controller afresh and redraws the sheet. Choices
 * are written to the settings at once, and startBuild() takes them from there, not from the
 * widgets. The constructor must make the widgets before the first refreshNow(), which uses nearly
 * all of them.
 */
#include "ui/sheets/BuildSheet.h"

#include "editor/AppModel.h"
#include "editor/StoredSettings.h"
#include "ui/sheets/BuildSheetLogic.h"
#include "ui/sheets/BurnerChoice.h"
#include "ui/sheets/Segments.h"
#include "ui/sheets/SheetParts.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/StatusLine.h"
#include "ui/widgets/ShowInFolder.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamber::ui {

namespace Logic = BuildSheetLogic;
namespace fs = std::filesystem;

namespace {

namespace Key = StoredSettings::Key;
// Opens the settings for each write, as the readers below do for each read, so the sheet holds no
// copy that could fall out of step with what is stored.
void store(const char* key, const QVariant& value) { StoredSettings::open().setValue(key, value); }

// The order matters: a title's position is the index that setMarked() gets from the choice's value
// and that the chosen handler looks up in OutputChoice::rawValues(). Moving a title without the
// other two would store a different output from the one clicked.
const QStringList outputTitles{QStringLiteral("Burn to Disc"), QStringLiteral("Create Disc Image"),
                               QStringLiteral("Disc Folder Only")};

// Gives back the holder and, through row, the layout inside it: the caller puts the holder in its
// own layout and then fills the row. The holder belongs to parent, and hiding it hides the whole
// row.
QWidget* rowOf(QWidget* parent, QHBoxLayout*& row, int spacing = 6) {
    auto* holder = new QWidget(parent);
    row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return holder;
}

} // namespace

// With nothing stored the output is "image". Stored text that names no output comes back
// unchanged, and the logic functions decide what it marks and what it builds.
std::string BuildSheet::outputRaw() {
    return StoredSettings::open().value(Key::outputChoice, QStringLiteral("image")).toString().toStdString();
}
bool BuildSheet::keepWork() { return StoredSettings::open().value(Key::keepWork, false).toBool(); }
// An empty string stands for no stored burner; startBuild() turns it into an empty optional.
std::string BuildSheet::burnerID() {
    return StoredSettings::open().value(Key::burner, QString()).toString().toStdString();
}

// The default estimate source reads model_ only when it is called, so a project opened later is
// estimated without setting the source again.
BuildSheet::BuildSheet(AppModel& model, BuildController& builder, QWidget* parent)
    : QWidget(parent), model_(model), builder_(builder),
      estimate_([this](OutputChoice output) { return BuildController::estimate(model_, output); }) {
    setObjectName(QStringLiteral("buildSheet"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    // The layout holds the sheet at its size hint, so the sheet grows and shrinks by itself as the
    // burner block, the progress and the log come and go.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // 1. Header
    QHBoxLayout* header;
    column->addWidget(rowOf(this, header));
    header->addWidget(SheetParts::label(QStringLiteral("Build Disc"), 22, QFont::Black));
    header->addStretch(1);
    kindLine_ = SheetParts::label(QString(), 13, QFont::Normal, secondaryText);
    header->addWidget(kindLine_);

    // 2, 3. The problems
    column->addWidget(SheetParts::heading(QStringLiteral("CHECK PROJECT")));
    auto* box = new QScrollArea(this);
    box->setFocusPolicy(Qt::NoFocus); // its lines take the focus, and it follows them
    box->setFixedHeight(120);
    // The sheet's 640 less the column's margins of 22 on either side: 596.
    box->setFixedWidth(width - 44);
    box->setWidgetResizable(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFrameShape(QFrame::NoFrame);
    problems_ = new QWidget;
    problems_->setObjectName(QStringLiteral("problems"));
    // Filled through the palette: a style sheet would take the colours of the texts inside.
    QPalette grey = problems_->palette();
    grey.setColor(QPalette::Window, QColor(31, 31, 31));
    problems_->setPalette(grey);
    problems_->setAutoFillBackground(true);
    problemRows_ = new QVBoxLayout(problems_);
    problemRows_->setContentsMargins(6, 6, 6, 6);
    problemRows_->setSpacing(4);
    // This stretch stays the last item for good: refreshProblems() puts its rows in front of it
    // and stops clearing when it is the only one left.
    problemRows_->addStretch(1);
    // The scroll area takes ownership of problems_, which was made without a parent.
    box->setWidget(problems_);
    column->addWidget(box);

    // 4, 5. The output
    column->addWidget(SheetParts::heading(QStringLiteral("OUTPUT")));
    output_ = new Segments(outputTitles, this);
    output_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(output_);

    // 6. The burner
    burnerBlock_ = new QWidget(this);
    // The picker and its note share one block, so refreshNow() can hide both in one call when the
    // output is not a burned disc.
    auto* burnerColumn = new QVBoxLayout(burnerBlock_);
    burnerColumn->setContentsMargins(0, 0, 0, 0);
    burnerColumn->setSpacing(12);
    // The picker gets the stored id, and the way to store a new one, as functions. It calls the
    // reader while it is being constructed, which works because burnerID() is static and needs no
    // finished sheet.
    burner_ = new BurnerChoice(model_, builder_, [] { return burnerID(); },
                               [this](const std::string& id) {
                                   store(Key::burner, QString::fromStdString(id));
                                   scheduleRefresh();
                               },
                               burnerBlock_);
    burnerColumn->addWidget(burner_);
    burnerColumn->addWidget(SheetParts::wrapped(
        QStringLiteral("The disc image is made first, then burned and verified. Put a blank disc in when asked."), 11,
        secondaryText));
    column->addWidget(burnerBlock_);

    // 7. Keep the encoded files
    keep_ = new QCheckBox(QStringLiteral("Keep encoded files: rebuilds reuse every video and menu that has not changed"), this);
    keep_->setFont(themeFont(12));
    keep_->setAccessibleName(keep_->text());
    // Set before toggled is connected below, so showing the stored value does not write it back.
    keep_->setChecked(keepWork());
    column->addWidget(keep_);

    // 8. The estimate
    QHBoxLayout* estimate;
    estimateRow_ = rowOf(this, estimate);
    estimate->setAlignment(Qt::AlignTop);
    estimateIcon_ = new QLabel(estimateRow_);
    estimate->addWidget(estimateIcon_, 0, Qt::AlignTop);
    estimateText_ = SheetParts::wrapped(QString(), 11, secondaryText, estimateRow_);
    estimate->addWidget(estimateText_, 1);
    column->addWidget(estimateRow_);

    // 9. Stage, progress and result
    progress_ = new QWidget(this);
    auto* progress = new QVBoxLayout(progress_);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(4);
    QHBoxLayout* stageRow;
    progress->addWidget(rowOf(progress_, stageRow));
    stage_ = SheetParts::label(QString(), 12, QFont::DemiBold);
    stageRow->addWidget(stage_);
    stageRow->addStretch(1);
    percent_ = SheetParts::label(QString(), 12);
    // Digits of equal width: the interface font's figures are tabular.
    stageRow->addWidget(percent_);
    bar_ = new QProgressBar(progress_);
    // A thousand steps suit a bar nearly 600 pixels wide: in steps of one per cent it would jump
    // about six pixels at a time.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    bar_->setAccessibleName(QStringLiteral("Build progress"));
    bar_->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255, 255, 255, 38); border: none; border-radius: 3px; }"
                                       "QProgressBar::chunk { background: %1; border-radius: 3px; }")
                            .arg(tamberBlue.name()));
    progress->addWidget(bar_);
    QHBoxLayout* resultRow;
    resultRow_ = rowOf(progress_, resultRow);
    result_ = SheetParts::label(QString(), 13, QFont::Bold);
    result_->setWordWrap(true);
    makeStatusLine(result_);
    resultRow->addWidget(result_, 1);
    burnLog_ = SheetParts::button(QStringLiteral("Burn Log"), resultRow_);
    burnLog_->setToolTip(QStringLiteral("Every disc burned for this Project: when, on which burner and blank, and how it went"));
    report_ = SheetParts::button(QStringLiteral("Show Report"), resultRow_);
    report_->setToolTip(QStringLiteral("The disc's report: its titles, chapters, streams and timings"));
    reveal_ = SheetParts::button(QStringLiteral("Show in Folder"), resultRow_);
    for (QPushButton* b : {burnLog_, report_, reveal_}) resultRow->addWidget(b);
    progress->addWidget(resultRow_);
    // Where no application opens files, the sheet says so and gives the path to copy.
    unopened_ = SheetParts::label(QString(), 11);
    unopened_->setWordWrap(true);
    unopenedPath_ = new QLineEdit(progress_);
    unopenedPath_->setReadOnly(true);
    unopenedPath_->setAccessibleName(QStringLiteral("Path"));
    progress->addWidget(unopened_);
    progress->addWidget(unopenedPath_);
    // Both stay hidden until open() fails. refreshNow() leaves these two alone, so a redraw does
    // not take away a path that is still to be copied.
    unopened_->hide();
    unopenedPath_->hide();
    column->addWidget(progress_);

    // 10. The log, closed on opening
    logToggle_ = new QToolButton(this);
    logToggle_->setText(QStringLiteral("Build log"));
    logToggle_->setAccessibleName(QStringLiteral("Build log"));
    logToggle_->setCheckable(true);
    logToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    logToggle_->setArrowType(Qt::RightArrow);
    logToggle_->setAutoRaise(true);
    logToggle_->setFont(themeFont(12));
    // No frame of its own, but the theme's white edge while it has the focus.
    logToggle_->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 3px; color: white; }"
                                             " QToolButton:focus { border-color: white; }"));
    column->addWidget(logToggle_);
    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    log_->setAccessibleName(QStringLiteral("Build log"));
    // Past this count the view drops its oldest lines by itself. refreshLog() skips lines by the
    // same limit, so the two must stay equal.
    log_->setMaximumBlockCount(int(Logic::logLines));
    log_->setFixedHeight(140);
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(10);
    log_->setFont(mono);
    // refreshLog() fills the view while it is closed too, so opening it needs no reload.
    log_->setVisible(false);
    column->addWidget(log_);

    // 11. The buttons
    QHBoxLayout* buttons;
    column->addWidget(rowOf(this, buttons, 8));
    checkAgain_ = SheetParts::button(QStringLiteral("Check Again"));
    buttons->addWidget(checkAgain_);
    buttons->addStretch(1);
    cancel_ = SheetParts::button(QStringLiteral("Cancel Build"));
    close_ = SheetParts::button(QStringLiteral("Close"));
    build_ = SheetParts::button(QStringLiteral("Build"));
    build_->setDefault(true);
    // Stopping a build is destructive: its title is red.
    cancel_->setStyleSheet(QStringLiteral(".QPushButton { color: %1; }").arg(QColor(255, 105, 97).name()));
    for (QPushButton* b : {cancel_, close_, build_}) buttons->addWidget(b);

    // Stored text that names no output leaves every segment unmarked, although a build would then
    // make an image, the fallback of Logic::output().
    output_->setMarked([]() -> std::optional<int> {
        const auto marked = Logic::markedOutput(outputRaw());
        return marked ? std::optional<int>(int(marked->value)) : std::nullopt;
    }());
    connect(output_, &Segments::chosen, this, [this](int index) {
        const std::string_view raw = OutputChoice::rawValues()[size_t(index)];
        // A string_view need not end in a zero, so its length goes along. The value is stored
        // before the refresh is asked for, because refreshNow() reads the output from the settings
        // and not from the control.
        store(Key::outputChoice, QString::fromUtf8(raw.data(), qsizetype(raw.size())));
        output_->setMarked(index);
        scheduleRefresh();
    });
    // No refresh is asked for: refreshNow() does not read this setting, and startBuild() reads it
    // when a build starts.
    connect(keep_, &QCheckBox::toggled, this, [](bool on) { store(Key::keepWork, on); });
    connect(logToggle_, &QToolButton::toggled, this, [this](bool open) {
        logToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        log_->setVisible(open);
    });
    connect(checkAgain_, &QPushButton::clicked, this, [this] {
        // Space freed since the sheet opened counts too.
        estimated_.reset();
        builder_.check(model_);
        scheduleRefresh();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { builder_.cancel(); });
    connect(close_, &QPushButton::clicked, this, [this] { dismiss(); });
    connect(build_, &QPushButton::clicked, this, [this] { startBuild(); });
    connect(burnLog_, &QPushButton::clicked, this, [this] {
        // The folder is asked for at the click and not kept from the last redraw; without one the
        // click does nothing.
        if (const auto folder = model_.buildFolder()) open(*folder / "Burn Log.txt");
    });
    connect(report_, &QPushButton::clicked, this, [this] {
        if (const auto& report = builder_.reportPath()) open(*report);
    });
    connect(reveal_, &QPushButton::clicked, this, [this] {
        // The QPointer turns null when the sheet is deleted, so a late call of the callback does
        // not touch a dead sheet. While the sheet lives, the folder goes through open(), which
        // shows its path if it cannot be opened.
        if (const auto& made = builder_.resultPath())
            showInFolder(*made, [sheet = QPointer<BuildSheet>(this)](const fs::path& folder) {
                if (sheet) sheet->open(folder);
            });
    });
    SheetParts::bindKeys(
        this, [this] { startBuild(); }, [this] { return build_->isEnabled(); },
        [this] {
            // Escape closes only while no build runs, as the Close button it stands for.
            if (!builder_.running()) dismiss();
        });

    connect(&builder_, &BuildController::changed, this, &BuildSheet::scheduleRefresh);
    // A changed project makes the kept estimate stale even when the output and the running state
    // are the same, so it is dropped before the redraw.
    connect(&model_, &AppModel::projectChanged, this, [this] {
        estimated_.reset();
        scheduleRefresh();
    });

    // Every opening checks the project again and asks for a fresh drive list.
    builder_.check(model_);
    builder_.refreshDrives();
    // Drawn at once and not through the timer, so the rows' visibility and the Build button's
    // state are settled before the focus is set below.
    refreshNow();
    // The keys start on the output the build will make (Return builds from anywhere in the sheet):
    // a screen reader says first what is about to be made.
    const auto marked = output_->marked();
    (marked ? output_->segment(*marked) : build_)->setFocus(Qt::OtherFocusReason);
}

BuildSheet::~BuildSheet() = default;

// The note and the path appear only when the prompter reports failure. A later success hides them
// again, so an old path does not stay beside a file that did open.
void BuildSheet::open(const fs::path& file) {
    const bool opened = model_.prompter().openFile(file);
    unopened_->setVisible(!opened);
    unopenedPath_->setVisible(!opened);
    if (opened) return;
    const QString path = QString::fromStdString(file.string());
    unopened_->setText(QStringLiteral("No application here could open \u201C%1\u201D; its path is below to copy.")
                           .arg(QString::fromStdString(file.filename().string())));
    unopenedPath_->setText(path);
    // setText() leaves the cursor at the end, which would scroll the start of a long path out of
    // sight.
    unopenedPath_->setCursorPosition(0);
    // The note appears without taking the focus, so the alert is what tells a screen reader about
    // it.
    QAccessibleEvent shown(unopened_, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
}

// The source must be callable, as refreshNow() calls it right here. Dropping the kept estimate
// forces that call even when the output and the running state have not changed.
void BuildSheet::setEstimateSource(EstimateSource source) {
    estimate_ = std::move(source);
    estimated_.reset();
    refreshNow();
}

// The sheet does not hide or delete itself here: it asks the model's window to stop showing it.
void BuildSheet::dismiss() { model_.window().setShowBuild(false); }

void BuildSheet::startBuild() {
    // The keyboard gets here without a click, which a disabled button would have stopped, so the
    // button's state is tested here as well.
    if (!build_->isEnabled()) return;
    const std::string burner = burnerID();
    builder_.build(model_, Logic::output(outputRaw()), keepWork(),
                   burner.empty() ? std::nullopt : std::optional<std::string>(burner));
}

// A burst of published changes (a build's log lines come many to a turn) is drawn once.
void BuildSheet::scheduleRefresh() {
    // The flag stays up until a refresh runs, so ten signals in one turn start one timer.
    if (refreshPending_) return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refreshNow() may have run since and cleared the flag; this timer then has
        // nothing left to draw.
        if (refreshPending_) refreshNow();
    });
}

void BuildSheet::refreshNow() {
    // Cleared first, so a change that arrives during this redraw schedules another one and is not
    // lost.
    refreshPending_ = false;
    const auto& project = model_.openProject();
    kindLine_->setVisible(project.has_value());
    if (project)
        kindLine_->setText(QString::fromUtf8(project->format.label().data(), qsizetype(project->format.label().size())) +
                           QStringLiteral(" · ") +
                           QString::fromUtf8(project->discSize.label().data(), qsizetype(project->discSize.label().size())));

    refreshProblems();

    // Read once, so the burner block, the estimate, the result buttons and the Build title follow
    // the same output within one redraw.
    const std::string raw = outputRaw();
    burnerBlock_->setVisible(Logic::burning(raw));
    burner_->refresh();

    // The outer optional is empty when nothing has been worked out, the inner one when the source
    // had no estimate. The second answer is kept too, so a source with nothing to give is not
    // asked again at each redraw.
    if (!estimated_ || estimatedFor_ != raw || estimatedWhileRunning_ != builder_.running()) {
        estimated_ = estimate_(Logic::output(raw));
        estimatedFor_ = raw;
        estimatedWhileRunning_ = builder_.running();
    }
    const auto& estimate = *estimated_;
    estimateRow_->setVisible(estimate.has_value());
    // Without an estimate the space does not count as short, so a missing figure does not hold
    // back the build.
    bool spaceShort = false;
    if (estimate) {
        const auto look = Logic::estimateLook(estimate->needBytes, estimate->freeBytes);
        spaceShort = look.short_;
        SheetParts::setSymbol(estimateIcon_, look.symbol, 13, Logic::color(look.tone));
        estimateText_->setText(QString::fromStdString(estimate->text()));
        SheetParts::setColour(estimateText_, Logic::color(look.tone));
    }

    const bool running = builder_.running();
    const auto& result = builder_.result();
    progress_->setVisible(running || result.has_value());
    stage_->setText(QString::fromStdString(builder_.stage()));
    percent_->setVisible(running);
    percent_->setText(Logic::percent(builder_.fraction()));
    // The bar rounds where the percentage is cut: a fraction of 0.4567 puts the bar at 457 of 1000
    // beside the text "45 %".
    bar_->setValue(int(std::lround(std::clamp(builder_.fraction(), 0.0, 1.0) * 1000)));
    resultRow_->setVisible(result.has_value());
    if (result) {
        setStatusText(result_, QString::fromStdString(*result));
        SheetParts::setColour(result_, builder_.failed() ? tamberRed : systemGreen);
    } else {
        // Gone with the run it told of, so the next run's sentence is told even when the same.
        result_->clear();
    }
    const auto folder = model_.buildFolder();
    std::error_code error;
    // ResultState is filled by position, so these values must keep the order of its fields: two
    // swapped bools would still compile. The folder is tested before it is dereferenced, and
    // exists() reports trouble through error instead of throwing, which then counts as no burn
    // log.
    const auto shown = Logic::resultButtons({running, folder.has_value(),
                                             folder && fs::exists(*folder / "Burn Log.txt", error),
                                             Logic::burning(raw), builder_.reportPath().has_value(),
                                             builder_.resultPath().has_value()});
    burnLog_->setVisible(shown.burnLog);
    report_->setVisible(shown.report);
    reveal_->setVisible(shown.reveal);

    refreshLog();

    checkAgain_->setEnabled(!running);
    // The focus stays where the build is: Cancel while it runs, then Build again (or Close).
    const bool buildFocused = build_->hasFocus();
    // Both flags are read before a button is hidden or disabled, because Qt takes the focus away
    // from a widget when that happens.
    const bool cancelFocused = cancel_->hasFocus();
    cancel_->setVisible(running);
    if (running && buildFocused) cancel_->setFocus(Qt::OtherFocusReason);
    close_->setVisible(!running);
    // "&" would mark a mnemonic: doubled, it shows as itself.
    const QString title = Logic::buildTitle(raw);
    build_->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    build_->setAccessibleName(title);
    build_->setEnabled(Logic::buildEnabled(running, Logic::hasError(builder_.checks()), spaceShort));
    // Comes last, when Close is visible again and Build has its new state: the focus goes to Close
    // if a problem or a lack of space keeps Build disabled.
    if (!running && cancelFocused) (build_->isEnabled() ? build_ : close_)->setFocus(Qt::OtherFocusReason);
}

void BuildSheet::refreshProblems() {
    const auto& checks = builder_.checks();
    std::vector<UUID> ids;
    for (const CheckItem& item : checks) ids.push_back(item.id);
    // Without this test every log line of a build would delete and remake the rows, and with them
    // the focus and any text being selected. Checks are compared by id alone, so a new text has to
    // come with a new id to be drawn.
    if (ids == shownChecks_ && builder_.checkingSound() == shownChecking_) return;
    shownChecks_ = ids;
    shownChecking_ = builder_.checkingSound();

    // Stops at the stretch, which keeps the rows at the top. takeAt() hands over the layout item,
    // and deleting that does not delete the widget it holds, so both are deleted here.
    while (problemRows_->count() > 1) {
        QLayoutItem* item = problemRows_->takeAt(0);
        delete item->widget();
        delete item;
    }
    int at = 0;
    for (const CheckItem& item : checks) {
        QHBoxLayout* row;
        QWidget* line = rowOf(problems_, row);
        line->setAccessibleName(QString::fromStdString(item.text));
        const auto look = Logic::problemLook(item);
        auto* icon = new QLabel(line);
        icon->setObjectName(QStringLiteral("problemIcon"));
        SheetParts::setSymbol(icon, look.symbol, 14, Logic::color(look.tone));
        row->addWidget(icon, 0, Qt::AlignTop);
        QLabel* text = SheetParts::wrapped(QString::fromStdString(item.text), 12, Qt::white, line);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(text, 1, Qt::AlignTop);
        if (const auto fix = item.fix) {
            row->addSpacing(6);
            auto* show = new NavyButton(QStringLiteral("Show"), QStringLiteral("arrow.right.circle"), line);
            show->setAccessibleName(QStringLiteral("Show"));
            show->setAccessibleDescription(QString::fromStdString(item.text));
            show->setToolTip(QStringLiteral("Open it in the Inspector, where this is put right"));
            // The fix is copied into the handler, since the controller's list may change while
            // this row is still on screen.
            connect(show, &NavyButton::clicked, this, [this, fix = *fix] {
                model_.setSelection(fix.kind == CheckItem::Fix::Kind::media ? Selection::media(fix.id)
                                                                            : Selection::menu(fix.id));
                dismiss();
            });
            row->addWidget(show, 0, Qt::AlignTop);
        }
        // Goes in before the stretch: three problems take places 0 to 2 and push the stretch to 3,
        // where the sound check's row goes in next if it is shown.
        problemRows_->insertWidget(at++, line);
    }
    if (shownChecking_) {
        QHBoxLayout* row;
        QWidget* line = rowOf(problems_, row);
        auto* spinner = new QProgressBar(line);
        // With minimum and maximum both 0, Qt draws a busy bar without a percentage; the sheet
        // knows only that the check is going on.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(28, 6);
        spinner->setAccessibleName(QStringLiteral("Checking sound levels"));
        row->addWidget(spinner);
        row->addWidget(SheetParts::label(QStringLiteral("Checking sound levels…"), 12, QFont::Normal, secondaryText, line));
        row->addStretch(1);
        problemRows_->insertWidget(at, line);
    }
}

// The view holds the last 300 lines: only lines it has not shown are added, and of a burst only
// the last 300, so a long log costs what a short one does.
void BuildSheet::refreshLog() {
    const auto& lines = builder_.log();
    // The address only tells one build from another; it is kept as a void pointer and not
    // followed.
    const void* of = builder_.ctx().get();
    if (of != shownLogOf_ || lines.size() < shownLogLines_) {
        log_->clear();
        shownLogOf_ = of;
        shownLogLines_ = 0;
    }
    size_t from = std::max(shownLogLines_, Logic::firstShownLine(lines.size()));
    for (size_t i = from; i < lines.size(); ++i) log_->appendPlainText(QString::fromStdString(lines[i]));
    // Counts the whole log, skipped lines included, and not the lines in the view: otherwise later
    // calls would start too early and add lines twice.
    shownLogLines_ = lines.size();
}

} // namespace tamber::ui
