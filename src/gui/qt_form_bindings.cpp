/*
 * Wires model-specific reactions into a QtDialog after it has been built from a platform::Dialog
 * model. bindWindowReactions tests the model with dynamic_cast against each known form type. It
 * then attaches callbacks to the window's children by object name: field enter and leave hooks, a
 * fixed-pitch font and Help and Print buttons for the text viewer, and a Help button that asks the
 * model for its topic. printLines runs the print dialog and prints the lines as plain text through
 * a QTextDocument.
 */
#include "gui/qt_form_bindings.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include "authoring/disk_layout.h"
#include "authoring/numbered_records.h"
#include "authoring/project_form.h"
#include "authoring/text_viewer.h"
#include "gui/qt_dialog.h"
#include "gui/qt_help.h"
#include "gui/qt_text.h"
#include "platform/process.h"

namespace vorn::gui {

namespace {

// The Help button of a model that names its topic.
template <class Model>
bool bindHelp(QtDialog& window, platform::Dialog& model) {
    // A failed cast returns false, so the caller's chain of || goes on to try the next form type.
    auto* typed = dynamic_cast<Model*>(&model);
    if (!typed) return false;
    window.onPressed("help", [typed] { showHelp(projectManagerHelpFile(), typed->helpTopic()); });
    return true;
}

}  // namespace

std::filesystem::path projectManagerHelpFile() { return platform::programDirectory() / "DEREVU.HLP"; }

bool printLines(const std::vector<std::string>& lines, const QString& title, QWidget* parent) {
    QPrinter printer;
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    // Cancelling the dialog returns false before any text is built or printed.
    if (dialog.exec() != QDialog::Accepted) return false;
    QString text;
    // Each line is converted from the program's Windows-1252 bytes and ended with a newline before
    // being set as plain text.
    for (const std::string& line : lines) text += fromProgram(line) + '\n';
    QTextDocument document;
    document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    document.setPlainText(text);
    document.print(&printer);
    return true;
}

void bindWindowReactions(QtDialog& window, platform::Dialog& model) {
    if (auto* project = dynamic_cast<authoring::ProjectForm*>(&model))
        window.onLeft("language", [project] { project->onLanguageLeft(); });
    if (auto* numbered = dynamic_cast<authoring::NumberedForm*>(&model))
        window.onEntered("text", [numbered] { numbered->enterText(); });
    if (auto* viewer = dynamic_cast<authoring::TextViewer*>(&model)) {
        if (auto* lines = window.findChild<QWidget*>("lines"))
            lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // The text viewer's Help uses a fixed topic constant instead of asking the model for one.
        window.onPressed("help", [] { showHelp(projectManagerHelpFile(), authoring::kViewerHelpTopic); });
        // The window is captured by address and also serves as the parent of the print dialog; the
        // file name becomes the print job's title.
        window.onPressed("print", [viewer, &window] {
            printLines(viewer->lines(), fromProgram(viewer->fileName()), &window);
        });
    }
    // The || chain short-circuits: the first type the model matches binds Help, and the rest are
    // skipped, so a model matching several types gets only one Help binding.
    bindHelp<authoring::NumberedForm>(window, model) || bindHelp<authoring::NumberedList>(window, model) ||
        bindHelp<authoring::DiskLayoutWindow>(window, model) || bindHelp<authoring::DiskLayoutCheck>(window, model);
}

}  // namespace vorn::gui
