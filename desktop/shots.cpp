// PNG files: encode in memory, then write it all and check the close; a failed write leaves no half file.
#include "desktop/shots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <stb_image_write.h>

namespace desktop {

namespace {

bool encode(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>& png,
            std::string& error) {
    if (width < 1 || height < 1 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    auto collect = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(collect, &png, width, height, 4, rgba.data(), width * 4) || png.empty()) {
        error = "cannot encode the picture";
        return false;
    }
    return true;
}

/// Writes all of `png` to `fd` and closes it; a regular file that did not get it all is removed.
bool writeAndClose(int fd, const std::filesystem::path& file, const std::vector<std::uint8_t>& png, std::string& error) {
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::size_t done = 0;
    bool ok = true;
    while (done < png.size()) {
        ssize_t w = ::write(fd, png.data() + done, png.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error = "cannot write " + file.string() + ": " + std::strerror(w < 0 ? errno : ENOSPC);
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(w);
    }
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok && regular) ::unlink(file.c_str());  // no half picture left under its name
    return ok;
}

}  // namespace

bool writeNewPng(const std::filesystem::path& folder, std::string_view prefix, int width, int height,
                 std::span<const std::uint8_t> rgba, int& firstNumber, std::filesystem::path& written,
                 std::string& error) {
    std::vector<std::uint8_t> png;
    if (!encode(width, height, rgba, png, error)) return false;
    constexpr int kMaxTries = 100000;
    for (int n = std::max(firstNumber, 1), tries = 0; tries < kMaxTries; ++n, ++tries) {
        std::filesystem::path file = folder / (std::string(prefix) + "-" + std::to_string(n) + ".png");
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;  // taken: never replaced
            error = "cannot create " + file.string() + ": " + std::strerror(errno);
            return false;
        }
        if (!writeAndClose(fd, file, png, error)) return false;
        written = file;
        firstNumber = n + 1;
        return true;
    }
    error = "no free file name for a shot in " + folder.string();
    return false;
}

bool writePng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error) {
    std::vector<std::uint8_t> png;
    if (!encode(width, height, rgba, png, error)) return false;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return writeAndClose(fd, file, png, error);
}

}  // namespace desktop
