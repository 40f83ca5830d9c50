// A record file of any bytes: opening classifies it (or repairs its keys) and a traversal in
// every key order reads what it holds, without a crash.
// fuzz-links: vorn_store
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "store/keyed_file.h"
#include "store/project_layouts.h"
#include "support/files.h"
#include "support/temporary_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vorn::test_support::TemporaryFolder folder("fuzz-store");
    static const std::filesystem::path file = folder / "PROJECT.SRC";
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(file.string() + "-journal"), ec);
    vorn::test_support::writeFile(file, std::span(data, size));

    using vorn::store::Error;
    vorn::store::KeyedFile records(vorn::store::multsetfLayout(), file);
    Error opened = records.open();
    if (opened == Error::InvalidKeyFile && records.rebuildKeys() == Error::None) opened = records.open();
    if (opened != Error::None) return 0;
    for (int key = 0; key < static_cast<int>(records.layout().keys.size()); ++key) {
        records.set(key);
        for (int read = 0; read < 10000 && records.next() == Error::None; ++read) {
        }
    }
    return 0;
}
