// writeNewPng: encode in memory, create the file exclusively, write it all, check the close.
#include "desktop/shots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <stb_image_write.h>

namespace desktop {

bool writeNewPng(const std::filesystem::path& folder, std::string_view prefix, int width, int height,
                 std::span<const std::uint8_t> rgba, int& firstNumber, std::filesystem::path& written,
                 std::string& error) {
    if (width < 1 || height < 1 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    std::vector<std::uint8_t> png;
    auto collect = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(collect, &png, width, height, 4, rgba.data(), width * 4) || png.empty()) {
        error = "cannot encode the picture";
        return false;
    }
    constexpr int kMaxTries = 100000;
    for (int n = std::max(firstNumber, 1), tries = 0; tries < kMaxTries; ++n, ++tries) {
        std::filesystem::path file = folder / (std::string(prefix) + "-" + std::to_string(n) + ".png");
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;  // taken: never replaced
            error = "cannot create " + file.string() + ": " + std::strerror(errno);
            return false;
        }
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
        if (!ok) {
            ::unlink(file.c_str());  // no half picture left under a shot's name
            return false;
        }
        written = file;
        firstNumber = n + 1;
        return true;
    }
    error = "no free file name for a shot in " + folder.string();
    return false;
}

}  // namespace desktop
