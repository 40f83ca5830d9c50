// Generation of the Java source of a project (one file with a Frame class per form and the
// App class) and, for an applet, its HTML page.
#pragma once

#include "designer/model.h"

#include <string>
#include <vector>

namespace vorn::designer {

inline constexpr const char* kGenerateQuestion = "Do you want to generate?";
inline constexpr const char* kGenerated = "Source code generated!";

// A picture or sound the generated program loads, to be copied beside it.
struct ReferencedFile {
    enum class Folder { Images, Audio };
    std::string source;  // the path as stored in the project
    Folder folder = Folder::Images;
};

struct JavaSource {
    std::string text;  // line breaks as "\n"; written as CR LF
    std::vector<ReferencedFile> files;
};

JavaSource generateJava(const CProject&);
// The HTML page of an applet (line breaks as "\n").
std::string generateHtml(const CProject&);

// The translation of one line of event code to Java (the rendering's last stage).
struct CodeContext {
    const CProject& project;
    bool applet = false;
};
std::string translateLine(const CodeContext&, std::string line, const std::string& indent);
// The event code of an event node's subtree before translation: blocks and statements,
// each line ending in CR LF, nesting by tabs from an empty indent.
std::string renderEventCode(const CEventItem& event);

}  // namespace vorn::designer
