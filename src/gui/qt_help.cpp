/*
 * Shows the bundled HTML help in a single shared QTextBrowser, scrolled to the anchor that
 * helpAnchor derives from a topic name.
 */
#include "gui/qt_help.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "gui/qt_text.h"

namespace vorn::gui {

QString helpAnchor(std::string_view topic) {
    QString anchor;
    // Letters and digits are kept in lower case, and any run of other characters becomes one '-'.
    // None is added before the first kept character, so " Files, Paths " gives "files-paths".
    for (QChar c : fromProgram(topic).toLower()) {
        if (c.isLetterOrNumber())
            anchor += c;
        else if (!anchor.isEmpty() && !anchor.endsWith('-'))
            anchor += '-';
    }
    while (anchor.endsWith('-')) anchor.chop(1);
    return anchor;
}

QTextBrowser* showHelp(const std::filesystem::path& helpFile, std::string_view topic) {
    // The QPointer turns null once the browser, which deletes itself on close, is gone, so the
    // next call builds a new one.
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser;
        window->setObjectName("help");
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setOpenLinks(true);
        window->resize(560, 480);
    }
    QUrl url = QUrl::fromLocalFile(QFile::decodeName(helpFile.c_str()));
    url.setFragment(helpAnchor(topic));
    // The file's extension is not .html, so the type is given rather than guessed.
    QFile file(url.toLocalFile());
    if (file.open(QIODevice::ReadOnly)) {
        // The file is read as UTF-8 and passed in as HTML directly, then scrolled to the fragment.
        window->setHtml(QString::fromUtf8(file.readAll()));
        window->scrollToAnchor(url.fragment());
    } else {
        // A missing or unreadable file still shows the window, with a notice instead of content.
        window->setPlainText(QStringLiteral("The help file %1 is missing.").arg(url.toLocalFile()));
    }
    window->setWindowTitle(fromProgram(topic));
    window->show();
    window->raise();
    return window;
}

}  // namespace vorn::gui
