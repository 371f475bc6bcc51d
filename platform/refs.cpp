// ObjectRef and the typed references: every operation is safe on an empty reference.
#include "platform/refs.h"

#include "platform/engine.h"
#include "platform/reflection.h"

namespace platform {

namespace {
// Carries out what behaviours ask of scene objects and assets through small handles. A call
// resolves its handle afresh, through get() or a part accessor, and does nothing or answers with a
// neutral value when the object or part is absent. Otherwise it works on the object directly or
// hands the change to the current World or Engine. Several movement and rotation calls take a
// short path when no ancestor is rotated and go through world space when one is. Sounds, video
// events and clicks leave through the Engine.
World* world() { return World::current(); }
}  // namespace

// A null object leaves slot and generation at 0, which is the empty reference. Otherwise the
// generation is copied along with the slot, so that a later object in the same slot is not
// mistaken for this one.
ObjectRef::ObjectRef(const GameObject* object) {
    if (object) {
        slot = object->slot();
        generation = object->generation();
    }
}

// The view points into the object's own string, so it must not be kept beyond the object's life or
// a change of its name.
std::string_view ObjectRef::name() const {
    GameObject* o = get();
    return o ? std::string_view(o->name) : std::string_view();
}

std::string_view ObjectRef::tag() const {
    GameObject* o = get();
    return o ? std::string_view(o->tag) : std::string_view();
}

void ObjectRef::setPosition(Vec3 p) const {
    if (GameObject* o = get()) world()->setWorldPosition(o, p);
}

void ObjectRef::setLocalPosition(Vec3 p) const {
    if (GameObject* o = get()) o->setLocalPosition(p);
}

Vec3 ObjectRef::eulerAngles() const {
    GameObject* o = get();
    if (!o) return {};
    // With no rotated ancestor the local angles are the world angles. Using them directly avoids a
    // trip through a quaternion, which may return a different set of angles for the same rotation.
    if (!o->parent() || o->parent()->unrotatedChain())
        return {wrapDegrees(o->localEuler().x), wrapDegrees(o->localEuler().y), wrapDegrees(o->localEuler().z)};
    return o->worldRotation().toEuler();
}

void ObjectRef::setEulerAngles(Vec3 d) const {
    if (GameObject* o = get()) world()->setWorldEuler(o, d);
}

Vec3 ObjectRef::localEulerAngles() const {
    GameObject* o = get();
    if (!o) return {};
    // Stored angles may lie outside one turn, so they are wrapped on reading: a yaw of 370 reads
    // as 10.
    return {wrapDegrees(o->localEuler().x), wrapDegrees(o->localEuler().y), wrapDegrees(o->localEuler().z)};
}

void ObjectRef::setLocalEulerAngles(Vec3 d) const {
    if (GameObject* o = get()) world()->setLocalEuler(o, d);
}

void ObjectRef::translate(Vec3 step) const {
    GameObject* o = get();
    if (!o) return;
    // local += localRotation * step keeps the move along the object's own axes.
    const Quat& r = o->localRotation();
    // An unrotated object would get the same vector back from rotate(), so the step is added as it
    // is.
    o->setLocalPosition(o->localPosition() + (o->unrotatedSelf() ? step : r.rotate(step)));
}

void ObjectRef::translateWorld(Vec3 step) const {
    GameObject* o = get();
    if (!o) return;
    // When no ancestor is rotated, the parent's axes point the same way as the world's, and the
    // step can go straight into the local position.
    if (!o->parent() || o->parent()->unrotatedChain()) {
        o->setLocalPosition(o->localPosition() + step);
        return;
    }
    world()->setWorldPosition(o, o->worldPosition() + step);
}

void ObjectRef::rotateAboutWorldUp(float degrees) const {
    GameObject* o = get();
    if (!o) return;
    if (!o->parent() || o->parent()->unrotatedChain()) {
        // yaw is applied last, so a turn about the world vertical is a change of yaw
        world()->setLocalEuler(o, {o->localEuler().x, o->localEuler().y + degrees, o->localEuler().z});
        return;
    }
    // Multiplying on the left applies the turn after the existing rotation, and so about the
    // world's vertical; on the right it would turn about the object's own axis.
    Quat q = Quat::axisAngle({0, 1, 0}, degrees) * o->worldRotation();
    world()->setWorldEuler(o, q.toEuler());
}

void ObjectRef::setParent(ObjectRef parent) const {
    GameObject* o = get();
    if (!o) return;
    // A parent that has been destroyed resolves to null just like an empty one, so the object then
    // goes to the root.
    world()->setParent(o, parent.get());
}

ObjectRef ObjectRef::parent() const {
    GameObject* o = get();
    return o ? ObjectRef(o->parent()) : ObjectRef();
}

void ObjectRef::setSiblingIndex(int index) const {
    if (GameObject* o = get()) world()->setSiblingIndex(o, index);
}

// An object at the root answers 0 whatever its place there, so 0 alone does not prove that it is a
// first child.
int ObjectRef::siblingIndex() const {
    GameObject* o = get();
    if (!o || !o->parent()) return 0;
    const auto& s = o->parent()->children();
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == o) return static_cast<int>(i);
    return 0;
}

