// The object tree: creation, hierarchy, shown state and its callbacks, copies, removal.
#include "platform/world.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/reflection.h"

namespace platform {

// ---------------------------------------------------------------- GameObject

void GameObject::refreshTurnedPosition(Vec3 p, const GameObject* turned) const {
    for (const GameObject* o = turned; o; o = o->parent_) {
        if (o->unrotatedSelf_) {
            p += o->localPosition_;
        } else {
            p = o->localRotation_.rotate(p);
            p += o->localPosition_;
        }
        o->subtreeStale_ = false;
    }
    worldPosition_ = p;
    unrotated_ = false;
    positionStale_ = false;
    ++worldVersion_;
}

void GameObject::refreshRotation() const {
    Quat q = localRotation_;
    subtreeStale_ = false;
    for (const GameObject* o = parent_; o; o = o->parent_) {
        q = o->localRotation_ * q;
        o->subtreeStale_ = false;
    }
    worldRotation_ = q;
    rotationStale_ = false;
}

Behaviour* GameObject::behaviourOf(const ClassInfo& cls) const {
    for (const auto& b : behaviours)
        if (&b->classInfo() == &cls) return b.get();
    return nullptr;
}

bool ShownCondition::holds(std::size_t at, double now) const {
    const Node& n = nodes[at];
    if (n.op != Op::All && n.op != Op::Any) return leafHolds(n, now);
    // Every member is asked, even after one has settled the group: a timed member must see
    // every frame to know since when it holds.
    const bool settles = n.op == Op::Any;
    bool result = !settles;
    for (std::size_t i = at + 1, end = at + n.size; i < end; i += nodes[i].size) {
        const Node& m = nodes[i];
        const bool member = m.op == Op::All || m.op == Op::Any ? holds(i, now) : leafHolds(m, now);
        if (member == settles) result = settles;
    }
    return result;
}

bool ShownCondition::leafHolds(const Node& n, double now) {
    switch (n.op) {
        case Op::All:
        case Op::Any: break;   // groups are asked through holds
        case Op::Shown: {
            const bool so = n.object.shown() == n.expect;
            if (n.after <= 0) return so;
            if (!so) {
                n.since = -1;
                return false;
            }
            if (n.since < 0) n.since = now;
            // Game time adds up frame times: allow for the rounding of the sum.
            return now - n.since >= static_cast<double>(n.after) - 1e-6;
        }
        case Op::Flag: return *static_cast<const bool*>(n.field) == n.expect;
        case Op::Int32: return *static_cast<const std::int32_t*>(n.field) == n.number;
        case Op::Int64: return *static_cast<const std::int64_t*>(n.field) == n.number;
    }
    return false;
}

// ---------------------------------------------------------------- World

World::World(Engine& engine) : engine_(engine) {
    current_ = this;
    slots_.emplace_back();
    generations_.push_back(0);
    objects_.reserve(1024);
    behaviours_.reserve(1024);
    startQueue_.reserve(256);
    frameList_.reserve(1024);
    fixedList_.reserve(64);
    colliders_.reserve(512);
    animated_.reserve(512);
    doomed_.reserve(256);
    freeSlots_.reserve(1024);
    spawnMap_.reserve(64);
    reuse_.reserve(64);
    slots_.reserve(1024);
    generations_.reserve(1024);
    slotsChanged();
}

World::~World() {
    if (current_ == this) {
        current_ = nullptr;
        currentSlots_ = nullptr;
        currentSlotCount_ = 0;
    }
}

std::uint32_t World::takeSlot() {
    if (!freeSlots_.empty()) {
        std::uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    auto slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    slotsChanged();
    generations_.push_back(0);
    return slot;
}

GameObject* World::place(std::unique_ptr<GameObject> object, GameObject* parent, bool isTemplate) {
    std::uint32_t slot = takeSlot();
    GameObject* o = object.get();
    o->slot_ = slot;
    o->generation_ = ++generations_[slot];
    o->order_ = nextOrder_++;
    o->template_ = isTemplate;
    slots_[slot] = std::move(object);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    if (isTemplate) templates_.push_back(o);
    return o;
}

GameObject* World::create(std::string name, GameObject* parent, bool isTemplate) {
    auto object = std::make_unique<GameObject>();
    object->name = std::move(name);
    return place(std::move(object), parent, isTemplate);
}

Behaviour* World::attach(GameObject* object, const ClassInfo& cls) {
    object->behaviours.push_back(cls.make());
    Behaviour* b = object->behaviours.back().get();
    b->owner_ = object;
    b->self_ = object->ref();
    b->class_ = &cls;
    return b;
}

void World::registerObject(GameObject* o) {
    ++presence_;
    objects_.push_back(o);
    if (!o->nameList_) o->nameList_ = &byName_[o->name];
    o->nameList_->push_back(o);
    if (o->collider) colliders_.push_back(o);
    if (o->animator) animated_.push_back(o);
    if (o->video) videos_.push_back(o);
    if (o->shownWhen) bound_.push_back(o);
    std::uint32_t hooks = 0;
    for (auto& b : o->behaviours) {
        // Read once: the pushes below could change it as far as the compiler knows.
        const std::uint32_t classHooks = b->classInfo().hooks;
        hooks |= classHooks;
        b->order_ = o->order_;
        behaviours_.push_back(b.get());
        if (classHooks & HookFrame) frameList_.push_back(b.get());
        if (classHooks & HookFixedStep) fixedList_.push_back(b.get());
    }
    o->hooks_ = hooks;
    for (GameObject* c : o->children_) registerObject(c);
}

void World::activate(GameObject* root) {
    registerObject(root);
    bool parentShown = !root->parent_ || root->parent_->inHierarchy_;
    updateHierarchy(root, parentShown);
}

GameObject* World::find(std::string_view name) const {
    const auto* list = named(name);
    // Objects destroyed this frame are still found until the frame ends.
    return list ? firstShown(*list) : nullptr;
}

const std::vector<GameObject*>& World::namedList(std::string_view name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) it = byName_.emplace(std::string(name), std::vector<GameObject*>()).first;
    return it->second;
}

const std::vector<GameObject*>* World::named(std::string_view name) const {
    auto it = byName_.find(name);
    // Emptied lists are kept (a respawn fills them again without allocating).
    return it == byName_.end() || it->second.empty() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- shown state

void World::updateHierarchy(GameObject* o, bool parentShown) {
    bool now = parentShown && o->shownSelf_ && !o->template_;
    if (now != o->inHierarchy_) {
        o->inHierarchy_ = now;
        ++presence_;
        if (now) showCallbacks(o);
        else hideCallbacks(o);
    }
    for (std::size_t i = 0; i < o->children_.size(); ++i) updateHierarchy(o->children_[i], now);
}

void World::showCallbacks(GameObject* o) {
    if (o->source && o->source->playOnShow && o->source->clip) engine_.soundEvent("play", o->source->clip, *o);
    if (o->video && o->video->clip) {
        o->video->startedAt = engine_.time();
        o->video->ended = false;
    }
    bool first = !o->everShown_;
    o->everShown_ = true;
    for (std::size_t i = 0; i < o->behaviours.size(); ++i) {
        Behaviour* b = o->behaviours[i].get();
        if (b->dead_) continue;
        if (first && !b->created_) {
            b->created_ = true;
            if (b->classInfo().hooks & HookCreate) {
                CauseScope cause(b, "create");
                b->onCreate();
            }
        }
        // A callback above may have hidden or destroyed the object again.
        if (!o->inHierarchy_ || b->dead_) return;
        if (b->classInfo().hooks & HookShow) {
            CauseScope cause(b, "show");
            b->onShow();
        }
        if (!b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.push_back(b);
        }
    }
}

void World::hideCallbacks(GameObject* o) {
    if (o->source) engine_.soundEvent("stop", {}, *o);
    if (o->video) o->video->startedAt = -1;
    for (auto& b : o->behaviours)
        if (!b->dead_ && (b->classInfo().hooks & HookHide)) {
            CauseScope cause(b.get(), "hide");
            b->onHide();
        }
}

void World::setShown(GameObject* o, bool shown) {
    if (o->destroyed_ || o->shownSelf_ == shown) return;
    o->shownSelf_ = shown;
    if (o->template_) return;
    bool parentShown = !o->parent_ || o->parent_->inHierarchy_;
    updateHierarchy(o, parentShown);
}

// ---------------------------------------------------------------- transforms

void World::setParent(GameObject* o, GameObject* parent) {
    if (o->parent_ == parent || o == parent) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == o) return;  // would make a loop
    Vec3 worldPos = o->worldPosition();
    bool exact = o->unrotatedChain() && (!parent || parent->unrotatedChain());
    const Quat worldRot = exact ? Quat{} : o->worldRotation();   // only the turned case needs it
    if (o->parent_) {
        auto& siblings = o->parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), o));
    }
    o->parent_ = parent;
    if (parent) parent->children_.push_back(o);
    o->moved();   // a new chain above it, whatever the local values become
    if (exact) {
        o->setLocalPosition(parent ? worldPos - parent->worldPosition() : worldPos);
    } else {
        setWorldPosition(o, worldPos);
        Quat parentRot = parent ? parent->worldRotation() : Quat{};
        const Quat local = parentRot.inverse() * worldRot;
        o->setLocalRotation(local.toEuler(), local);
    }
    if (!o->template_) updateHierarchy(o, !parent || parent->inHierarchy_);
}

