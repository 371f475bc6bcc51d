// The object tree: scene objects, templates, their hierarchy, shown state, copies and removal.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/math.h"
#include "platform/refs.h"

namespace platform {

class Engine;
struct ClassInfo;

/// One object of a scene (or a template, which lives outside any scene and is only copied).
/// Behaviours use ObjectRef; the engine works on this directly.
class GameObject {
public:
    std::string name;
    std::string tag;


    std::optional<Collider> collider;
    bool body = false;            ///< has a rigid body (moves, so it makes contacts)
    bool bodyRemoved = false;     ///< its body was removed: it takes part in no contacts
    std::unique_ptr<Animator> animator;
    std::unique_ptr<AudioSource> source;
    std::unique_ptr<Label> label;
    std::unique_ptr<Picture> picture;
    std::unique_ptr<Button> button;
    std::unique_ptr<VideoPlayer> video;
    std::unique_ptr<Joystick> joystick;
    std::optional<Visual> visual;
    std::optional<Camera> camera;
    std::optional<ShownCondition> shownWhen;  ///< the scene binds its shown flag to this

    std::vector<std::unique_ptr<Behaviour>> behaviours;

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    bool shownSelf() const { return shownSelf_; }
    bool shownInHierarchy() const { return inHierarchy_; }
    bool isTemplate() const { return template_; }
    bool destroyed() const { return destroyed_; }
    bool kept() const { return kept_; }
    std::uint64_t order() const { return order_; }
    ObjectRef ref() const { return ObjectRef::at(slot_, generation_); }   // in place: every copy asks it
    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

    // Transform. The local Euler angles are kept as set, so what a behaviour sets it
    // reads back exactly (wrapped into [0, 360)). Every change goes through the setters,
    // which mark the world transforms of the object and its subtree stale.
    const Vec3& localPosition() const { return localPosition_; }
    const Vec3& localEuler() const { return localEuler_; }
    const Quat& localRotation() const { return localRotation_; }
    /// localRotation() is the identity (kept with it: asked of every object every frame).
    bool unrotatedSelf() const { return unrotatedSelf_; }
    void setLocalPosition(Vec3 position) {
        if (!sameBits(localPosition_, position)) {
            localPosition_ = position;
            moved();
        }
    }
    /// `rotation` must be the rotation of `euler` (or what the Euler angles read back as).
    void setLocalRotation(Vec3 euler, Quat rotation) {
        localEuler_ = euler;
        if (!sameBits(localRotation_, rotation)) {
            localRotation_ = rotation;
            unrotatedSelf_ = rotation.isIdentity();
            moved();
        }
    }

    /// World position and rotation, kept from the last time they were asked for until the
    /// object or a parent moves. They are folded up the parent chain from this object, in
    /// the same order every time, so a kept value is the one a fresh walk would give.
    Vec3 worldPosition() const {
        if (positionStale_) refreshPosition();
        return worldPosition_;
    }
    Quat worldRotation() const {
        if (rotationStale_) refreshRotation();
        return worldRotation_;
    }
    /// True when neither this object nor any parent is rotated, the common case, which
    /// keeps positions exact.
    bool unrotatedChain() const {
        if (positionStale_) refreshPosition();
        return unrotated_;
    }
    /// Changes each time the kept world position is worked out again: a reader that kept
    /// something made from it (a contact box) knows it is still current while this and
    /// the staleness are unchanged.
    std::uint32_t worldVersion() const { return worldVersion_; }
    bool worldStale() const { return positionStale_; }

    Behaviour* behaviourOf(const ClassInfo& cls) const;
    /// Every callback some behaviour of the object overrides (Hook bits), so that the loop
    /// can pass by an object none of whose behaviours listens.
    std::uint32_t hooks() const { return hooks_; }

private:
    friend class World;
    friend class SceneLibrary;
    friend class Physics;
    template <class T>
    static bool sameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    /// The object's world transform changed: it and its subtree work theirs out again
    /// when next asked. A subtree already wholly stale is passed by.
    void moved() {
        if (subtreeStale_) return;
        subtreeStale_ = true;
        positionStale_ = rotationStale_ = true;
        for (GameObject* c : children_) c->moved();
    }
    void refreshPosition() const;
    /// The rest of refreshPosition from `turned`, the first rotated parent, with `p` summed
    /// up to it.
    void refreshTurnedPosition(Vec3 p, const GameObject* turned) const;
    void refreshRotation() const;

