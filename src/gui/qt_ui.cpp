#include "gui/qt_ui.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>

#include "gui/qt_dialog.h"
#include "gui/qt_form_bindings.h"
#include "gui/qt_list_window.h"
#include "gui/qt_progress.h"
#include "gui/qt_text.h"
#include "platform/dospath.h"
#include "platform/ui_answers.h"

namespace vorn::gui {

using platform::Answer;

namespace {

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
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(platform::Icon icon) {
    switch (icon) {
        case platform::Icon::None: return QMessageBox::NoIcon;
        case platform::Icon::Information: return QMessageBox::Information;
        case platform::Icon::Question: return QMessageBox::Question;
        case platform::Icon::Warning: return QMessageBox::Warning;
        case platform::Icon::Error:
        case platform::Icon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QString startPath(const platform::FileRequest& request) {
    QString path;
    if (!request.initialDir.empty())
        path = QFile::decodeName(platform::dos::resolve(request.initialDir).c_str());
    if (!request.initialName.empty()) {
        QString name = fromProgram(request.initialName);
        path = path.isEmpty() ? name : path + '/' + name;
    }
    return path;
}

std::function<void(QtListWindow&)>& listWindowHost() {
    static std::function<void(QtListWindow&)> host;
    return host;
}

void runList(authoring::BrowseList& list) {
    QtListWindow window(list, QApplication::activeWindow());
    bindWindowReactions(window, list);
    if (!listWindowHost() || QApplication::activeModalWidget()) {
        window.exec();
        return;
    }
    listWindowHost()(window);
    QEventLoop untilClosed;
    QObject::connect(&window, &QDialog::finished, &untilClosed, &QEventLoop::quit);
    window.show();
    untilClosed.exec();
}

}  // namespace

void setListWindowHost(std::function<void(QtListWindow&)> host) { listWindowHost() = std::move(host); }

Answer QtUi::message(const platform::Message& message) {
    QMessageBox box(messageIcon(message.icon), fromProgram(message.caption), fromProgram(message.text));
    box.setTextFormat(Qt::PlainText);
    for (Answer answer : platform::answersOf(message.buttons)) box.addButton(standardButton(answer));
    box.setDefaultButton(standardButton(platform::defaultAnswerOf(message)));
    auto clicked = box.exec();
    for (Answer answer : platform::answersOf(message.buttons))
        if (clicked == standardButton(answer)) return answer;
    // Closed some other way: a box with Cancel answers Cancel, else its default.
    auto offered = platform::answersOf(message.buttons);
    if (std::find(offered.begin(), offered.end(), Answer::Cancel) != offered.end()) return Answer::Cancel;
    return platform::defaultAnswerOf(message);
}

std::optional<std::string> QtUi::chooseFile(const platform::FileRequest& request) {
    QString title = fromProgram(request.title);
    QString start = startPath(request);
    QString chosen;
    switch (request.kind) {
        case platform::FileRequest::Kind::Open:
            chosen = QFileDialog::getOpenFileName(nullptr, title, start, qtFilter(request.filter));
            break;
        case platform::FileRequest::Kind::Save:
            chosen = QFileDialog::getSaveFileName(nullptr, title, start, qtFilter(request.filter));
            break;
        case platform::FileRequest::Kind::Directory:
            chosen = QFileDialog::getExistingDirectory(nullptr, title, start);
            break;
    }
    if (chosen.isEmpty()) return std::nullopt;
    return QFile::encodeName(chosen).toStdString();
}

void QtUi::run(platform::Dialog& dialog) {
    if (auto* list = dynamic_cast<authoring::BrowseList*>(&dialog)) {
        runList(*list);
        return;
    }
    QtDialog window(dialog, QApplication::activeWindow());
    bindWindowReactions(window, dialog);
    window.exec();
}

std::unique_ptr<platform::Progress> QtUi::progress(platform::ProgressRequest request) {
    return std::make_unique<QtProgress>(std::move(request));
}

void QtUi::beep() { QApplication::beep(); }

}  // namespace vorn::gui
