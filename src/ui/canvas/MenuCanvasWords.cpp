// Words typed in place, and media rows dropped on the canvas.
#include "ui/canvas/MenuCanvas.h"

#include "editor/AppModel.h"
#include "editor/ElementCommands.h"
#include "render/AttributedText.h"
#include "render/MenuRenderer.h"
#include "ui/canvas/CanvasLogic.h"
#include "ui/models/MediaListModel.h"
#include "ui/theme/Colors.h"

#include <QDragEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextEdit>

namespace tamber::ui {

namespace L = CanvasLogic;

namespace {

// The style the editor shows: a text's own, else the caption's, else the caption default.
TextStyle editorStyle(const MenuElement& e) {
    if (const TextStyle* style = e.kind.textStyle()) return *style;
    if (e.caption) return *e.caption;
    return TextStyle{};
}

} // namespace

// Opens the typing field over an element and selects it. Called again for the element already
// being edited, it builds a fresh field from the stored words.
void MenuCanvas::startEditing(const UUID& id) {
    if (options_.readOnly) return;
    const MenuElement* e = menu_.element(id);
    if (!e || !(e->kind.isText() || e->caption)) return;
    if (editing_ && *editing_ != id) {
        // Another element: its words were saved as they were typed.
        editing_.reset();
        // editor_ goes on pointing at the old field until makeEditor replaces it and calls
        // deleteLater once more, which Qt allows.
        if (editor_) editor_->deleteLater();
    }
    editText_ = QString::fromStdString(e->kind.isText() ? e->kind.textStyle()->string
                                                        : (e->caption ? e->caption->string : std::string()));
    editing_ = id;
    model_.setSelection(Selection::of(menu_.id, {id}));
    makeEditor(*e);
    askPicture();
    update();
}

// Builds a plain-text field in the element's style, filled from editText_. The text, alignment and
// cursor are set before textChanged is connected, so filling the field saves nothing. editing_ has
// to be set first, since placeEditor gives up without it.
void MenuCanvas::makeEditor(const MenuElement& e) {
    if (editor_) editor_->deleteLater();
    auto* field = new QTextEdit(this);
    editor_ = field;
    field->setAcceptRichText(false);
    field->setFrameShape(QFrame::NoFrame);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setAccessibleName(QString::fromStdString(e.name.empty() ? std::string("Words") : e.name));
    field->document()->setDocumentMargin(0);
    const TextStyle style = editorStyle(e);
    const double s = scale();
    QFont font = menuFont(style.font, style.size, style.bold);
    // Rounded to whole pixels and never below 1, as QFont takes no pixel size of zero: 17.6 gives
    // 18, and 0.3 would round to 0 but gives 1.
    font.setPixelSize(std::max(1, int(std::lround(L::editorFontPoints(style.size, s)))));
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, qColour(style.color));
    field->setPalette(palette);
    field->viewport()->setAutoFillBackground(false);
    field->setAttribute(Qt::WA_TranslucentBackground);
    if (style.shadow) {
        auto* shadow = new QGraphicsDropShadowEffect(field);
        shadow->setColor(QColor(0, 0, 0, 153));
        shadow->setBlurRadius(1);
        shadow->setOffset(1, 1);
        field->setGraphicsEffect(shadow);
    }
    field->setPlainText(editText_);
    const Qt::Alignment align = style.align == TextAlign::left    ? Qt::AlignLeft
                                : style.align == TextAlign::right ? Qt::AlignRight
                                                                  : Qt::AlignHCenter;
    // setAlignment on the field reaches only the paragraph at the cursor, so the format is merged
    // over the whole document; stored words with line breaks hold several paragraphs.
    QTextCursor all(field->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(align);
    all.mergeBlockFormat(format);
    field->moveCursor(QTextCursor::End);
    field->installEventFilter(this);
    connect(field, &QTextEdit::textChanged, this, [this, field, align] {
        // A replaced field lives on until the event loop deletes it; without this check its
        // changes would land in the words of the element now being edited.
        if (field != editor_) return;
        // New paragraphs keep the alignment.
        if (field->alignment() != align) field->setAlignment(align);
        editText_ = field->toPlainText();
        saveEdit();
    });
    placeEditor();
    field->show();
    field->setFocus(Qt::OtherFocusReason);
}

void MenuCanvas::placeEditor() {
    if (!editor_ || !editing_) return;
    const MenuElement* e = menu_.element(*editing_);
    if (!e) return;
    const QRectF box = L::editorRect(L::editorBox(*e), scale());
    if (box.isEmpty()) return;
    // Grows downwards as lines are added.
    const double height = std::max(box.height(), editor_->document()->size().height());
    // The box is relative to the canvas, so it is moved by canvasRect's corner into widget
    // coordinates. Only the bottom edge grows: a box 40 high with a document 65 high gains 25
    // pixels, and one with a document 30 high gains none.
    editor_->setGeometry(box.translated(canvasRect().topLeft()).toAlignedRect().adjusted(0, 0, 0, int(height - box.height())));
}

// Shift with Return falls through to the field and starts a new line; Return alone, Enter and
// Escape are swallowed here, so no line break is added as the editing ends.
bool MenuCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && editor_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool submit = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                                !(key->modifiers() & Qt::ShiftModifier);
            if (submit || key->key() == Qt::Key_Escape) {
                // Escape keeps the words: they are saved already, and undo takes them back.
                endEditing();
                setFocus(Qt::OtherFocusReason);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            auto* focus = static_cast<QFocusEvent*>(event);
            // A menu or a window switch is not the user leaving the field.
            if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason)
                endEditing();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Saves and closes the field; a second call does nothing. It can run inside the field's own event,
// so the field is deleted later, and hiding a focused field sends another focus-out, so editing_
// is cleared and the filter removed before hide().
void MenuCanvas::endEditing() {
    if (!editing_) return;
    saveEdit();
    editing_.reset();
    if (editor_) {
        editor_->removeEventFilter(this);
        editor_->hide();
        editor_->deleteLater();
    }
    editor_ = nullptr;
    askPicture();
    update();
}

// Words equal to the stored ones send no command, so the save in endEditing adds nothing when the
// last keystroke was already stored.
void MenuCanvas::saveEdit() {
    if (!editing_) return;
    const auto mi = menuIndex();
    if (!mi) return;
    const MenuElement* e = menu_.element(*editing_);
    if (!e) return;
    const std::string text = editText_.toStdString();
    if (e->kind.isText() && e->kind.textStyle()->string == text) return;
    if (!e->kind.isText() && e->caption && e->caption->string == text) return;
    model_.elements().typeWords(menu_.id, *editing_, text);
}

// ---- drops

void MenuCanvas::dragEnterEvent(QDragEnterEvent* event) {
    // Any text is let in here; whether it is a media row is found out at the drop, in dropText.
    if (!event->mimeData()->hasText()) return event->ignore();
    dropTargeted_ = true;
    update();
    event->acceptProposedAction();
}

void MenuCanvas::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) return event->ignore();
    event->acceptProposedAction();
}

void MenuCanvas::dragLeaveEvent(QDragLeaveEvent*) {
    dropTargeted_ = false;
    update();
}

void MenuCanvas::dropEvent(QDropEvent* event) {
    // Qt sends no drag-leave before a drop, so the mark is cleared here too.
    dropTargeted_ = false;
    update();
    const QMimeData* data = event->mimeData();
    if (data->hasText() && dropText(data->text(), event->source(), event->position())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Answers true once dropMedia has been called; the position goes through toDesign first, from
// widget to menu units.
bool MenuCanvas::dropText(const QString& text, QObject* source, QPointF at) {
    // Only our own rows (a drag from another application has no source here).
    if (options_.readOnly || !source || !model_.openProject()) return false;
    const std::optional<UUID> media = MediaListModel::payloadMedia(text.trimmed());
    if (!media) return false;
    const QPointF point = toDesign(at);
    const UUID menu = menu_.id;
    model_.elements().dropMedia(menu, *media, point.x(), point.y());
    return true;
}

} // namespace tamber::ui
