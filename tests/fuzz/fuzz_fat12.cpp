// fuzz-links: vorn_platform
// Any bytes as a diskette image: read as they are, and as patches laid over a sound image
// (boot sector, FATs, root folder and the first clusters), then listed, unpacked into a
// scratch folder, opened again and given one more file. Refusals are fine; crashes, reads or
// writes outside buffers and files outside the scratch folder are not.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/diskette_image.h"
#include "platform/fat12.h"
#include "platform/files.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
namespace fat12 = vorn::platform::fat12;

const fat12::Bytes& soundImage() {
    static const fat12::Bytes image = [] {
        auto volume = fat12::Volume::format(720, "FUZZ");
        const std::string text(3000, 'x');
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        volume.addFile(fat12::Volume::kRoot, "README.TXT", bytes, {});
        volume.addFile(fat12::Volume::kRoot, "A long name.text", bytes.first(10), {});
        fat12::Volume::Folder sub = 0;
        volume.addFolder(fat12::Volume::kRoot, "SUB", {}, sub);
        volume.addFile(sub, "INNER.TXT", bytes.first(1500), {});
        return volume.image();
    }();
    return image;
}

// One folder per run to unpack into, removed at the end.
const fs::path& scratch() {
    static const vorn::test_support::TemporaryFolder folder("fuzz-fat12");
    return folder.path();
}

void exercise(const fat12::Bytes& bytes) {
    std::string problem;
    const auto image = fat12::Image::read(bytes, problem);
    if (!image) {
        if (problem.empty()) std::abort();
        return;
    }
    for (const auto& entry : image->entries())
        if (!entry.isFolder && image->data(entry).size() != entry.size) std::abort();

    const fs::path out = scratch() / "out";
    fat12::unpackImage(*image, out, false, problem);
    for (const auto& entry : fs::directory_iterator(scratch()))
        if (entry.path().filename() != "out") std::abort();
    std::error_code ec;
    vorn::platform::removeTree(out, ec);

    if (auto volume = fat12::Volume::open(bytes, problem)) {
        const std::uint8_t more[] = {1, 2, 3};
        volume->addFile(fat12::Volume::kRoot, "MORE.DAT", more, {});
        const fat12::Bytes written = volume->image();
        if (!fat12::Image::read(written, problem)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        exercise(fat12::Bytes(data + 1, data + size));
        return 0;
    }
    // Three bytes a patch: where (in the first 64 KB of the image) and the byte to put there.
    fat12::Bytes bytes = soundImage();
    for (std::size_t i = 1; i + 3 <= size; i += 3) bytes[(data[i] | data[i + 1] << 8) % bytes.size()] = data[i + 2];
    exercise(bytes);
    return 0;
}
