// The end-to-end cases' file manager stand-in: a small window named "Drag Source" that, pressed
// and moved, drags the files (or addresses) it was given to whatever window lies under the pointer,
// as a file manager drags files. While the drag goes on it prints each new answer of the window
// under the pointer ("over copy", "over ignore"), so a case lets go only once the target has
// answered; when the drag ends it prints the target's last answer, "dropped copy" (or move, link)
// or "dropped ignore" (refused). The window that took the drop reads the files from this program
// after the drop, so it stays until it is ended, or for a minute.
//   tamber-drag-source PATH-OR-URL...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

const char* actionName(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::MoveAction: return "move";
    case Qt::LinkAction: return "link";
    default: return "ignore";
    }
}

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("Drag Source"));
        setAccessibleName(QStringLiteral("Drag Source"));
        resize(160, 100);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || dragging_) return;
        if ((event->position().toPoint() - pressed_).manhattanLength() < QApplication::startDragDistance()) return;
        dragging_ = true;
        auto* data = new QMimeData;
        data->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            std::printf("over %s\n", actionName(action));
            std::fflush(stdout);
        });
        const Qt::DropAction answer = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("dropped %s\n", actionName(answer));
        std::fflush(stdout);
        hide();
        QTimer::singleShot(60000, qApp, &QApplication::quit);
    }

private:
    QList<QUrl> urls_;
    QPoint pressed_;
    bool dragging_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& argument : app.arguments().mid(1))
        urls.push_back(argument.contains(QStringLiteral("://")) ? QUrl(argument) : QUrl::fromLocalFile(argument));
    if (urls.isEmpty()) {
        std::fputs("usage: tamber-drag-source PATH-OR-URL...\n", stderr);
        return 64;
    }
    Source source(urls);
    source.move(0, 0);
    source.show();
    return app.exec();
}
