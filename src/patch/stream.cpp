/*
 * Opens, closes and seeks stdio streams with each platform's own calls: wide paths on Windows,
 * 64-bit offsets everywhere.
 */
#include "patch/stream.h"

#ifndef _WIN32
#include "platform/file_system.h"
#endif

namespace vorn::patch {

UniqueFile openFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    wchar_t wideMode[8] = {};
    for (int i = 0; i < 7 && mode[i]; ++i) wideMode[i] = static_cast<wchar_t>(mode[i]);
    return UniqueFile(_wfopen(path.c_str(), wideMode));
#else
    return UniqueFile(platform::openStream(path, mode));
#endif
}

bool closeFile(UniqueFile& file) {
    // The error flag is read before fclose ends the stream; release keeps the closer from closing
    // it again.
    const bool ok = !std::ferror(file.get());
    return std::fclose(file.release()) == 0 && ok;
}

bool seekTo(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace vorn::patch
