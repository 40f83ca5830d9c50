/*
 * Implements the Qt dialog host behind the ui::Ui interface. Each entry point that shows something
 * checks onWindowThread first. From another thread it re-enters itself on the window thread
 * through the blocking atWindowThread, so callers on runLong's worker get the same results. A
 * dialog presenter and a file chooser, held in function-local statics, are consulted before the
 * generic QtDialog and Qt's file dialogs. runLong keeps the windows responsive by running the work
 * on a separate thread while a local event loop spins.
 */
#include "gui/qt_ui.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <thread>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>

#include "gui/qt_dialog.h"
#include "gui/qt_directory_chooser.h"
#include "gui/qt_help.h"
#include "gui/qt_progress.h"
#include "gui/qt_text.h"
#include "gui/qt_thread.h"
#include "platform/dospath.h"
#include "ui/answers.h"

namespace vorn::gui {

using ui::Answer;

namespace {

// Delay before the starting window is told to show its working state; operations that finish
// sooner never show it.
constexpr int kWorkingIndicatorDelayMs = 500;

QMessageBox::StandardButton standardButton(Answer answer) {
    switch (answer) {
        case Answer::Ok: return QMessageBox::Ok;
        case Answer::Cancel: return QMessageBox::Cancel;
        case Answer::Yes: return QMessageBox::Yes;
        case Answer::No: return QMessageBox::No;
        case Answer::Retry: return QMessageBox::Retry;
        case Answer::Abort: return QMessageBox::Abort;
        case Answer::Ignore: return QMessageBox::Ignore;
    }
    // Reached only for a value the switch does not list.
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(ui::Icon icon) {
    switch (icon) {
        case ui::Icon::None: return QMessageBox::NoIcon;
        case ui::Icon::Information: return QMessageBox::Information;
        case ui::Icon::Question: return QMessageBox::Question;
        case ui::Icon::Warning: return QMessageBox::Warning;
        // Error and Stop both map to the critical icon.
        case ui::Icon::Error:
        case ui::Icon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QString startPath(const ui::FileRequest& request) {
    QString path;
    // The directory is resolved by the DOS path rules and the name appended after '/'; with only a
    // name, such as "A.TXT", the path is that name alone.
    if (!request.initialDir.empty()) path = QFile::decodeName(platform::dos::resolve(request.initialDir).c_str());
    if (!request.initialName.empty()) {
        QString name = fromProgram(request.initialName);
        path = path.isEmpty() ? name : path + '/' + name;
    }
    return path;
}

FileChooser& fileChooser() {
    // Function-local statics exist from their first use, whatever the order of static
    // initialisation.
    static FileChooser installed;
    return installed;
}

DialogPresenter& presenter() {
    static DialogPresenter installed;
    return installed;
}

}  // namespace

void setDialogPresenter(DialogPresenter presenting) { presenter() = std::move(presenting); }

void setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

Answer QtUi::message(const ui::Message& message) {
    if (!onWindowThread()) {
        Answer answer = Answer::Ok;
        // The blocking hop fills answer before it is returned.
        atWindowThread([&] { answer = this->message(message); });
        return answer;
    }
    QMessageBox box(messageIcon(message.icon), fromProgram(message.caption), fromProgram(message.text));
    box.setTextFormat(Qt::PlainText);
    for (Answer answer : ui::answersOf(message.buttons)) box.addButton(standardButton(answer));
    box.setDefaultButton(standardButton(ui::defaultAnswerOf(message)));
    // exec returns the code of the standard button that was pressed, which is then compared with
    // each offered answer.
    auto clicked = box.exec();
    for (Answer answer : ui::answersOf(message.buttons))
        if (clicked == standardButton(answer)) return answer;
    // Closed some other way: a box with Cancel answers Cancel, else its default.
    auto offered = ui::answersOf(message.buttons);
    if (std::find(offered.begin(), offered.end(), Answer::Cancel) != offered.end()) return Answer::Cancel;
    return ui::defaultAnswerOf(message);
}

std::optional<std::string> QtUi::chooseFile(const ui::FileRequest& request) {
    if (!onWindowThread()) {
        std::optional<std::string> chosen;
        atWindowThread([&] { chosen = chooseFile(request); });
        return chosen;
    }
    // An installed chooser answers every request, directory requests included, before any dialog
    // appears.
    if (fileChooser()) return fileChooser()(request);
    if (request.kind == ui::FileRequest::Kind::Directory) return chooseDirectory(request);
    QString title = fromProgram(request.title);
    QString start = startPath(request);
    const QString chosen = request.kind == ui::FileRequest::Kind::Save
                               ? QFileDialog::getSaveFileName(nullptr, title, start, qtFilter(request.filter))
                               : QFileDialog::getOpenFileName(nullptr, title, start, qtFilter(request.filter));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty()) return std::nullopt;
    // The chosen name is returned in the file system's local 8-bit encoding through
    // QFile::encodeName, not in Windows-1252.
    return QFile::encodeName(chosen).toStdString();
}

void QtUi::run(ui::Dialog& dialog) {
    if (!onWindowThread()) return atWindowThread([&] { run(dialog); });
    // A presenter that returns true has already shown the dialog; otherwise the generic window
    // runs modally over the active window.
    if (presenter() && presenter()(dialog)) return;
    QtDialog window(dialog, QApplication::activeWindow());
    window.exec();
}

std::unique_ptr<ui::Progress> QtUi::progress(ui::ProgressRequest request) {
    return std::make_unique<QtProgress>(std::move(request));
}

void QtUi::runLong(const std::function<void()>& work) {
    // When already off the window thread, for example inside another runLong, the work simply runs
    // in place.
    if (!onWindowThread()) return work();
    // The window that started it shows that it works once the operation outlasts a glance.
    QWidget* active = QApplication::activeModalWidget();
    // The active modal widget is preferred, else the active window. The cast yields null when that
    // is not a QtDialog, and the QPointer also turns null if it closes meanwhile.
    QPointer<QtDialog> window = qobject_cast<QtDialog*>(active ? active : QApplication::activeWindow());
    QEventLoop loop;
    QTimer working;
    working.setSingleShot(true);
    QObject::connect(&working, &QTimer::timeout, [&] {
        if (window) window->showWorking(true);
    });
    working.start(kWorkingIndicatorDelayMs);
    std::exception_ptr failure;
    // The worker captures locals by reference, which holds because the function joins it before
    // returning.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception is carried out of the worker and rethrown on the calling thread after
            // the join.
            failure = std::current_exception();
        }
        // Quit is queued to the loop's thread, so even if the work ends before loop.exec starts,
        // the request waits in the queue and ends the loop once it runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // While this loop spins, window events and the worker's blocking atWindowThread calls are
    // served.
    loop.exec();
    worker.join();
    working.stop();
    if (window) window->showWorking(false);
    // The working state is cleared before any failure is rethrown.
    if (failure) std::rethrow_exception(failure);
}

void QtUi::beep() { QApplication::beep(); }

void QtUi::showHelp(std::string_view topic) { gui::showHelp(ui::helpFile(), topic); }

void QtUi::print(std::string_view title, const std::vector<std::string>& lines) {
    QPrinter printer;
    printer.setDocName(fromProgram(title));
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return;
    QString text;
    for (const std::string& line : lines) text += fromProgram(line) + '\n';
    QTextDocument document;
    document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    document.setPlainText(text);
    document.print(&printer);
}

}  // namespace vorn::gui
