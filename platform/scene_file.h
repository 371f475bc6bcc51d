// Scene files: one JSON file per scene name, read and checked whole before anything is built.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/components.h"
#include "platform/reflection.h"

namespace platform {

class Engine;

/// A field value as the file gives it, before object and asset names become handles.
struct ValueDesc {
    Value value;           ///< plain values
    int object = -1;       ///< index of the referenced object description, for object kinds
    std::string asset;     ///< asset name, for asset kinds (empty = none)
};

struct BehaviourDesc {
    const ClassInfo* cls = nullptr;
    std::vector<std::pair<const FieldInfo*, ValueDesc>> fields;
};

struct ListenerDesc {
    int target = -1;
    std::uint16_t classId = 0;
    std::uint16_t handler = 0;
};

struct ObjectDesc {
    std::string name;
    std::string tag;
    int parent = -1;
    bool isTemplate = false;
    bool shown = true;
    bool keep = false;
    Vec3 position;
    Vec3 rotation;
    std::optional<Collider> collider;
    bool body = false;
    int animator = -1;                          ///< controller index
    std::vector<std::pair<int, float>> speeds;  ///< state index, speed override
    std::optional<AudioSource> source;
    std::string sourceClip;
    std::optional<Label> label;
    std::optional<Picture> picture;
    std::string pictureAsset;
    std::optional<Button> button;               ///< without listeners
    std::vector<ListenerDesc> listeners[3];     ///< click, down, up
    std::optional<VideoPlayer> video;
    std::string videoClip;
    std::optional<Joystick> joystick;
    std::optional<Visual> visual;
    std::optional<Camera> camera;
    std::optional<ShownCondition> shownWhen;    ///< without its object references
    std::vector<int> shownWhenObjects;          ///< per node: the object it reads, or -1
    std::vector<BehaviourDesc> behaviours;
};

struct AssetDesc {
    AssetKind kind{};
    std::string name;
    float length = 0;
    std::string params;
};

/// A checked scene file. Object descriptions are in file order, parents before children;
/// scene objects come before templates.
struct SceneDesc {
    std::string name;
    std::filesystem::path file;
    std::vector<AssetDesc> assets;
    std::vector<std::unique_ptr<AnimatorController>> animators;  ///< stable addresses
    std::vector<ObjectDesc> objects;
};

/// The deepest bracket nesting a scene file may have; a deeper file is refused before parsing.
inline constexpr std::size_t kSceneMaxNesting = 256;

/// Where the JSON text's brackets first nest deeper than `limit`, or npos. Brackets inside
/// texts do not count. Checked before parsing: what reads a parsed tree walks it level by level.
std::size_t nestsDeeperThan(std::string_view text, std::size_t limit);

/// Parses and checks a scene file's text. Returns the description, or fills `error` with
/// every problem found (one per line, each naming the file, the object and the field).
std::unique_ptr<SceneDesc> parseScene(std::string_view text, const std::filesystem::path& file,
                                      std::string_view sceneName, std::string& error);

/// The scene files of one folder, by scene name (the file name without ".json").
class SceneLibrary {
public:
    explicit SceneLibrary(std::filesystem::path folder);

    bool exists(std::string_view name) const;
    std::vector<std::string> names() const;
    const std::filesystem::path& folder() const { return folder_; }

    /// The checked description of a scene, read on first use and kept. nullptr and an
    /// error message when the file cannot be read or fails its checks.
    const SceneDesc* prepare(std::string_view name, std::string& error);
    /// Builds the scene's objects and templates into the engine's world and runs the
    /// created/shown callbacks of the shown ones. Cannot fail: `prepare` checked it all.
    void instantiate(const SceneDesc& desc, Engine& engine);

private:
    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<SceneDesc>, std::less<>> cache_;
};

}  // namespace platform