void World::setSiblingIndex(GameObject* o, int index) {
    if (!o->parent_) return;
    auto& siblings = o->parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), o));
    auto at = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(siblings.size()));
    siblings.insert(siblings.begin() + at, o);
}

void World::setWorldPosition(GameObject* o, Vec3 position) {
    if (!o->parent_) {
        o->setLocalPosition(position);
        return;
    }
    Vec3 rel = position - o->parent_->worldPosition();
    Quat pr = o->parent_->worldRotation();
    o->setLocalPosition(pr.isIdentity() ? rel : pr.inverse().rotate(rel));
}

void World::setLocalEuler(GameObject* o, Vec3 euler) {
    o->setLocalRotation(euler, Quat::fromEuler(euler));
}

void World::setWorldEuler(GameObject* o, Vec3 euler) {
    if (!o->parent_ || o->parent_->unrotatedChain()) {
        setLocalEuler(o, euler);
        return;
    }
    const Quat local = o->parent_->worldRotation().inverse() * Quat::fromEuler(euler);
    o->setLocalRotation(local.toEuler(), local);
}

// ---------------------------------------------------------------- copies

namespace {

/// `to` becomes a copy of `from`, reusing what `to` already holds.
template <class T>
void assignPart(std::unique_ptr<T>& to, const std::unique_ptr<T>& from) {
    if (!from) {
        if (to) to.reset();   // most parts are absent on both sides: nothing to write
    } else if (to) {
        *to = *from;
    } else {
        to = std::make_unique<T>(*from);
    }
}

}  // namespace

