/*
 * Detects and reaches the thread that owns the QCoreApplication; while no application object
 * exists, every thread counts as the window thread.
 */
#include "gui/qt_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace vorn::gui {

bool onWindowThread() {
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void atWindowThread(const std::function<void()>& act) {
    if (onWindowThread()) {
        act();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), act, Qt::BlockingQueuedConnection);
}

}  // namespace vorn::gui
