// Loading, generating and saving a large project: 50 forms of 40 controls, every control
// with an event tree.
#include "designer/java_generator.h"
#include "designer/project_file.h"
#include "sample_project.h"

#include <benchmark/benchmark.h>

namespace vorn::designer {
namespace {

// Keeps the sample project but replaces its forms with 50 new ones, each with Initialize and Close
// events.
std::string largeProjectFile() {
    auto project = sample::richProject(0);
    project->forms.items.clear();
    for (int f = 0; f < 50; ++f) {
        auto form = std::make_unique<CFormData>();
        form->common.tagId = "Form" + std::to_string(f);
        form->common.events = newEventTree(Initialize | Close);
        // fillForm is called until the form has at least 40 controls, with the round number in the
        // prefix so names differ between calls; resize then cuts the list to exactly 40.
        for (int round = 0; form->controls.size() < 40; ++round)
            sample::fillForm(*form, "F" + std::to_string(f) + "R" + std::to_string(round) + "_");
        form->controls.resize(40);
        // A control without an event tree gets one from its kind's events plus Click. A condition
        // on the control's value goes first under the tree's first child, with two statements
        // beneath it.
        for (auto& control : form->controls) {
            auto& tree = control->common.events;
            if (!tree) tree = newEventTree(kindInfo(control->kind).events | Click);
            auto& condition = tree->children.front()->addFirstChild(
                sample::node("if(~" + control->common.tagId + ".Value!=\"\")", CEventItem::Condition));
            sample::appendChild(
                condition, sample::node("SETCAPTION(~" + control->common.tagId + ",\"x\")", CEventItem::Statement));
            sample::appendChild(condition, sample::node("HIDE(~" + form->common.tagId + ")", CEventItem::Statement));
        }
        project->forms.items.push_back(std::move(form));
    }
    return saveProject(*project);
}

// The project text is built once, outside the loop. Each iteration loads it, generates Java from
// it and saves it again, and the sizes of the project text and of the last Java output are
// reported as counters.
void LoadGenerateSave(benchmark::State& state) {
    const std::string file = largeProjectFile();
    std::size_t javaBytes = 0;
    for (auto _ : state) {
        auto loaded = loadProject(file);
        if (!loaded) state.SkipWithError(loaded.error.c_str());
        const JavaSource java = generateJava(*loaded.value);
        const std::string saved = saveProject(*loaded.value);
        javaBytes = java.text.size();
        benchmark::DoNotOptimize(saved.data());
    }
    state.counters["project_bytes"] = static_cast<double>(file.size());
    state.counters["java_bytes"] = static_cast<double>(javaBytes);
}
BENCHMARK(LoadGenerateSave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn::designer