    Vec3 localPosition_;
    Vec3 localEuler_;
    Quat localRotation_;
    bool unrotatedSelf_ = true;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable std::uint32_t worldVersion_ = 0;
    mutable bool unrotated_ = true;
    mutable bool positionStale_ = true;
    mutable bool rotationStale_ = true;
    /// This object and every object under it are stale. Cleared up the parent chain when
    /// any of them works its transform out again, so that the next move marks them anew.
    mutable bool subtreeStale_ = true;
    std::uint32_t hooks_ = 0;
    /// The world's list of objects with this name, once the object has been in it or was
    /// made from an object that knew it (the name of a scene object never changes; a reused
    /// one that takes a new name takes the list along with it). For a template: the list
    /// its copies go in.
    std::vector<GameObject*>* nameList_ = nullptr;
    std::uint64_t boxStep_ = 0;   ///< the last contact step that had this object's box
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    bool shownSelf_ = true;
    bool inHierarchy_ = false;
    bool template_ = false;
    bool destroyed_ = false;
    bool kept_ = false;
    bool everShown_ = false;
    /// A spawned root: the template its copies came from, so that once destroyed the tree
    /// is kept for the next copy of that template (null: not a copy of a template).
    const GameObject* origin_ = nullptr;
    std::uint64_t order_ = 0;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

/// Owns every object of the process. Objects are freed only by `flushDestroyed` at the
/// end of a frame, so pointers stay valid within a frame.
class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// A new object, hidden from callbacks until `activate` runs (scene loads build a
    /// whole tree first). Templates never join the scene.
    GameObject* create(std::string name, GameObject* parent, bool isTemplate);
    /// Adds a behaviour of `cls` to a not yet activated object.
    Behaviour* attach(GameObject* object, const ClassInfo& cls);
    /// Runs the created/shown callbacks of a freshly built root and its subtree.
    void activate(GameObject* root);

    /// The world of the current engine: references resolve through it.
    static World* current() { return current_; }
    /// `resolve` on the current world (none: nothing resolves), the way references ask it.
    static GameObject* resolveCurrent(ObjectRef ref) {
        // The current world's slots are known here, so that the many reads a frame makes
        // need not go through the world to them.
        if (ref.slot >= currentSlotCount_) return nullptr;
        GameObject* o = currentSlots_[ref.slot].get();
        return o && o->generation_ == ref.generation ? o : nullptr;
    }

    GameObject* resolve(ObjectRef ref) const {
        // Slot 0 (an empty reference) is always free.
        if (ref.slot >= slotCount_) return nullptr;
        GameObject* o = slots_[ref.slot].get();
        return o && o->generation_ == ref.generation ? o : nullptr;
    }
    /// First object shown in the hierarchy with this name, in creation order.
    GameObject* find(std::string_view name) const;
    /// Every live object (not templates) with this name, shown or not, in creation order.
    const std::vector<GameObject*>* named(std::string_view name) const;
    /// The same list for a lookup made once, ahead (a watcher that asks for the same names
    /// every frame): it stays valid and current for the life of the world, empty while no
    /// object has the name. Making it may allocate; reading it does not.
    const std::vector<GameObject*>& namedList(std::string_view name);
    /// The first object of such a list shown in the hierarchy: what `find` gives.
    static GameObject* firstShown(const std::vector<GameObject*>& list) {
        for (GameObject* o : list)
            if (o->inHierarchy_) return o;
        return nullptr;
    }

    /// The most live objects there may be. A spawn that would pass it is refused: a scene
    /// logic that spawns without end stops there with a log line instead of slowing the
    /// game to a crawl and eating the memory.
    static constexpr std::size_t kMaxLiveObjects = 10000;

    /// Copy of `source` (a template or a live object) with its children and behaviours,
    /// at the given world position and rotation, as a root object. References inside the
    /// copied hierarchy point into the copy. Shown copies get their created/shown
    /// callbacks here; their start comes at the next frame. Null when the copy would
    /// pass kMaxLiveObjects; the first such refusal of a scene logs one line.
    GameObject* spawn(const GameObject& source, Vec3 position, Vec3 euler);

    void setShown(GameObject* object, bool shown);
    void setParent(GameObject* object, GameObject* parent);  ///< keeps the world position
    void setSiblingIndex(GameObject* object, int index);
    void setWorldPosition(GameObject* object, Vec3 position);
    void setWorldEuler(GameObject* object, Vec3 euler);
    void setLocalEuler(GameObject* object, Vec3 euler);