// Compares the name the class was registered under. With several behaviours of one class the first
// is returned, and the object keeps ownership of it.
Behaviour* ObjectRef::behaviourNamed(std::string_view className) const {
    GameObject* o = get();
    if (!o) return nullptr;
    for (auto& b : o->behaviours)
        if (b->classInfo().name == className) return b.get();
    return nullptr;
}

Label* ObjectRef::label() const { GameObject* o = get(); return o ? o->label.get() : nullptr; }
AudioSource* ObjectRef::source() const { GameObject* o = get(); return o ? o->source.get() : nullptr; }
Picture* ObjectRef::picture() const { GameObject* o = get(); return o ? o->picture.get() : nullptr; }
VideoPlayer* ObjectRef::video() const { GameObject* o = get(); return o ? o->video.get() : nullptr; }
Button* ObjectRef::button() const { GameObject* o = get(); return o ? o->button.get() : nullptr; }
Joystick* ObjectRef::joystick() const { GameObject* o = get(); return o ? o->joystick.get() : nullptr; }

// ---------------------------------------------------------------- assets

template <AssetKind K>
std::string_view AssetRef<K>::name() const {
    // An asset can be asked for its name while no engine exists; the answer is then empty.
    Engine* e = Engine::current();
    const Asset* a = e ? e->assets().get(id) : nullptr;
    return a ? std::string_view(a->name) : std::string_view();
}

template <AssetKind K>
float AssetRef<K>::length() const {
    Engine* e = Engine::current();
    const Asset* a = e ? e->assets().get(id) : nullptr;
    return a ? a->length : 0.0f;
}

// The member templates are defined in this source file, so other files can link only against the
// kinds instantiated here. A new AssetKind needs its own line.
template struct AssetRef<AssetKind::Clip>;
template struct AssetRef<AssetKind::Picture>;
template struct AssetRef<AssetKind::Video>;

// ---------------------------------------------------------------- typed references

void LabelRef::setText(std::string_view text) const {
    if (Label* l = label()) l->text.assign(text);
}

std::string_view LabelRef::text() const {
    Label* l = label();
    return l ? std::string_view(l->text) : std::string_view();
}

// The clip goes out with the event and the source's own clip stays unchanged, so a later play()
// still uses that one.
void SourceRef::playOnce(ClipRef clip) const {
    GameObject* o = get();
    if (!o || !o->source || !clip) return;
    Engine::current()->soundEvent("play", clip, *o);
}

void SourceRef::play() const {
    GameObject* o = get();
    if (!o || !o->source || !o->source->clip) return;
    Engine::current()->soundEvent("play", o->source->clip, *o);
}

void SourceRef::stop() const {
    GameObject* o = get();
    if (!o || !o->source) return;
    // The empty clip names no particular sound, as the stop concerns the whole source.
    Engine::current()->soundEvent("stop", {}, *o);
}

void SourceRef::setClip(ClipRef clip) const {
    GameObject* o = get();
    if (!o || !o->source) return;
    // The stop goes out before the clip is replaced, and does so even when the new clip equals the
    // old one.
    Engine::current()->soundEvent("stop", {}, *o);
    o->source->clip = clip;
}

ClipRef SourceRef::clip() const {
    AudioSource* s = source();
    return s ? s->clip : ClipRef{};
}

void PictureObjectRef::setPicture(PictureRef p) const {
    // The base accessor must be named in full: this type's own picture() hides it and returns a
    // PictureRef instead of the Picture part.
    if (Picture* pic = ObjectRef::picture()) pic->picture = p;
}

PictureRef PictureObjectRef::picture() const {
    Picture* pic = ObjectRef::picture();
    return pic ? pic->picture : PictureRef{};
}

void VideoRef::setClip(VideoClipRef clip) const {
    GameObject* o = get();
    if (!o || !o->video) return;
    o->video->clip = clip;
    // Cleared so that the end of the previous clip is not taken for the end of this one.
    o->video->ended = false;
    // A start time is recorded only if the object and all its parents are shown; a hidden player
    // gets -1 instead.
    o->video->startedAt = o->shownInHierarchy() ? Engine::current()->time() : -1;
    Engine::current()->emit("video", {{"op", std::string_view("play")}, {"clip", clip.name()},
                                      {"player", std::string_view(o->name)}});
}

VideoClipRef VideoRef::clip() const {
    VideoPlayer* v = video();
    return v ? v->clip : VideoClipRef{};
}

// The listeners run before this returns, so they may already have changed the scene when the
// caller continues.
void ButtonRef::sendClick() const {
    if (Button* b = button()) Engine::current()->dispatch(*b, InputKind::Click);
}

// A missing joystick reads as 0, the same as a centred stick.
float JoystickRef::horizontal() const {
    Joystick* j = joystick();
    return j ? j->horizontal : 0.0f;
}

float JoystickRef::vertical() const {
    Joystick* j = joystick();
    return j ? j->vertical : 0.0f;
}

}  // namespace platform
