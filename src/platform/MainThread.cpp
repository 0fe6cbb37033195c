#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tamber {

void MainThreadMailbox::postTo(Box& box, std::function<void()> work) {
    // The lock keeps the receiver from closing while the work is queued to it; Qt drops queued
    // work of a receiver that is deleted afterwards.
    std::lock_guard hold(box.lock);
    if (!box.receiver) return;
    QMetaObject::invokeMethod(box.receiver, std::move(work), Qt::QueuedConnection);
}

void postToApplication(std::function<void()> work) {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

void MainThreadMailbox::close() {
    std::lock_guard hold(box_->lock);
    box_->receiver = nullptr;
}

} // namespace tamber
