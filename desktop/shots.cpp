// PNG files: encode in memory, then write it all and check the close; a failed write leaves no half file.
#include "desktop/shots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <stb_image_write.h>
#else
#include <png.h>
#endif

namespace desktop {

namespace {

#ifdef __EMSCRIPTEN__
// The page's shots: stb's writer, as before.
bool compress(int width, int height, const std::uint8_t* top, std::ptrdiff_t stride, std::vector<std::uint8_t>& png) {
    auto collect = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    return stbi_write_png_to_func(collect, &png, width, height, 4, top, static_cast<int>(stride)) != 0;
}
#else
// libpng at a low compression level and with no row filters: a shot is written in a tenth
// of the time stb's writer took, and comes out smaller. The alpha is dropped as it goes
// (a shot is opaque), and the rows are taken in whichever order they lie in memory.
bool compress(int width, int height, const std::uint8_t* top, std::ptrdiff_t stride, std::vector<std::uint8_t>& png) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(writer))) {  // where libpng's errors land
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    auto collect = [](png_structp p, png_bytep data, std::size_t size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + size);
    };
    png_set_write_fn(writer, &png, collect, [](png_structp) {});
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(writer, 2);
    png_write_info(writer, info);
    png_set_filler(writer, 0, PNG_FILLER_AFTER);  // each pixel's fourth byte is not written
    for (int y = 0; y < height; ++y) png_write_row(writer, top + static_cast<std::ptrdiff_t>(y) * stride);
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}
#endif

bool encode(int width, int height, std::span<const std::uint8_t> rgba, bool fromBottom, std::vector<std::uint8_t>& png,
            std::string& error) {
    if (width < 1 || height < 1 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    const auto row = static_cast<std::ptrdiff_t>(width) * 4;
    const std::uint8_t* top = fromBottom ? rgba.data() + row * (height - 1) : rgba.data();
    png.reserve(rgba.size() / 8);
    if (!compress(width, height, top, fromBottom ? -row : row, png) || png.empty()) {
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
    if (!encode(width, height, rgba, false, png, error)) return false;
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
              std::string& error, bool fromBottom) {
    std::vector<std::uint8_t> png;
    if (!encode(width, height, rgba, fromBottom, png, error)) return false;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return writeAndClose(fd, file, png, error);
}

}  // namespace desktop
