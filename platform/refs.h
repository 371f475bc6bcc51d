// Handles through which behaviours reach scene objects and assets; they never dangle.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/math.h"

namespace platform {

class GameObject;
class Behaviour;
struct Label;
struct AudioSource;
struct Picture;
struct VideoPlayer;
struct Button;
struct Joystick;
struct Animator;

/// A reference to a scene object (or a template). Empty, or pointing at an object that
/// has been destroyed: every query then answers false / zero and every command does
/// nothing, so a missing object never crashes the game.
/// The most used members are inline and defined in platform/world.h, which a caller
/// includes (platform/api.h does).
struct ObjectRef {
    std::uint32_t slot = 0;        ///< 0 = empty
    std::uint32_t generation = 0;  ///< guards against a reused slot

    ObjectRef() = default;
    explicit ObjectRef(const GameObject* object);
    static ObjectRef at(std::uint32_t slot, std::uint32_t generation) {
        ObjectRef r;
        r.slot = slot;
        r.generation = generation;
        return r;
    }

    inline GameObject* get() const;       ///< nullptr when empty or gone
    inline explicit operator bool() const;
    bool operator==(const ObjectRef& o) const { return slot == o.slot && generation == o.generation; }

    std::string_view name() const;
    std::string_view tag() const;

    inline bool shown() const;              ///< its own shown flag
    inline bool shownInHierarchy() const;   ///< shown itself and every parent shown
    inline void show() const;
    inline void hide() const;
    inline void setShown(bool shown) const;

    inline Vec3 position() const;                 ///< world position
    void setPosition(Vec3 world) const;
    inline Vec3 localPosition() const;
    void setLocalPosition(Vec3 local) const;
    Vec3 eulerAngles() const;              ///< world rotation, each angle in [0, 360)
    void setEulerAngles(Vec3 degrees) const;
    Vec3 localEulerAngles() const;         ///< each angle in [0, 360)
    void setLocalEulerAngles(Vec3 degrees) const;
    void translate(Vec3 step) const;       ///< along the object's own axes
    void translateWorld(Vec3 step) const;  ///< along the world axes
    void rotateAboutWorldUp(float degrees) const;  ///< yaw grows with positive degrees

    /// Attaches under `parent` (or to the root when empty), keeping the world position.
    void setParent(ObjectRef parent) const;
    ObjectRef parent() const;
    /// Moves the object to `index` among its siblings (drawing order follows it).
    void setSiblingIndex(int index) const;
    int siblingIndex() const;

    /// First behaviour of class T on the object, or nullptr.
    template <class T>
    T* behaviour() const;
    Behaviour* behaviourNamed(std::string_view className) const;

    Label* label() const;
    AudioSource* source() const;
    Picture* picture() const;
    VideoPlayer* video() const;
    Button* button() const;
    Joystick* joystick() const;
    inline Animator* animator() const;
};

/// Audio clip, picture or video clip: an entry of the process-wide asset table.
enum class AssetKind : std::uint8_t { Clip, Picture, Video };

template <AssetKind K>
struct AssetRef {
    std::uint32_t id = 0;  ///< 0 = none
    explicit operator bool() const { return id != 0; }
    bool operator==(const AssetRef& o) const { return id == o.id; }
    std::string_view name() const;
    float length() const;  ///< seconds (clips and videos)
};
using ClipRef = AssetRef<AssetKind::Clip>;
using PictureRef = AssetRef<AssetKind::Picture>;
using VideoClipRef = AssetRef<AssetKind::Video>;

/// Reference to an object that carries a text label.
struct LabelRef : ObjectRef {
    using ObjectRef::ObjectRef;
    LabelRef() = default;
    explicit LabelRef(ObjectRef r) : ObjectRef(r) {}
    void setText(std::string_view text) const;
    std::string_view text() const;
};

/// Reference to an object that carries an audio source.
struct SourceRef : ObjectRef {
    using ObjectRef::ObjectRef;
    SourceRef() = default;
    explicit SourceRef(ObjectRef r) : ObjectRef(r) {}
    void playOnce(ClipRef clip) const;   ///< never cuts what the source already plays
    void play() const;                   ///< plays the source's own clip
    void stop() const;                   ///< stops everything the source plays
    void setClip(ClipRef clip) const;    ///< stops what was playing; does not start the new clip
    ClipRef clip() const;
};

/// Reference to an object that carries a picture.
struct PictureObjectRef : ObjectRef {
    using ObjectRef::ObjectRef;
    PictureObjectRef() = default;
    explicit PictureObjectRef(ObjectRef r) : ObjectRef(r) {}
    void setPicture(PictureRef picture) const;
    PictureRef picture() const;
};

/// Reference to an object that carries a video player.
struct VideoRef : ObjectRef {
    using ObjectRef::ObjectRef;
    VideoRef() = default;
    explicit VideoRef(ObjectRef r) : ObjectRef(r) {}
    void setClip(VideoClipRef clip) const;  ///< and plays it from its start
    VideoClipRef clip() const;
};

/// Reference to an object that carries a button.
struct ButtonRef : ObjectRef {
    using ObjectRef::ObjectRef;
    ButtonRef() = default;
    explicit ButtonRef(ObjectRef r) : ObjectRef(r) {}
    void sendClick() const;  ///< runs every click listener now, in the order added
};

/// Reference to an object that carries the on-screen joystick.
struct JoystickRef : ObjectRef {
    using ObjectRef::ObjectRef;
    JoystickRef() = default;
    explicit JoystickRef(ObjectRef r) : ObjectRef(r) {}
    float horizontal() const;  ///< in [-1, 1]
    float vertical() const;    ///< in [-1, 1]
};

}  // namespace platform
