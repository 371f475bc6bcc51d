// Box contacts by sweep along x; the lists are reused so a step allocates nothing.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace platform {

namespace {

bool takesPart(const GameObject* o) {
    return o && !o->destroyed() && o->shownInHierarchy() && !o->bodyRemoved && o->collider;
}

template <class Fn>
void tell(GameObject* self, GameObject* other, std::uint32_t hook, const char* what, Fn&& call) {
    // Either side may be hidden or destroyed by an earlier callback of the same step.
    if (!(self->hooks() & hook)) return;
    if (!takesPart(self) || !takesPart(other)) return;
    Contact c{other->ref(), other->tag};
    for (std::size_t i = 0; i < self->behaviours.size(); ++i) {
        Behaviour* b = self->behaviours[i].get();
        if ((b->classInfo().hooks & hook) && !self->destroyed()) {
            CauseScope cause(b, what);
            call(*b, c);
        }
        if (!takesPart(self)) return;
    }
}

}  // namespace

Physics::Physics(World& world) : world_(world) {
    // Room for a busy platform up front, so a step does not grow its lists mid-run.
    boxes_.reserve(1024);
    contacts_.reserve(2048);
    current_.reserve(2048);
    events_.reserve(2048);
}

void Physics::removeBody(GameObject* object) {
    object->bodyRemoved = true;
    object->body = false;
    world_.presenceChanged();   // it takes part no more
    std::erase_if(contacts_, [object](const Pair& p) { return p.ka == object->order() || p.kb == object->order(); });
}

Physics::Box Physics::boxOf(GameObject* object) {
    const Collider& c = *object->collider;
    return {object, ObjectRef(object), 0, {}, {}, c.center, c.size * 0.5f};
}

