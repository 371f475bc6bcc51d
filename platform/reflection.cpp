// The class registry and the conversions between field values and their scene-file form.
#include "platform/reflection.h"

#include <limits>

#include "platform/world.h"

namespace platform {

// Moves field values between a behaviour and the variant form used by scene files and the runner,
// and finds classes, fields and handlers by name or id. FieldInfo::read and FieldInfo::write both
// get an address from at() and then switch on the field's kind, which decides the C++ type behind
// that address. Object references must pass fitsReference before they are stored. The lookups by
// name walk their tables in the order they were filled and answer null or -1 when nothing matches.
std::string_view toString(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "32-bit integer";
        case FieldKind::Long: return "64-bit integer";
        case FieldKind::Float: return "32-bit real";
        case FieldKind::Double: return "64-bit real";
        case FieldKind::String: return "text";
        case FieldKind::Vec3: return "position [x, y, z]";
        case FieldKind::Object: return "object";
        case FieldKind::Label: return "object with a label";
        case FieldKind::Source: return "object with an audio source";
        case FieldKind::Picture: return "object with a picture";
        case FieldKind::Video: return "object with a video player";
        case FieldKind::Button: return "object with a button";
        case FieldKind::Joystick: return "object with a joystick";
        case FieldKind::Clip: return "audio clip";
        case FieldKind::PictureAsset: return "picture";
        case FieldKind::VideoClip: return "video clip";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

// Relies on the order of FieldKind: the object kinds must stay contiguous from Object to Joystick.
bool isObjectKind(FieldKind k) { return k >= FieldKind::Object && k <= FieldKind::Joystick; }
// Clip and everything declared after it counts as an asset, so a non-asset kind must not be
// appended to the end of the enum.
bool isAssetKind(FieldKind k) { return k >= FieldKind::Clip; }

bool carriesWhatKindNeeds(const GameObject* o, FieldKind kind) {
    if (!o) return true;  // an empty reference fits every kind
    switch (kind) {
        case FieldKind::Label: return o->label != nullptr;
        case FieldKind::Source: return o->source != nullptr;
        case FieldKind::Picture: return o->picture != nullptr;
        case FieldKind::Video: return o->video != nullptr;
        case FieldKind::Button: return o->button != nullptr;
        case FieldKind::Joystick: return o->joystick != nullptr;
        // A plain Object reference needs no particular part.
        default: return true;
    }
}

// Both the part and the tag must match: a Label field with required tag "score" refuses an object
// tagged "score" without a label, and a labelled one tagged "title".
bool fitsReference(const GameObject* o, const FieldInfo& field) {
    if (!carriesWhatKindNeeds(o, field.kind)) return false;
    return !o || field.requiredTag.empty() || o->tag == field.requiredTag;
}

// Integers widen to 64 bits and reals to double, so callers meet one integer and one real
// alternative. For a Shared field the instance may be null, as at() does not touch it.
Value FieldInfo::read(Behaviour* instance) const {
    void* p = at(instance);
    switch (kind) {
        case FieldKind::Bool: return *static_cast<bool*>(p);
        case FieldKind::Int: return static_cast<std::int64_t>(*static_cast<std::int32_t*>(p));
        case FieldKind::Long: return *static_cast<std::int64_t*>(p);
        case FieldKind::Float: return static_cast<double>(*static_cast<float*>(p));
        case FieldKind::Double: return *static_cast<double*>(p);
        case FieldKind::String: return *static_cast<std::string*>(p);
        case FieldKind::Vec3: return *static_cast<Vec3*>(p);
        case FieldKind::Clip:
        case FieldKind::PictureAsset:
        case FieldKind::VideoClip: return static_cast<ClipRef*>(p)->id;  // all asset refs share one layout
        // The typed references derive from ObjectRef and add no data, so all of them are read
        // through the base.
        default: return *static_cast<ObjectRef*>(p);
    }
}

// Each refusal returns before the assignment, so a failed write leaves the old value in place.
bool FieldInfo::write(Behaviour* instance, const Value& v) const {
    void* p = at(instance);
    const auto* i = std::get_if<std::int64_t>(&v);
    const auto* d = std::get_if<double>(&v);
    switch (kind) {
        case FieldKind::Bool:
            if (!std::holds_alternative<bool>(v)) return false;
            *static_cast<bool*>(p) = std::get<bool>(v);
            return true;
        case FieldKind::Int:
            // Checked before narrowing: 2147483648 is refused rather than wrapped to a negative
            // number. A double is refused too, even 3.0.
            if (!i || *i < std::numeric_limits<std::int32_t>::min() || *i > std::numeric_limits<std::int32_t>::max())
                return false;
            *static_cast<std::int32_t*>(p) = static_cast<std::int32_t>(*i);
            return true;
        case FieldKind::Long:
            if (!i) return false;
            *static_cast<std::int64_t*>(p) = *i;
            return true;
        case FieldKind::Float:
            // Whole numbers are accepted for real fields, so 3 is stored as 3.0.
            if (!i && !d) return false;
            *static_cast<float*>(p) = static_cast<float>(i ? static_cast<double>(*i) : *d);
            return true;
        case FieldKind::Double:
            if (!i && !d) return false;
            *static_cast<double*>(p) = i ? static_cast<double>(*i) : *d;
            return true;
        case FieldKind::String:
            if (!std::holds_alternative<std::string>(v)) return false;
            *static_cast<std::string*>(p) = std::get<std::string>(v);
            return true;
        case FieldKind::Vec3:
            if (!std::holds_alternative<Vec3>(v)) return false;
            *static_cast<Vec3*>(p) = std::get<Vec3>(v);
            return true;
        case FieldKind::Clip:
        case FieldKind::PictureAsset:
        case FieldKind::VideoClip:
            // An empty value clears the asset reference, as id 0 means none.
            if (std::holds_alternative<std::monostate>(v)) {
                static_cast<ClipRef*>(p)->id = 0;
                return true;
            }
            // Only the unsigned 32-bit alternative is an asset id; a 64-bit integer is refused
            // even when its value would fit.
            if (!std::holds_alternative<std::uint32_t>(v)) return false;
            static_cast<ClipRef*>(p)->id = std::get<std::uint32_t>(v);
            return true;
        default:
            if (std::holds_alternative<std::monostate>(v)) {
                *static_cast<ObjectRef*>(p) = ObjectRef();
                return true;
            }
            if (!std::holds_alternative<ObjectRef>(v)) return false;
            // A reference whose object is gone resolves to null here, and so fits like an empty
            // one.
            if (!fitsReference(std::get<ObjectRef>(v).get(), *this)) return false;
            *static_cast<ObjectRef*>(p) = std::get<ObjectRef>(v);
            return true;
    }
}

// The pointer leads into the fields vector, so adding a field to the class may invalidate it. With
// duplicate names the first one wins.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

int ClassInfo::handlerIndex(std::string_view n) const {
    for (std::size_t i = 0; i < handlers.size(); ++i)
        if (handlers[i].name == n) return static_cast<int>(i);
    return -1;
}

// Built on the first call, so code running during static initialisation can already register
// classes.
Registry& Registry::global() {
    static Registry registry;
    return registry;
}

// Each ClassInfo sits in its own allocation, so the pointer stays valid while further classes are
// added. add() relies on this lookup to return the existing entry for a repeated name.
const ClassInfo* Registry::find(std::string_view name) const {
    for (const auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

// Ids start at 1: id 1 gives classes_[0], while 0 and anything above the class count give null.
const ClassInfo* Registry::byId(std::uint16_t id) const {
    return id >= 1 && id <= classes_.size() ? classes_[id - 1].get() : nullptr;
}

}  // namespace platform