    /// Marks the object and its children; they disappear at the end of the frame.
    void destroy(GameObject* object);
    bool hasPendingDestroys() const { return pendingDestroy_; }
    /// Frees what was destroyed during the frame.
    void flushDestroyed();
    /// Destroys every live object not kept across scene loads, at once.
    void clearScene();
    /// Removes every template (a new scene file brings its own).
    void clearTemplates();
    /// Once a scene file's templates are built: makes spare copies of each, so that the
    /// scene's spawns reuse them instead of allocating in its frames. Templates of the
    /// same shape share their spares.
    void prepareSpares();
    bool keep(GameObject* object);  ///< false when the object is not a root

    // Lists the frame loop walks, in creation order.
    const std::vector<GameObject*>& objects() const { return objects_; }
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    std::vector<Behaviour*>& startQueue() { return startQueue_; }
    const std::vector<Behaviour*>& frameList() const { return frameList_; }
    const std::vector<Behaviour*>& fixedList() const { return fixedList_; }
    const std::vector<GameObject*>& colliders() const { return colliders_; }
    const std::vector<GameObject*>& animated() const { return animated_; }
    const std::vector<GameObject*>& videos() const { return videos_; }
    const std::vector<GameObject*>& bound() const { return bound_; }   ///< objects with `shownWhen`

    std::size_t liveCount() const { return objects_.size(); }

    /// Changes whenever an object joins the scene, is destroyed, or is shown or hidden in
    /// the hierarchy (and when the contacts drop a body): while it stays the same, the
    /// objects that take part in contacts are the same ones.
    std::uint64_t presence() const { return presence_; }
    void presenceChanged() { ++presence_; }

private:
    void registerObject(GameObject* object);
    void updateHierarchy(GameObject* object, bool parentShown);
    void showCallbacks(GameObject* object);
    void hideCallbacks(GameObject* object);
    void markDestroyed(GameObject* object);
    std::uint32_t takeSlot();
    GameObject* place(std::unique_ptr<GameObject> object, GameObject* parent, bool isTemplate);
    /// Copies `source` and its subtree; with `reuse` the objects come from `reuse_` (a
    /// kept tree of the same shape, in prefix order) and are set to the copy in place.
    GameObject* copyTree(const GameObject& source, GameObject* parent, bool reuse);
    static bool sameShape(const GameObject& a, const GameObject& b);
    static bool sameChildren(const GameObject& a, const GameObject& b);   ///< of two objects of the same count
    static std::size_t treeSize(const GameObject& root);
    /// Keeps a destroyed spawned tree for reuse; false when it cannot be kept whole.
    bool poolTree(GameObject* root);
    /// Moves a kept tree shaped like `source` into `reuse_`; false when there is none.
    bool takePooled(const GameObject* origin, const GameObject& source);
    void compactLists();

    static inline World* current_ = nullptr;
    static inline const std::unique_ptr<GameObject>* currentSlots_ = nullptr;   ///< current_->slots_
    static inline std::uint32_t currentSlotCount_ = 0;                        ///< 0 without a world
    void slotsChanged() {
        slotCount_ = static_cast<std::uint32_t>(slots_.size());
        if (current_ == this) {
            currentSlots_ = slots_.data();
            currentSlotCount_ = slotCount_;
        }
    }

    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> slots_;   ///< slot 0 stays empty
    std::uint32_t slotCount_ = 0;                      ///< slots_.size(), for resolve
    std::vector<std::uint32_t> generations_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint64_t nextOrder_ = 1;
    bool spawnRefusalLogged_ = false;  ///< once per scene: a runaway spawner refuses every frame

