// The process-wide table of audio clips, pictures and video clips that scenes name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/refs.h"

namespace platform {

struct Asset {
    AssetKind kind{};
    std::string name;
    float length = 0;       ///< seconds, for clips and videos
    std::string params;     ///< how a front end makes it (JSON text; synthesis, colours)
};

/// Assets are never freed: an object kept across scene loads may still hold one.
/// A scene that declares an asset again replaces its description under the same id.
class Assets {
public:
    Assets();
    std::uint32_t define(AssetKind kind, std::string_view name, float length, std::string params);
    std::uint32_t find(AssetKind kind, std::string_view name) const;  ///< 0 when unknown
    const Asset* get(std::uint32_t id) const;
    const std::vector<Asset>& all() const { return assets_; }

private:
    std::vector<Asset> assets_;  ///< index 0 is the empty asset
    std::unordered_map<std::string, std::uint32_t> index_;
};

}  // namespace platform