bool World::sameShape(const GameObject& a, const GameObject& b) {
    const auto& ab = a.behaviours;
    const auto& bb = b.behaviours;
    const std::size_t behaviours = ab.size(), children = a.children_.size();
    if (behaviours != bb.size() || children != b.children_.size()) return false;
    for (std::size_t i = 0; i < behaviours; ++i)
        if (ab[i]->class_ != bb[i]->class_) return false;
    // A single object (a passenger) ends here, without the walk's bookkeeping.
    return children == 0 || sameChildren(a, b);
}

bool World::sameChildren(const GameObject& a, const GameObject& b) {
    for (std::size_t i = 0, children = a.children_.size(); i < children; ++i)
        if (!sameShape(*a.children_[i], *b.children_[i])) return false;
    return true;
}

std::size_t World::treeSize(const GameObject& root) {
    std::size_t n = 1;
    for (const GameObject* c : root.children_) n += c->children_.empty() ? 1 : treeSize(*c);
    return n;
}

GameObject* World::copyTree(const GameObject& s, GameObject* parent, bool reuse) {
    GameObject* c;
    if (reuse) {
        // Everything a fresh copy would not take from `s` is set back to how a new object
        // starts; the rest is assigned, in place, from `s` below.
        std::unique_ptr<GameObject>& kept = reuse_[reuseNext_++];
        c = kept.get();
        // Mostly a copy of the same template again: the same name list, so the same name.
        if (!(c->nameList_ && c->nameList_ == s.nameList_) && c->name != s.name) {
            c->name = s.name;
            c->nameList_ = s.nameList_;
        }
        c->hooks_ = 0;
        c->boxStep_ = 0;
        c->parent_ = nullptr;
        c->children_.clear();
        c->positionStale_ = c->rotationStale_ = c->subtreeStale_ = true;
        c->inHierarchy_ = false;
        c->destroyed_ = false;
        c->kept_ = false;
        c->everShown_ = false;
        c->origin_ = nullptr;
        place(std::move(kept), parent, false);
    } else {
        c = create(s.name, parent, false);
        c->nameList_ = s.nameList_;
    }
    spawnMap_.emplace_back(&s, c);
    if (c->tag != s.tag) c->tag = s.tag;
    // `c` is new or was set back to new above: its world transform is stale already.
    c->localPosition_ = s.localPosition_;
    c->localEuler_ = s.localEuler_;
    c->localRotation_ = s.localRotation_;
    c->unrotatedSelf_ = s.unrotatedSelf_;
    c->shownSelf_ = s.shownSelf_;
    c->collider = s.collider;
    c->body = s.body;
    c->bodyRemoved = s.bodyRemoved;
    assignPart(c->animator, s.animator);
    assignPart(c->source, s.source);
    assignPart(c->label, s.label);
    assignPart(c->picture, s.picture);
    assignPart(c->button, s.button);
    assignPart(c->video, s.video);
    assignPart(c->joystick, s.joystick);
    c->visual = s.visual;
    c->camera = s.camera;
    c->shownWhen = s.shownWhen;
    for (std::size_t i = 0; i < s.behaviours.size(); ++i) {
        const Behaviour& from = *s.behaviours[i];
        const ClassInfo& cls = from.classInfo();
        if (!reuse) c->behaviours.push_back(cls.clone(from));
        else if (cls.assign) cls.assign(*c->behaviours[i], from);
        else c->behaviours[i] = cls.clone(from);
        Behaviour& copy = *c->behaviours[i];
        copy.owner_ = c;
        copy.self_ = c->ref();
        copy.order_ = 0;
        copy.created_ = copy.started_ = copy.startQueued_ = copy.dead_ = false;
    }
    for (std::size_t i = 0; i < s.children_.size(); ++i)
        copyTree(*s.children_[i], c, reuse);
    return c;
}

