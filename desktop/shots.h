// Writing pictures as PNG files: screenshots that never replace a file already there, and
// the one picture of `standclear shot`. Both check every write and the close. A shot is
// opaque: on the desktop its alpha is not written (the file holds RGB).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace desktop {

/// Writes an RGBA picture (rows from the top) as PREFIX-N.png in `folder`, N being the
/// first number from `firstNumber` up whose file does not exist. The file is created
/// exclusively, so a shot taken in an earlier session (or by another program at the same
/// moment) is never replaced. On success `written` names the file and `firstNumber`
/// becomes the number after it; on failure nothing is left behind and `error` says why.
bool writeNewPng(const std::filesystem::path& folder, std::string_view prefix, int width, int height,
                 std::span<const std::uint8_t> rgba, int& firstNumber, std::filesystem::path& written,
                 std::string& error);

/// Writes an RGBA picture as the PNG `file`, replacing it; its rows run from the top, or from
/// the bottom when `fromBottom` (as GL reads them). On failure (a full disk, a device that
/// takes nothing) `error` says why and no partial regular file is left behind; a device or
/// FIFO named as the file is never removed.
bool writePng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error, bool fromBottom = false);

}  // namespace desktop
