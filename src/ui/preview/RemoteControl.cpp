/*
 * Builds the remote out of small painted buttons and turns each click into a call on the commands
 * object, which is looked up at the moment of the click. Eject is the exception: it calls the
 * restart callback directly. State flows back from the simulator handed to setSimulator(), whose
 * changed signal runs follow() to update the play key and the pop-up key. The remote owns neither
 * the simulator nor the commands, and either may be absent, in which case clicks do nothing and
 * the keys show their resting state.
 */
#include "ui/preview/RemoteControl.h"

#include "preview/DiscSimulator.h"
#include "ui/preview/PreviewCommands.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/TamberTitle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

// A remote key: a symbol and a label on a navy capsule, or a symbol in a navy (or blue) circle.
class RemoteKey : public QAbstractButton {
public:
    // A capsule may be stretched by its layout, while round and ok keep one fixed size; ok draws
    // the word "OK" and ignores symbol and label.
    enum class Shape { capsule, round, ok };

    // shape_ and tight_ are set in the initialiser list because setText() and sizeHint() below
    // already read them.
    RemoteKey(Shape shape, const QString& symbol, const QString& label, bool tight, QWidget* parent)
        : QAbstractButton(parent), shape_(shape), tight_(tight) {
        setSymbol(symbol);
        setText(label);
        setCursor(Qt::PointingHandCursor);
        // Focus by Tab only: a click does not take the keyboard focus away from the picture, so
        // its keys go on working.
        setFocusPolicy(Qt::TabFocus);
        // Keys keep their shape however short the window: the remote clips at its foot instead.
        if (shape != Shape::capsule) setFixedSize(sizeHint());
        else setFixedHeight(26);
    }
    void setSymbol(const QString& symbol) {
        symbol_ = symbol;
        update();
    }
    // QAbstractButton::setText is not virtual, so this one merely hides it. Called through a base
    // pointer, the text would change but the minimum width would stay as it was.
    void setText(const QString& text) {
        QAbstractButton::setText(text);
        if (shape_ == Shape::capsule) setMinimumWidth(sizeHint().width());
    }
    // A normal capsule needs 33 plus the label's width (two margins of 9, symbol 12, gap 3), a
    // tight one 25 plus the label (two of 6, 11 and 2). Without a label the gap goes too, so a
    // normal key is 30 wide. paintEvent() uses the same figures, and both have to change together
    // or labels get cut.
    QSize sizeHint() const override {
        switch (shape_) {
        case Shape::round: return {34, 34};
        case Shape::ok: return {46, 46};
        case Shape::capsule: break;
        }
        const QFontMetrics m(labelFont());
        const int margin = tight_ ? 6 : 9, gap = text().isEmpty() ? 0 : (tight_ ? 2 : 3);
        const int symbol = tight_ ? 11 : 12;
        return {2 * margin + symbol + gap + (text().isEmpty() ? 0 : m.horizontalAdvance(text())), 26};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        // A key held down is drawn at three quarters opacity, symbol and label included.
        const double pressed = isDown() ? 0.75 : 1.0;
        p.setOpacity(pressed);
        if (shape_ != Shape::capsule) {
            const double d = shape_ == Shape::ok ? 46 : 34;
            // Centred by hand, so the circle keeps its diameter even if the widget were larger.
            const QRectF circle((box.width() - d) / 2, (box.height() - d) / 2, d, d);
            p.setBrush(shape_ == Shape::ok ? tamberBlue : tamberNavy);
            // The white outline marks keyboard focus.
            p.setPen(hasFocus() ? QPen(Qt::white, 1.5) : Qt::NoPen);
            p.drawEllipse(circle);
            if (shape_ == Shape::ok) {
                p.setFont(themeFont(13, QFont::Black));
                p.setPen(Qt::white);
                p.drawText(circle, Qt::AlignCenter, QStringLiteral("OK"));
            } else {
                paintSymbol(p, symbol_, QRectF(circle.center() - QPointF(7, 7), QSizeF(14, 14)));
            }
            return;
        }
        QPainterPath capsule;
        // The half-pixel inset leaves a box 25 high in a key of 26, so the radius of 13 exceeds
        // half of it and Qt limits it, giving fully round ends.
        capsule.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
        p.fillPath(capsule, tamberNavy);
        if (hasFocus()) p.strokePath(capsule, QPen(Qt::white, 1.5));
        const int margin = tight_ ? 6 : 9, gap = text().isEmpty() ? 0 : (tight_ ? 2 : 3);
        const int symbol = tight_ ? 11 : 12;
        const QFontMetrics m(labelFont());
        const int content = symbol + gap + (text().isEmpty() ? 0 : m.horizontalAdvance(text()));
        // Symbol and label are centred as one block, but never start inside the margin. With a
        // tight block 50 wide, a key of 70 starts it at 10, while a key of 60 would give 5 and is
        // held at 6.
        const double left = std::max<double>(margin, (box.width() - content) / 2);
        paintSymbol(p, symbol_, QRectF(left, (box.height() - symbol) / 2, symbol, symbol));
        if (text().isEmpty()) return;
        p.setFont(labelFont());
        p.setPen(Qt::white);
        p.drawText(QRectF(left + symbol + gap, 0, box.width(), box.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QFont labelFont() const { return themeFont(tight_ ? 10 : 11, QFont::Bold); }

    Shape shape_;
    bool tight_;
    QString symbol_;
};

// The name serves as tooltip and accessible name, and RemoteControl::button() finds keys by the
// latter, so it should stay unique within the remote.
RemoteKey* key(QWidget* parent, const QString& symbol, const QString& label, bool tight, const QString& name) {
    auto* button = new RemoteKey(RemoteKey::Shape::capsule, symbol, label, tight, parent);
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

RemoteKey* round(QWidget* parent, const QString& symbol, const QString& name) {
    auto* button = new RemoteKey(RemoteKey::Shape::round, symbol, {}, false, parent);
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

} // namespace

// Layout and wiring are done once here; later changes of disc go through setSimulator() alone,
// without rebuilding any key.
RemoteControl::RemoteControl(std::function<PreviewCommands*()> commands, std::function<void()> restart, QWidget* parent)
    : QWidget(parent), commands_(std::move(commands)) {
    setFixedWidth(fixedWidth);
    // A short window cuts the remote's foot rather than growing to hold all of it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    // Wraps an action into a slot that asks for the commands on each click. Storing the pointer
    // instead would leave it dangling after a restart, which replaces the commands object. With no
    // getter or no commands the click is dropped.
    const auto send = [this](auto action) {
        return [this, action] {
            if (PreviewCommands* commands = commands_ ? commands_() : nullptr) action(*commands);
        };
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(new TamberTitle(17, 1.0 / 30, this), 0, Qt::AlignHCenter);
    auto* caption = new QLabel(QStringLiteral("REMOTE"), this);
    caption->setFont(themeFont(10, QFont::Black));
    caption->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    column->addWidget(caption, 0, Qt::AlignHCenter);

    auto* menus = new QHBoxLayout;
    auto* title = key(this, QStringLiteral("list.bullet.rectangle"), QStringLiteral("Title"), false, QStringLiteral("Title"));
    auto* menu = key(this, QStringLiteral("line.3.horizontal"), QStringLiteral("Menu"), false, QStringLiteral("Menu"));
    // Title and Menu differ only in their target, the first menu or the last one; both save the
    // resume point before leaving.
    connect(title, &QAbstractButton::clicked, this, send([](PreviewCommands& c) {
                c.saveResume();
                c.perform(PlayTarget::firstMenu());
            }));
    connect(menu, &QAbstractButton::clicked, this, send([](PreviewCommands& c) {
                c.saveResume();
                c.perform(PlayTarget::lastMenu());
            }));
    menus->addWidget(title);
    menus->addWidget(menu);
    column->addLayout(menus);

    auto* pad = new QVBoxLayout;
    pad->setSpacing(4);
    auto* up = round(this, QStringLiteral("chevron.up"), QStringLiteral("Up"));
    auto* down = round(this, QStringLiteral("chevron.down"), QStringLiteral("Down"));
    auto* left = round(this, QStringLiteral("chevron.left"), QStringLiteral("Left"));
    auto* right = round(this, QStringLiteral("chevron.right"), QStringLiteral("Right"));
    auto* ok = new RemoteKey(RemoteKey::Shape::ok, {}, {}, false, this);
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setToolTip(QStringLiteral("OK"));
    for (auto [button, direction] : {std::pair{up, Direction::up}, std::pair{down, Direction::down},
                                     std::pair{left, Direction::left}, std::pair{right, Direction::right}}) {
        // A plain copy, since lambdas cannot capture a structured binding before C++20.
        const Direction d = direction;
        // Holding a direction key repeats its clicked signal, so each repeat sends another press.
        // OK is left out and sends one enter per click.
        button->setAutoRepeat(true);
        connect(button, &QAbstractButton::clicked, this, send([d](PreviewCommands& c) { c.press(d); }));
    }
    connect(ok, &QAbstractButton::clicked, this, send([](PreviewCommands& c) { c.enter(); }));
    pad->addWidget(up, 0, Qt::AlignHCenter);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(4);
    middle->addStretch(1);
    middle->addWidget(left);
    middle->addWidget(ok);
    middle->addWidget(right);
    middle->addStretch(1);
    pad->addLayout(middle);
    pad->addWidget(down, 0, Qt::AlignHCenter);
    column->addLayout(pad);

    auto* transport = new QHBoxLayout;
    auto* back = key(this, QStringLiteral("backward.end.fill"), {}, false, QStringLiteral("Previous Chapter"));
    auto* play = key(this, QStringLiteral("pause.fill"), {}, false, QStringLiteral("Pause"));
    auto* forward = key(this, QStringLiteral("forward.end.fill"), {}, false, QStringLiteral("Next Chapter"));
    // Kept because follow() changes this key's symbol and name with the pause state.
    playPause_ = play;
    connect(back, &QAbstractButton::clicked, this, send([](PreviewCommands& c) { c.skip(false); }));
    connect(play, &QAbstractButton::clicked, this, send([](PreviewCommands& c) { c.togglePause(); }));
    connect(forward, &QAbstractButton::clicked, this, send([](PreviewCommands& c) { c.skip(true); }));
    transport->addWidget(back);
    transport->addWidget(play);
    transport->addWidget(forward);
    column->addLayout(transport);

    auto* stop = key(this, QStringLiteral("stop.fill"), QStringLiteral("Stop"), false, QStringLiteral("Stop"));
    connect(stop, &QAbstractButton::clicked, this, send([](PreviewCommands& c) { c.stop(); }));
    column->addWidget(stop, 0, Qt::AlignHCenter);

    auto* streams = new QHBoxLayout;
    streams->setSpacing(4);
    // Tight keys, because two labelled ones share a row of 146: the remote's 170 less a margin of
    // 12 on either side.
    auto* audio = key(this, QStringLiteral("speaker.wave.2"), QStringLiteral("Audio"), true, QStringLiteral("Audio"));
    auto* subtitle = key(this, QStringLiteral("captions.bubble"), QStringLiteral("Subtitle"), true, QStringLiteral("Subtitle"));
    connect(audio, &QAbstractButton::clicked, this, send([](PreviewCommands& c) { c.audioKey(); }));
    connect(subtitle, &QAbstractButton::clicked, this, send([](PreviewCommands& c) { c.subtitleKey(); }));
    streams->addWidget(audio);
    streams->addWidget(subtitle);
    column->addLayout(streams);

    popUp_ = key(this, QStringLiteral("rectangle.grid.2x2"), QStringLiteral("Pop-up Menu"), false, QStringLiteral("Pop-up Menu"));
    connect(popUp_, &QAbstractButton::clicked, this, send([](PreviewCommands& c) { c.popUpKey(); }));
    column->addWidget(popUp_, 0, Qt::AlignHCenter);
    // Takes up spare height, which pushes Eject and the help text to the foot.
    column->addStretch(1);

    auto* eject = new NavyButton(QStringLiteral("Eject & Reinsert"), QStringLiteral("eject"), this);
    eject->setAccessibleName(QStringLiteral("Eject & Reinsert"));
    // Restarting does not pass through the commands, so it works even when there is no simulator
    // to receive any.
    connect(eject, &QAbstractButton::clicked, this, [restart = std::move(restart)] {
        if (restart) restart();
    });
    column->addWidget(eject, 0, Qt::AlignHCenter);
    // The help text holds an en dash, hence the decoding from UTF-8.
    auto* helpText = new QLabel(QString::fromUtf8(help), this);
    helpText->setFont(themeFont(10));
    helpText->setWordWrap(true);
    helpText->setAlignment(Qt::AlignCenter);
    helpText->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    column->addWidget(helpText);
    // With no simulator yet, this hides the pop-up key and leaves the play key on "Pause".
    follow();
}

// The old simulator is disconnected first, so one that lives on can no longer drive the remote,
// and setting the same one twice does not double the connection. Null is allowed and returns the
// keys to their resting state. The QPointer also turns null by itself if the simulator is
// destroyed first.
void RemoteControl::setSimulator(DiscSimulator* simulator) {
    if (sim_) disconnect(sim_, nullptr, this, nullptr);
    sim_ = simulator;
    if (sim_) connect(sim_, &DiscSimulator::changed, this, &RemoteControl::follow);
    follow();
}

// Matches the name as it is now: the play key answers to "Play" while paused and to "Pause"
// otherwise, so looking for the wrong one gives null.
QAbstractButton* RemoteControl::button(const QString& name) const {
    for (auto* b : findChildren<QAbstractButton*>())
        if (b->accessibleName() == name) return b;
    return nullptr;
}

void RemoteControl::follow() {
    const bool paused = sim_ && sim_->paused();
    // The cast holds because the constructor made this button with key(), which returns a
    // RemoteKey.
    static_cast<RemoteKey*>(playPause_)->setSymbol(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    const QString name = paused ? QStringLiteral("Play") : QStringLiteral("Pause");
    playPause_->setAccessibleName(name);
    playPause_->setToolTip(name);
    // The pop-up key exists for Blu-ray projects only; hidden, it gives up its place in the
    // column.
    popUp_->setVisible(sim_ && sim_->project().format.isBluray());
}

void RemoteControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel so that the one-pixel edge falls wholly inside the widget and is not
    // cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 26, 26);
    p.fillPath(shape, QColor::fromRgbF(0.14f, 0.14f, 0.14f));
    p.strokePath(shape, QPen(tamberEdge, 1));
}

} // namespace tamber::ui
