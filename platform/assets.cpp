// Asset table: ids are stable for the life of the process.
#include "platform/assets.h"

namespace platform {

namespace {
// Assets are indexed by a key of one character for the kind followed by the name, so the same name
// can stand once for each kind. An id is a position in the vector, which define only appends to.
std::string key(AssetKind kind, std::string_view name) {
    std::string k(1, static_cast<char>('0' + static_cast<int>(kind)));
    k += name;
    return k;
}
}  // namespace

// Fills index 0, so that 0 can mean unknown and the first defined asset gets id 1.
Assets::Assets() { assets_.emplace_back(); }

std::uint32_t Assets::define(AssetKind kind, std::string_view name, float length, std::string params) {
    auto k = key(kind, name);
    if (auto it = index_.find(k); it != index_.end()) {
        Asset& a = assets_[it->second];
        a.length = length;
        a.params = std::move(params);
        return it->second;
    }
    auto id = static_cast<std::uint32_t>(assets_.size());
    assets_.push_back({kind, std::string(name), length, std::move(params)});
    index_.emplace(std::move(k), id);
    return id;
}

std::uint32_t Assets::find(AssetKind kind, std::string_view name) const {
    auto it = index_.find(key(kind, name));
    return it == index_.end() ? 0 : it->second;
}

// The pointer may dangle after a define that adds an asset, since the vector can move.
const Asset* Assets::get(std::uint32_t id) const {
    return id > 0 && id < assets_.size() ? &assets_[id] : nullptr;
}

}  // namespace platform
