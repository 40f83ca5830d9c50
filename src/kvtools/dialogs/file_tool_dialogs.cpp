/*
 * Builds the six one-file tool dialogs from their items and reacts to their buttons. Each dialog
 * keeps its chosen file in a member filled by selectFile. On its run button, it copies that member
 * and the item values into locals and hands a tool call to runTool. runTool runs the call as the
 * dialog's operation, with a ToolFeedback attached to the progress. In MIME and SPLITFILE,
 * switching a radio on refills the fields that depend on it through onSet.
 */
#include "kvtools/dialogs/file_tool_dialogs.h"

#include <cstdlib>
#include <system_error>

#include "kvtools/apply_patch.h"
#include "kvtools/components.h"
#include "kvtools/mime64.h"
#include "kvtools/names.h"
#include "kvtools/text.h"
#include "kvtools/uucode.h"

namespace vorn::kvtools::dialogs {

namespace {

using namespace ui;

constexpr const char* kAllFiles = "All files (*.*)|*.*|";

// Marks an item as captioned and returns it, so it can wrap the item that add returns.
DialogItem& captioned(DialogItem& item) {
    item.captioned = true;
    return item;
}

// Reads leading decimal digits; text with no leading number gives 0.
int cellsIn(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

void FileToolDialog::runTool(const std::function<void(Feedback&)>& tool) {
    runOperation([&](Progress& progress) {
        // Each run gets a fresh ToolFeedback attached to that run's progress.
        ToolFeedback feedback;
        feedback.attach(&progress);
        tool(feedback);
    });
}

std::string FileToolDialog::selectFile(std::string title, std::string filter, std::string_view shownIn,
                                       const std::function<void(const std::string&)>& refill) {
    // A cancelled choice becomes an empty text, which is shown, passed to refill and returned, so
    // it clears the dialog's file.
    std::string chosen = chooseExistingFile(std::move(title), std::move(filter)).value_or("");
    item(shownIn)->value = chosen;
    refill(chosen);
    return chosen;
}

// UUE

UueDialog::UueDialog() : FileToolDialog("UUE", "UUEncode A Binary File To Text") {
    add(buttonItem("select", "1. &Select"));
    captioned(add(labelItem("file", "File For Encoding:")));
    add(editItem("encoded", "2. Encoded File*:"));
    add(labelItem("note", "*  .UUE or .XXE will be the encoded file extension unless another is entered."));
    add(checkItem("xx", "3. Use &XX character set"));
    add(editItem("cells", "4. Cells Per Line:", "15", 2));
    add(buttonItem("encode", "5. &Encode"));
    add(cancelButtonItem("finished", "6. &Finished"));
    add(labelItem(kStatusLine, ""));
}

Dialog::Reaction UueDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select") {
        source_ = selectFile("Select A Binary File For Encoding", kAllFiles, "file", [this](const std::string& file) {
            // The encoded name starts as the source without its extension, e.g. C:\DATA.BIN gives
            // C:\DATA.
            item("encoded")->value = file.empty() ? std::string() : withoutExtension(file);
        });
    } else if (pressed.key == "encode") {
        // The request is built from the fields as they stand when Encode is pressed.
        const uu::EncodeRequest request{source_, value("encoded"), isOn("xx"), cellsIn(value("cells"))};
        runTool([&](Feedback& feedback) { uu::uuencode(request, feedback); });
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

// UUD

UudDialog::UudDialog() : FileToolDialog("UUD", "UUDecode A Text File To Binary") {
    add(buttonItem("select", "1. &Select"));
    captioned(add(labelItem("file", "File To Decode:")));
    add(editItem("alternate", "2. Alternate Output Name:"));
    add(checkItem("useAlternate", "3. Use &Alternate Name For Output"));
    add(checkItem("xx", "4. Use &XX Character set"));
    add(editItem("cells", "5. Cells Per Line:", "15", 2));
    add(buttonItem("decode", "6. &Decode"));
    add(cancelButtonItem("finished", "7. &Finished"));
    add(labelItem(kStatusLine, ""));
}

Dialog::Reaction UudDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select") {
        file_ = selectFile("Select A Text File For Decoding", kAllFiles, "file", [this](const std::string& file) {
            // Offers the chosen file's name with .ZIP in place of its extension as the alternate
            // output name.
            item("alternate")->value = file.empty() ? std::string() : withoutExtension(file) + ".ZIP";
        });
    } else if (pressed.key == "decode") {
        const uu::DecodeRequest request{file_, value("alternate"), isOn("useAlternate"), isOn("xx"),
                                        cellsIn(value("cells"))};
        runTool([&](Feedback& feedback) { uu::uudecode(request, feedback); });
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

// MIME

MimeDialog::MimeDialog() : FileToolDialog("MIME", "Mime Base64") {
    add(buttonItem("select", "1. Select"));
    captioned(add(labelItem("file", "File to translate:")));
    const char* group = "2. Choose Operation";
    add(labelItem("operation", group));
    add(radioItem("encode", "Encode To Output File", group, true));
    add(radioItem("decodeInternal", "Decode To Internal File Name", group));
    add(radioItem("decodeOutput", "Decode To Output File", group));
    add(editItem("output", "3. Output File:"));
    add(buttonItem("translate", "4. &Translate"));
    add(cancelButtonItem("finished", "5. &Finished"));
    add(labelItem(kStatusLine, ""));
}

// Internal decoding takes no output name, so the field shows "Not Applicable"; otherwise it shows
// the chosen file with .ZIP for decoding or .MME for encoding.
void MimeDialog::fillOutput() {
    std::string& output = item("output")->value;
    if (isOn("decodeInternal"))
        output = "Not Applicable";
    else if (file_.empty())
        output.clear();
    else
        output = withoutExtension(file_) + (isOn("decodeOutput") ? ".ZIP" : ".MME");
}

bool MimeDialog::onSet(DialogItem& changed) {
    // Only a radio switched on refills the output; one switched off changes nothing.
    if (changed.kind == DialogItem::Kind::Radio && changed.value == "on") fillOutput();
    return true;
}

Dialog::Reaction MimeDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select") {
        file_ =
            selectFile("Select A File For Mime Base64 Translation", kAllFiles, "file", [this](const std::string&) {});
        set("encode", "on");
    } else if (pressed.key == "translate") {
        // Copied before runTool, so the tool works on the values as they were when Translate was
        // pressed.
        const std::string file = file_, output = value("output");
        const bool encode = isOn("encode"), internal = isOn("decodeInternal");
        runTool([&](Feedback& feedback) {
            if (encode)
                mime::mimeEncode(file, output, feedback);
            else
                mime::mimeDecode(file, internal ? std::string() : output, internal, feedback);
        });
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

// SPLITFILE

SplitFileDialog::SplitFileDialog() : FileToolDialog("SPLITFILE", "Split File To Components") {
    add(buttonItem("select", "1. &Select"));
    captioned(add(labelItem("file", "File To Split:")));
    add(labelItem("fileSize", ""));
    const char* group = "Step 2 Select The Component Sizes";
    add(labelItem("sizes", group));
    for (const ComponentSize& size : kComponentSizes)
        add(radioItem(std::string(size.label), std::string(size.label), group, size.bytes == kDefaultComponentSize));
    add(editItem("componentSize", "3. Component Size*:", std::to_string(kDefaultComponentSize)));
    add(labelItem("bytes", "Bytes"));
    add(labelItem("note", "* must be smaller than selected file"));
    add(checkItem("delete", "4. &Delete File Upon Completion"));
    add(buttonItem("split", "5. &Split"));
    add(cancelButtonItem("finished", "6. &Finished"));
    add(labelItem(kStatusLine, ""));
    add(labelItem(kSecondStatusLine, ""));
}

bool SplitFileDialog::onSet(DialogItem& changed) {
    if (changed.kind != DialogItem::Kind::Radio || changed.value != "on") return true;
    for (const ComponentSize& size : kComponentSizes)
        if (size.label == changed.key) item("componentSize")->value = std::to_string(size.bytes);
    return true;
}

Dialog::Reaction SplitFileDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select") {
        file_ = selectFile("Select File For Splitting", kAllFiles, "file", [this](const std::string& file) {
            std::error_code ec;
            // The size line stays blank when no file was chosen or its size cannot be read.
            const auto size = file.empty() ? 0 : fs::file_size(hostPath(file), ec);
            item("fileSize")->value =
                file.empty() || ec ? std::string() : formatText("Selected File Is %li Bytes", static_cast<long>(size));
        });
    } else if (pressed.key == "split") {
        // The file is passed in absolute form. The size is read with strtoull, so text that isn't
        // a number gives 0, which splitIntoComponents refuses with its size box.
        const std::string file = absolutePathText(file_);
        const std::uint64_t size = std::strtoull(value("componentSize").c_str(), nullptr, 10);
        const bool remove = isOn("delete");
        runTool([&](Feedback& feedback) { splitIntoComponents(file, size, remove, feedback); });
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

// REBUILD

RebuildDialog::RebuildDialog() : FileToolDialog("REBUILD", "Build A Split File From Components") {
    add(buttonItem("select", "1. &Select"));
    captioned(add(labelItem("first", "First Component:")));
    add(editItem("extension", "2. Extension For Rebuilt File:", "", 3));
    add(checkItem("delete", "3. &Delete Components As They Are Used"));
    add(buttonItem("rebuild", "4. &Rebuild"));
    add(cancelButtonItem("finished", "5. &Finished"));
    add(labelItem(kStatusLine, ""));
    add(labelItem(kSecondStatusLine, ""));
}

Dialog::Reaction RebuildDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select") {
        first_ =
            selectFile("Select The First Component", "Component (*.001)|*.001|", "first", [](const std::string&) {});
    } else if (pressed.key == "rebuild") {
        // Nothing happens until a first component has been chosen.
        if (first_.empty()) return Reaction::Stay;
        // The first component's path without its extension plus the typed one, e.g.
        // C:\X\REPORT.001 with TXT gives C:\X\REPORT.TXT; an empty extension leaves a trailing
        // dot.
        const std::string target = withoutExtension(absolutePathText(first_)) + "." + value("extension");
        const bool remove = isOn("delete");
        // Failures show their own box, so the returned flag is not used here.
        runTool([&](Feedback& feedback) { rebuildInKvTools(target, remove, feedback); });
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

// APAT

ApplyPatchDialog::ApplyPatchDialog() : FileToolDialog("APAT", "Apply A KV Patch") {
    add(buttonItem("select", "1. &Select"));
    captioned(add(labelItem("target", "File To Patch:")));
    captioned(add(labelItem("backup", "Backup File:")));
    add(buttonItem("pick", "2. &Pick"));
    captioned(add(labelItem("patch", "Patch File:")));
    add(buttonItem("apply", "3. &Apply"));
    add(cancelButtonItem("finished", "4. &Finished"));
    add(labelItem(kStatusLine, ""));
}

void ApplyPatchDialog::apply() {
    // Apply does nothing until both a target and a patch file are chosen.
    if (target_.empty() || patch_.empty()) return;
    const std::string target = target_, patchFile = patch_;
    runTool([&](Feedback& feedback) { applyKvPatch(target, patchFile, feedback); });
    // After the run, the backup line is shown again, so it names the next number the procedure
    // would take.
    showStatus("backup", backupNameShown(target_));
}

Dialog::Reaction ApplyPatchDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select") {
        target_ = selectFile("Select The File To Be Patched", kAllFiles, "target",
                             [this](const std::string& file) { showStatus("backup", backupNameShown(file)); });
    } else if (pressed.key == "pick") {
        patch_ = selectFile("Select The KV Patch File", "All files (*.KVP)|*.KVP|", "patch", [](const std::string&) {});
    } else if (pressed.key == "apply") {
        apply();
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

}  // namespace vorn::kvtools::dialogs
