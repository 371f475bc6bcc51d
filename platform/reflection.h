// The table every behaviour class gives of itself: scene-set fields, working fields,
// class-level fields and handlers, by their own names. Scene files and the runner
// reach behaviours only through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/behaviour.h"
#include "platform/refs.h"

namespace platform {

enum class FieldKind : std::uint8_t {
    Bool, Int, Long, Float, Double, String, Vec3,
    // references to scene objects, by what the object must carry
    Object, Label, Source, Picture, Video, Button, Joystick,
    // references to assets
    Clip, PictureAsset, VideoClip,
};

/// Where a field's value comes from.
enum class FieldRole : std::uint8_t {
    Scene,    ///< set by the scene designer, read by the logic
    Working,  ///< state of the behaviour (may still be given a start value by the scene)
    Shared,   ///< class-level: one value for the whole process, survives scene loads
};

std::string_view toString(FieldKind kind);
bool isObjectKind(FieldKind kind);
bool isAssetKind(FieldKind kind);
/// Whether the object carries the part a reference of this kind needs (empty fits all).
bool carriesWhatKindNeeds(const GameObject* object, FieldKind kind);
struct FieldInfo;
/// Whether the object can be what the reference field means: its part and its tag (empty fits all).
bool fitsReference(const GameObject* object, const FieldInfo& field);

/// A field value as scene files and the runner see it.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vec3, ObjectRef,
                           std::uint32_t /* asset id */>;

struct FieldInfo {
    std::string name;
    FieldKind kind{};
    FieldRole role{};
    std::function<void*(Behaviour&)> address;  ///< instance fields
    void* sharedAddress = nullptr;             ///< class-level fields
    /// For a reference: the tag the object must carry (empty: any object of the kind).
    /// Says what the reference means, so that a scene or script naming the wrong object
    /// is refused at once instead of running with it.
    std::string requiredTag;

    void* at(Behaviour* instance) const { return role == FieldRole::Shared ? sharedAddress : address(*instance); }
    Value read(Behaviour* instance) const;
    /// Writes `value` converted to the field's kind; false when the kinds do not match.
    bool write(Behaviour* instance, const Value& value) const;
};

struct HandlerInfo {
    std::string name;
    std::function<void(Behaviour&)> call;
};

/// Where a behaviour keeps one of its references: read by a direct call with the member
/// kept by value, for the walk a spawn makes over every reference of every copied behaviour.
struct ReferenceField {
    ObjectRef* (*at)(Behaviour& b, const ReferenceField& self) = nullptr;
    alignas(std::max_align_t) unsigned char member[16]{};   ///< the pointer to member, its bytes

    template <class T, class F>
    static ReferenceField of(F T::*m) {
        static_assert(std::is_base_of_v<ObjectRef, F> && sizeof m <= sizeof(ReferenceField::member));
        ReferenceField r;
        std::memcpy(r.member, &m, sizeof m);
        r.at = [](Behaviour& b, const ReferenceField& self) -> ObjectRef* {
            F T::*kept = nullptr;
            std::memcpy(&kept, self.member, sizeof kept);
            return &(static_cast<T&>(b).*kept);
        };
        return r;
    }
};

struct ClassInfo {
    std::string name;
    std::uint16_t id = 0;   ///< 1-based position in the registry
    std::uint32_t hooks = 0;
    std::function<std::unique_ptr<Behaviour>()> make;
    std::function<std::unique_ptr<Behaviour>(const Behaviour&)> clone;
    /// Makes `to` (of this class) a copy of `from` in place, as `clone` would make it, so a
    /// pooled behaviour is reused without allocating; null when the class cannot be assigned.
    void (*assign)(Behaviour& to, const Behaviour& from) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    std::vector<std::uint16_t> referenceFields;  ///< instance fields that refer to objects
    std::vector<ReferenceField> references;      ///< the same fields, in the same order, to reach directly
    /// Its start may hide its own object. An object carrying it must be authored shown:
    /// a hidden one gets its start only at its first showing, which the start then undoes.
    bool startHidesItsObject = false;