    std::vector<GameObject*> objects_;
    std::vector<GameObject*> templates_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> frameList_;
    std::vector<Behaviour*> fixedList_;
    std::vector<GameObject*> colliders_;
    std::vector<GameObject*> animated_;
    std::vector<GameObject*> videos_;
    std::vector<GameObject*> bound_;
    std::vector<GameObject*> doomed_;   ///< destroyed this frame, freed at its end
    /// Copies of this spawn: source and copy, to point references inside the copy at it.
    std::vector<std::pair<const GameObject*, GameObject*>> spawnMap_;
    /// Destroyed spawned trees by the template they were copied from, each in prefix
    /// order, so that a respawn (a passenger) reuses one instead of allocating. Trees past
    /// `count` are empty lists kept for their room.
    struct Pool {
        std::vector<std::vector<std::unique_ptr<GameObject>>> trees;
        std::size_t count = 0;
    };
    static constexpr std::size_t kMaxPooledTrees = 256;   ///< per template
    static constexpr std::size_t kSpareObjects = 64;      ///< objects made ahead per template shape
    void reserveNames(GameObject& t, std::size_t copies);
    /// A copy of `source`'s subtree outside the world (no slot), in prefix order into `tree`.
    GameObject* makeSpare(const GameObject& source, GameObject* parent, std::vector<std::unique_ptr<GameObject>>& tree);
    std::unordered_map<const GameObject*, Pool> pools_;
    Pool* findPool(const GameObject* origin) {
        // A station's passengers come from a few templates in a row: the last pool is kept.
        return origin == lastPoolOrigin_ && lastPool_ ? lastPool_ : findPoolIn(origin);
    }
    Pool* findPoolIn(const GameObject* origin);   ///< the look-up, which keeps what it finds
    const GameObject* lastPoolOrigin_ = nullptr;
    Pool* lastPool_ = nullptr;                  ///< pools_[lastPoolOrigin_]
    std::vector<std::unique_ptr<GameObject>> reuse_;   ///< the tree a spawn is reusing
    std::size_t reuseNext_ = 0;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    /// Lists are never removed, emptied ones included: namedList hands them out for good.
    std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> byName_;
    bool pendingDestroy_ = false;
    std::uint64_t presence_ = 0;
};

}  // namespace platform

namespace platform {

// The references' most used reads, here where they can be inlined: a behaviour asks them
// of many objects every frame.

inline GameObject* ObjectRef::get() const { return World::resolveCurrent(*this); }

inline ObjectRef::operator bool() const { return get() != nullptr; }

inline bool ObjectRef::shown() const {
    GameObject* o = get();
    return o && o->shownSelf();
}

inline bool ObjectRef::shownInHierarchy() const {
    GameObject* o = get();
    return o && o->shownInHierarchy();
}

inline bool ShownCondition::holds(double now) const {
    if (nodes.size() == 1) {
        // The usual condition is one line, and most follow one other object's flag at once.
        const Node& only = nodes[0];
        if (only.op == Op::Shown && only.after <= 0) return only.object.shown() == only.expect;
        if (only.op != Op::All && only.op != Op::Any) return leafHolds(only, now);
    }
    return nodes.empty() || holds(0, now);
}

inline void ObjectRef::setShown(bool shown) const {
    // Setting the flag it already has changes nothing: no call into the world.
    GameObject* o = get();
    if (o && o->shownSelf() != shown) World::current()->setShown(o, shown);
}

inline void ObjectRef::show() const { setShown(true); }
inline void ObjectRef::hide() const { setShown(false); }

inline Vec3 ObjectRef::position() const {
    GameObject* o = get();
    return o ? o->worldPosition() : Vec3{};
}

inline Vec3 ObjectRef::localPosition() const {
    GameObject* o = get();
    return o ? o->localPosition() : Vec3{};
}

inline Animator* ObjectRef::animator() const {
    GameObject* o = get();
    return o ? o->animator.get() : nullptr;
}

// Inline: the contact step works out every moving box's position this way. The common
// chain, no rotation anywhere, is summed here in registers; from the first turned parent
// on, the rest of the walk is a call.
inline void GameObject::refreshPosition() const {
    float x = localPosition_.x, y = localPosition_.y, z = localPosition_.z;
    subtreeStale_ = false;
    const GameObject* o = parent_;
    for (; o && o->unrotatedSelf_; o = o->parent_) {
        x += o->localPosition_.x;
        y += o->localPosition_.y;
        z += o->localPosition_.z;
        o->subtreeStale_ = false;   // something under it is current now
    }
    if (o) {
        refreshTurnedPosition({x, y, z}, o);
        return;
    }
    worldPosition_ = {x, y, z};
    unrotated_ = unrotatedSelf_;
    positionStale_ = false;
    ++worldVersion_;
}

template <class T>
T* ObjectRef::behaviour() const {
    GameObject* o = get();
    if (!o) return nullptr;
    for (auto& b : o->behaviours)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
}

}  // namespace platform