// Inline: it runs for every moving box of every step.
[[gnu::always_inline]] inline bool Physics::updateBox(Box& box) {
    const GameObject* o = box.object;
    const Vec3 half = box.half;
    const Vec3 at = o->worldPosition();
    const float wasX = box.min.x;
    box.version = o->worldVersion();
    // The common case: no rotation anywhere up the chain.
    if (o->unrotatedChain()) {
        Vec3 center = at + box.center;
        box.min = center - half;
        box.max = center + half;
        return !(box.min.x == wasX);
    }
    Quat r = o->worldRotation();
    Vec3 center = at + (r.isIdentity() ? box.center : r.rotate(box.center));
    Vec3 ext = half;
    if (!r.isIdentity()) {
        // extent of the rotated box along each world axis
        Vec3 ax = r.rotate({half.x, 0, 0}), ay = r.rotate({0, half.y, 0}), az = r.rotate({0, 0, half.z});
        ext = {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
               std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
               std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    }
    box.min = center - ext;
    box.max = center + ext;
    return !(box.min.x == wasX);
}

void Physics::step() {
    // Boxes of the last step that still take part, then the colliders new to contacts.
    // Which pairs overlap does not depend on the order of the boxes, and the pairs are
    // sorted after: keeping last step's order only makes the sort cheap.
    const std::uint64_t now = ++steps_;
    // Some box's start along x moved, or boxes joined: the order has to be looked at.
    bool reorder = false;
    if (world_.presence() == presence_) {
        // Nothing joined, left, showed or hid since the last step's boxes were gathered:
        // the same objects take part, and the pointers to them are still good.
        for (Box& k : boxes_) {
            const GameObject* o = k.object;
            // A box whose object and parents have not moved since it was made is still right.
            if (o->worldStale() || o->worldVersion() != k.version) reorder |= updateBox(k);
        }
    } else {
        reorder = true;
        std::size_t kept = 0;
        for (std::size_t i = 0, count = boxes_.size(); i < count; ++i) {
            Box& b = boxes_[i];
            GameObject* o = world_.resolve(b.ref);
            if (!takesPart(o)) continue;
            o->boxStep_ = now;
            Box& k = boxes_[kept++];
            if (&k != &b) k = b;
            k.object = o;
            if (o->worldStale() || o->worldVersion() != k.version) updateBox(k);
        }
        boxes_.resize(kept);
        for (GameObject* o : world_.colliders()) {
            if (o->boxStep_ == now || !takesPart(o)) continue;
            o->boxStep_ = now;
            boxes_.push_back(boxOf(o));
            updateBox(boxes_.back());
        }
        presence_ = world_.presence();
    }
    // Insertion sort: most boxes keep their place from one step to the next. A pass over
    // boxes in order changes nothing, so it is left out while no start moved.
    for (std::size_t i = 1, n = reorder ? boxes_.size() : 0; i < n; ++i) {
        if (!(boxes_[i].min.x < boxes_[i - 1].min.x)) continue;
        Box b = boxes_[i];
        std::size_t j = i;
        for (; j > 0 && b.min.x < boxes_[j - 1].min.x; --j) boxes_[j] = boxes_[j - 1];
        boxes_[j] = b;
    }

    current_.clear();
    // A box past the last whose start compares as never within reach (NaN), so that the
    // sweep needs no test for the end of the list.
    const std::size_t n = boxes_.size();
    boxes_.push_back({nullptr, {}, 0, {std::nanf(""), 0, 0}, {}, {}, {}});
    const Box* sorted = boxes_.data();
    for (std::size_t i = 0; i < n; ++i) {
        const Box& a = sorted[i];
        // Held in locals: the pushes below could write anywhere as far as the compiler
        // knows, so it would read them from the box again for every other box.
        const float reach = a.max.x, aMinZ = a.min.z;
        for (const Box* other = &sorted[i + 1]; other->min.x <= reach; ++other) {
            const Box& b = *other;
            // Boxes side by side along x mostly stand apart along z (a queue at a door).
            if (b.min.z > a.max.z || aMinZ > b.max.z || b.min.y > a.max.y || a.min.y > b.max.y) continue;
            const Collider& ca = *a.object->collider;
            const Collider& cb = *b.object->collider;
            if (ca.flat != cb.flat) continue;
            if (!a.object->body && !b.object->body) continue;
            GameObject* older = a.object->order() < b.object->order() ? a.object : b.object;
            GameObject* younger = older == a.object ? b.object : a.object;
            current_.push_back({older, younger, older->slot(), older->generation(), younger->slot(),
                                younger->generation(), older->order(), younger->order(), ca.trigger || cb.trigger});
        }
    }
    boxes_.pop_back();
    std::sort(current_.begin(), current_.end());

    // Leaves: pairs of the last step that no longer overlap while both sides still take part.
    events_.clear();
    std::set_difference(contacts_.begin(), contacts_.end(), current_.begin(), current_.end(),
                        std::back_inserter(events_));
    for (Pair& p : events_) {
        GameObject* a = world_.resolve(ObjectRef::at(p.sa, p.ga));
        GameObject* b = world_.resolve(ObjectRef::at(p.sb, p.gb));
        if (!p.trigger || !takesPart(a) || !takesPart(b)) continue;
        tell(a, b, HookTriggerLeave, "trigger leave", [](Behaviour& x, const Contact& c) { x.onTriggerLeave(c); });
        tell(b, a, HookTriggerLeave, "trigger leave", [](Behaviour& x, const Contact& c) { x.onTriggerLeave(c); });
    }

    // Enters: pairs new in this step.
    events_.clear();
    std::set_difference(current_.begin(), current_.end(), contacts_.begin(), contacts_.end(),
                        std::back_inserter(events_));
    for (Pair& p : events_) {
        if (p.trigger) {
            tell(p.a, p.b, HookTriggerEnter, "trigger enter", [](Behaviour& x, const Contact& c) { x.onTriggerEnter(c); });
            tell(p.b, p.a, HookTriggerEnter, "trigger enter", [](Behaviour& x, const Contact& c) { x.onTriggerEnter(c); });
        } else if (p.a->collider->flat) {
            tell(p.a, p.b, HookCollision2D, "collision 2D", [](Behaviour& x, const Contact& c) { x.onCollision2D(c); });
            tell(p.b, p.a, HookCollision2D, "collision 2D", [](Behaviour& x, const Contact& c) { x.onCollision2D(c); });
        } else {
            tell(p.a, p.b, HookCollision, "collision", [](Behaviour& x, const Contact& c) { x.onCollision(c); });
            tell(p.b, p.a, HookCollision, "collision", [](Behaviour& x, const Contact& c) { x.onCollision(c); });
        }
    }

    // Stays: every trigger overlap of this step, the first included.
    for (Pair& p : current_) {
        if (!p.trigger || !((p.a->hooks() | p.b->hooks()) & HookTriggerStay)) continue;
        tell(p.a, p.b, HookTriggerStay, "trigger stay", [](Behaviour& x, const Contact& c) { x.onTriggerStay(c); });
        tell(p.b, p.a, HookTriggerStay, "trigger stay", [](Behaviour& x, const Contact& c) { x.onTriggerStay(c); });
    }

    // A side destroyed, hidden or without body by now leaves silently next step.
    std::erase_if(current_, [](const Pair& p) { return !takesPart(p.a) || !takesPart(p.b); });
    contacts_.swap(current_);
}

}  // namespace platform