GameObject* World::spawn(const GameObject& source, Vec3 position, Vec3 euler) {
    // Most spawns copy a single object (a passenger): its size needs no walk.
    const std::size_t size = source.children_.empty() ? 1 : treeSize(source);
    if (objects_.size() + size > kMaxLiveObjects) {
        if (!spawnRefusalLogged_) {
            spawnRefusalLogged_ = true;
            engine_.log("spawn of \"" + source.name + "\" refused: the scene would pass " +
                        std::to_string(kMaxLiveObjects) + " live objects (further refusals in this scene are not logged)");
        }
        return nullptr;
    }
    // A template root names its shape's pool in `origin_`; a copy names its template's.
    const GameObject* origin = source.template_ ? (source.origin_ ? source.origin_ : &source) : source.origin_;
    spawnMap_.clear();
    reuseNext_ = 0;
    GameObject* root = copyTree(source, nullptr, origin && takePooled(origin, source));
    reuse_.clear();
    root->origin_ = origin;
    auto remap = [this](ObjectRef& ref) {
        for (const auto& [from, to] : spawnMap_)
            if (ref.slot == from->slot_ && ref.generation == from->generation_) {
                ref = to->ref();
                return;
            }
    };
    for (const auto& [from, to] : spawnMap_) {
        for (auto& b : to->behaviours)
            for (const ReferenceField& r : b->classInfo().references) remap(*r.at(*b, r));
        if (to->button)
            for (auto* list : {&to->button->onClick, &to->button->onDown, &to->button->onUp})
                for (auto& l : *list) remap(l.target);
        if (to->shownWhen)
            for (auto& node : to->shownWhen->nodes) remap(node.object);
    }
    root->setLocalPosition(position);
    root->setLocalRotation(euler, Quat::fromEuler(euler));   // setLocalEuler, in place
    // activate, in place: a copy is a root, so nothing above it hides it.
    registerObject(root);
    updateHierarchy(root, true);
    return root;
}

