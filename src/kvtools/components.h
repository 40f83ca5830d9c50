// Splitting a file into numbered components (NAME.001, NAME.002 …) that fit on diskettes,
// and joining them again, in KV Tools and in the installer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "kvtools/feedback.h"

namespace vorn::kvtools {

struct ComponentSize {
    std::string_view label;
    std::uint64_t bytes;
};
// The sizes the split dialog offers; the last is to be edited.
inline constexpr std::array<ComponentSize, 6> kComponentSizes{{{"2.8MB", 2800000},
                                                               {"1.44MB", 1400000},
                                                               {"1.2MB", 1200000},
                                                               {"720k", 720000},
                                                               {"360k", 360000},
                                                               {"User Defined", 1700000}}};
inline constexpr std::uint64_t kDefaultComponentSize = 1400000;
// Component 999 is never kept: a split that begins it removes them all.
inline constexpr int kComponentLimit = 999;

// The path up to, not including, the first '.' or blank of its file name: the directory stays
// whole, whatever dots or blanks it holds, so components lie beside the file they come from.
std::string componentBase(std::string_view path);
// "%s.%03d": REPORT.001.
std::string componentName(std::string_view base, int number);
// A path of more than 6 characters whose last three read as a number of 1 or more: its
// name would collide with component names.
bool hasNumericExtension(std::string_view path);

// Paths are DOS paths or host paths; a host path is taken in its DOS form, so that a dot in
// the prefix's own folder does not cut the components' base.
// Whether the split ran to its end; a refusal or failure has shown its box. Status line 1
// names the run, line 2 the component.
bool splitIntoComponents(std::string_view path, std::uint64_t componentSize, bool deleteSource, Feedback&);
// Joins component 001, 002 … of `target` into it. Whether it ran to its end (also when the
// components held nothing); a refusal or failure has shown its box.
bool rebuildInKvTools(std::string_view target, bool deleteComponents, Feedback&);

// The installer's rebuild: no messages, every component deleted once appended. The values
// are the installer's result codes.
enum class RebuildResult : int {
    FirstComponentMissing = 2,
    CannotCreateTarget = 3,
    Rebuilt = 4,
    NoData = 5,  // the target is deleted
    NumericExtension = 6,
};
RebuildResult rebuildFromComponents(std::string_view target);

}  // namespace vorn::kvtools