    const FieldInfo* field(std::string_view n) const;
    int handlerIndex(std::string_view n) const;  ///< -1 when unknown
};

template <class F>
constexpr FieldKind fieldKindOf() {
    if constexpr (std::is_same_v<F, bool>) return FieldKind::Bool;
    else if constexpr (std::is_same_v<F, std::int32_t>) return FieldKind::Int;
    else if constexpr (std::is_same_v<F, std::int64_t>) return FieldKind::Long;
    else if constexpr (std::is_same_v<F, float>) return FieldKind::Float;
    else if constexpr (std::is_same_v<F, double>) return FieldKind::Double;
    else if constexpr (std::is_same_v<F, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<F, Vec3>) return FieldKind::Vec3;
    else if constexpr (std::is_same_v<F, LabelRef>) return FieldKind::Label;
    else if constexpr (std::is_same_v<F, SourceRef>) return FieldKind::Source;
    else if constexpr (std::is_same_v<F, PictureObjectRef>) return FieldKind::Picture;
    else if constexpr (std::is_same_v<F, VideoRef>) return FieldKind::Video;
    else if constexpr (std::is_same_v<F, ButtonRef>) return FieldKind::Button;
    else if constexpr (std::is_same_v<F, JoystickRef>) return FieldKind::Joystick;
    else if constexpr (std::is_same_v<F, ObjectRef>) return FieldKind::Object;
    else if constexpr (std::is_same_v<F, ClipRef>) return FieldKind::Clip;
    else if constexpr (std::is_same_v<F, PictureRef>) return FieldKind::PictureAsset;
    else if constexpr (std::is_same_v<F, VideoClipRef>) return FieldKind::VideoClip;
    else static_assert(sizeof(F) == 0, "field type has no scene kind");
}

/// Builds the table of one class; used by each class's static `describe`.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    /// An instance field. `role` says whether the scene sets it or the behaviour works it.
    template <class F>
    ClassBuilder& field(std::string name, F T::*member, FieldRole role = FieldRole::Scene) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = fieldKindOf<F>();
        f.role = role;
        f.address = [member](Behaviour& b) -> void* { return &(static_cast<T&>(b).*member); };
        if (isObjectKind(f.kind)) {
            if constexpr (std::is_base_of_v<ObjectRef, F>) {
                info_.referenceFields.push_back(static_cast<std::uint16_t>(info_.fields.size()));
                info_.references.push_back(ReferenceField::of(member));
            }
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class F>
    ClassBuilder& working(std::string name, F T::*member) { return field(std::move(name), member, FieldRole::Working); }

    /// A class-level field.
    template <class F>
    ClassBuilder& shared(std::string name, F* address) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = fieldKindOf<F>();
        f.role = FieldRole::Shared;
        f.sharedAddress = address;
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// The reference field added last must name an object with this tag.
    ClassBuilder& mustBeTagged(std::string tag) {
        info_.fields.back().requiredTag = std::move(tag);
        return *this;
    }

    /// Says that the class's start may hide its own object (see ClassInfo).
    ClassBuilder& startHidesItsObject() {
        info_.startHidesItsObject = true;
        return *this;
    }

    /// A public parameterless handler, callable from buttons, delayed calls and the runner.
    ClassBuilder& handler(std::string name, void (T::*fn)()) {
        info_.handlers.push_back({std::move(name), [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); }});
        return *this;
    }

private:
    ClassInfo& info_;
};

/// Every behaviour class of the game, by name.
class Registry {
public:
    static Registry& global();

    /// Adds T, which must derive from Behaviour, be copyable and have
    /// `static void describe(ClassBuilder<T>&)`.
    template <class T>
    const ClassInfo& add(std::string name);

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* byId(std::uint16_t id) const;
    const std::vector<std::unique_ptr<ClassInfo>>& all() const { return classes_; }

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

template <class T>
constexpr std::uint32_t hooksOf() {
    std::uint32_t h = 0;
    // A class uses a hook when it declares its own override of it.
    if constexpr (!std::is_same_v<decltype(&T::onCreate), void (Behaviour::*)()>) h |= HookCreate;
    if constexpr (!std::is_same_v<decltype(&T::onShow), void (Behaviour::*)()>) h |= HookShow;
    if constexpr (!std::is_same_v<decltype(&T::onHide), void (Behaviour::*)()>) h |= HookHide;
    if constexpr (!std::is_same_v<decltype(&T::onStart), void (Behaviour::*)()>) h |= HookStart;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Behaviour::*)()>) h |= HookFrame;
    if constexpr (!std::is_same_v<decltype(&T::onFixedStep), void (Behaviour::*)()>) h |= HookFixedStep;
    using ContactFn = void (Behaviour::*)(const Contact&);
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), ContactFn>) h |= HookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), ContactFn>) h |= HookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerLeave), ContactFn>) h |= HookTriggerLeave;
    if constexpr (!std::is_same_v<decltype(&T::onCollision), ContactFn>) h |= HookCollision;
    if constexpr (!std::is_same_v<decltype(&T::onCollision2D), ContactFn>) h |= HookCollision2D;
    return h;
}

template <class T>
const ClassInfo& Registry::add(std::string name) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    if (const ClassInfo* existing = find(name)) return *existing;
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->id = static_cast<std::uint16_t>(classes_.size() + 1);
    info->hooks = hooksOf<T>();
    info->make = [] { return std::unique_ptr<Behaviour>(new T()); };
    info->clone = [](const Behaviour& b) { return std::unique_ptr<Behaviour>(new T(static_cast<const T&>(b))); };
    if constexpr (std::is_copy_assignable_v<T>)
        info->assign = [](Behaviour& to, const Behaviour& from) { static_cast<T&>(to) = static_cast<const T&>(from); };
    ClassBuilder<T> builder(*info);
    T::describe(builder);
    classes_.push_back(std::move(info));
    return *classes_.back();
}

}  // namespace platform