// ---------------------------------------------------------------- removal

void World::markDestroyed(GameObject* o) {
    if (o->destroyed_) return;
    o->destroyed_ = true;
    ++presence_;
    doomed_.push_back(o);
    for (auto& b : o->behaviours) b->dead_ = true;
    for (GameObject* c : o->children_) markDestroyed(c);
}

void World::destroy(GameObject* o) {
    // Templates are assets of the scene file, not scene objects.
    if (o->destroyed_ || o->template_) return;
    markDestroyed(o);
    pendingDestroy_ = true;
}

void World::compactLists() {
    auto deadObject = [](GameObject* o) { return o->destroyed_; };
    auto deadBehaviour = [](Behaviour* b) { return b->dead_; };
    std::erase_if(objects_, deadObject);
    std::erase_if(colliders_, deadObject);
    std::erase_if(animated_, deadObject);
    std::erase_if(videos_, deadObject);
    std::erase_if(bound_, deadObject);
    std::erase_if(behaviours_, deadBehaviour);
    std::erase_if(frameList_, deadBehaviour);
    std::erase_if(fixedList_, deadBehaviour);
    std::erase_if(startQueue_, deadBehaviour);
}

World::Pool* World::findPoolIn(const GameObject* origin) {
    auto it = pools_.find(origin);
    if (it == pools_.end()) return nullptr;
    lastPoolOrigin_ = origin;
    lastPool_ = &it->second;
    return lastPool_;
}

bool World::takePooled(const GameObject* origin, const GameObject& source) {
    Pool* found = findPool(origin);
    if (!found || found->count == 0) return false;
    Pool& pool = *found;
    auto& tree = pool.trees[pool.count - 1];
    if (!sameShape(source, *tree.front())) {
        // The template's copies changed shape (a child removed, say): start the pool again.
        for (std::size_t i = 0; i < pool.count; ++i) pool.trees[i].clear();
        pool.count = 0;
        return false;
    }
    --pool.count;
    reuse_.swap(tree);   // the pool keeps the scratch list's room for its next tree
    return true;
}

bool World::poolTree(GameObject* root) {
    Pool* found = findPool(root->origin_);
    Pool& pool = found ? *found : pools_[root->origin_];
    if (pool.count >= kMaxPooledTrees) return false;
    // Kept only when the whole subtree is destroyed with it and owned where it should be.
    std::size_t n = 0;
    auto check = [this, &n](auto& self, const GameObject* o) -> bool {
        ++n;
        if (!o->destroyed_ || slots_[o->slot_].get() != o) return false;
        for (const GameObject* c : o->children_)
            if (c->parent_ != o || !self(self, c)) return false;
        return true;
    };
    if (!check(check, root)) return false;
    if (pool.count == pool.trees.size()) pool.trees.emplace_back();
    auto& tree = pool.trees[pool.count++];
    tree.clear();
    tree.reserve(n);
    auto take = [this, &tree](auto& self, GameObject* o) -> void {
        tree.push_back(std::move(slots_[o->slot_]));
        for (GameObject* c : o->children_) self(self, c);
    };
    take(take, root);
    return true;
}

void World::flushDestroyed() {
    if (!pendingDestroy_) return;
    pendingDestroy_ = false;
    compactLists();
    // Unhook destroyed subtrees from surviving parents, then free every marked object;
    // spawned trees are kept for the next copy of their template instead.
    for (GameObject* o : doomed_) {
        if (o->parent_ && !o->parent_->destroyed_) {
            auto& siblings = o->parent_->children_;
            siblings.erase(std::find(siblings.begin(), siblings.end(), o));
            o->parent_ = nullptr;
            o->moved();
        }
        if (o->nameList_) std::erase(*o->nameList_, o);
    }
    for (GameObject* o : doomed_) freeSlots_.push_back(o->slot_);
    for (GameObject* o : doomed_)
        if (o->origin_ && !o->parent_) poolTree(o);
    for (GameObject* o : doomed_) {
        auto& owner = slots_[o->slot_];
        if (owner.get() == o) owner.reset();
    }
    doomed_.clear();
}

void World::clearScene() {
    for (GameObject* o : objects_)
        if (!o->parent_ && !o->kept_) destroy(o);
    flushDestroyed();
    spawnRefusalLogged_ = false;
}

void World::clearTemplates() {
    // Kept copies belong to the templates going away.
    pools_.clear();
    lastPoolOrigin_ = nullptr;
    lastPool_ = nullptr;
    for (GameObject* t : templates_) {
        for (auto& b : t->behaviours) b->dead_ = true;
        std::uint32_t s = t->slot_;
        // children of templates are templates too and sit in the same list
        slots_[s].reset();
        freeSlots_.push_back(s);
    }
    templates_.clear();
}

GameObject* World::makeSpare(const GameObject& s, GameObject* parent, std::vector<std::unique_ptr<GameObject>>& tree) {
    tree.push_back(std::make_unique<GameObject>());
    GameObject* c = tree.back().get();
    c->name = s.name;
    c->nameList_ = &byName_[s.name];   // made ahead by reserveNames
    c->destroyed_ = true;
    c->parent_ = parent;
    if (parent) parent->children_.push_back(c);
    // Room for what a respawn assigns; the values themselves are set then.
    if (s.animator) c->animator = std::make_unique<Animator>(*s.animator);
    for (const auto& b : s.behaviours) {
        c->behaviours.push_back(b->classInfo().clone(*b));
        c->behaviours.back()->dead_ = true;
    }
    for (const GameObject* child : s.children_) makeSpare(*child, c, tree);
    return c;
}

void World::reserveNames(GameObject& t, std::size_t copies) {
    auto& list = byName_[t.name];
    list.reserve(list.size() + copies);
    t.nameList_ = &list;   // a template is in no list: this is the one its copies go in
    for (GameObject* c : t.children_) reserveNames(*c, copies);
}

void World::prepareSpares() {
    std::vector<GameObject*> shapes;
    std::size_t spareObjects = 0;
    for (GameObject* t : templates_) {
        if (t->parent_) continue;
        GameObject* key = t;
        for (GameObject* other : shapes)
            if (sameShape(*other, *t)) key = other;
        if (key != t) {
            t->origin_ = key;
            reserveNames(*t, std::max<std::size_t>(1, kSpareObjects / treeSize(*t)));
            continue;
        }
        shapes.push_back(t);
        // A large template (a whole station) gets fewer spares than a passenger.
        const std::size_t size = treeSize(*t);
        const std::size_t spares = std::max<std::size_t>(1, kSpareObjects / size);
        reserveNames(*t, spares);
        Pool& pool = pools_[t];
        pool.trees.reserve(kMaxPooledTrees);
        while (pool.count < spares) {
            if (pool.count == pool.trees.size()) pool.trees.emplace_back();
            auto& tree = pool.trees[pool.count++];
            tree.reserve(size);
            makeSpare(*t, nullptr, tree);
        }
        spareObjects += spares * size;
    }
    // A wave of spawns the spares cover may all be put under one scene object (a station's
    // passengers under its platform): every object with children gets room for them all.
    for (const auto& slot : slots_) {
        GameObject* o = slot.get();
        if (o && !o->template_ && !o->destroyed_ && !o->children_.empty())
            o->children_.reserve(o->children_.size() + spareObjects);
    }
}

bool World::keep(GameObject* o) {
    if (o->parent_) return false;
    o->kept_ = true;
    return true;
}

}  // namespace platform
