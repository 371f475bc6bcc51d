// Contacts between box volumes: trigger enter/stay/leave and collisions, once per fixed step.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/refs.h"

namespace platform {

class World;
class GameObject;

/// Finds overlapping boxes and calls the contact callbacks of both sides. There are no
/// forces: bodies move only by their behaviours and animation.
///
/// A pair makes contact when both are shown, alive and of the same dimension (flat or
/// not), and at least one side has a rigid body. With a trigger on either side it is a
/// trigger contact, otherwise a collision. Boxes are tested as the world-aligned boxes
/// that enclose them. Per step: leaves first (so passing from one volume into the next
/// ends in the next), then enters, then stays, each in pair order (creation order of the
/// older side, then of the younger). A side that is hidden, destroyed or loses its body
/// leaves the contact silently.
class Physics {
public:
    explicit Physics(World& world);
    void step();
    /// Ends every contact of the object and stops it making new ones.
    void removeBody(GameObject* object);
    std::size_t contactCount() const { return contacts_.size(); }

private:
    struct Box {
        GameObject* object;   ///< only valid during the step that set it
        ObjectRef ref;        ///< to find the object again in the next step
        std::uint32_t version;  ///< the object's worldVersion the box was made from
        Vec3 min, max;
        /// The collider's centre and half its size, kept: a collider is set when its object
        /// is made and stays, and a reused object comes back under a new reference.
        Vec3 center, half;
    };
    static Box boxOf(GameObject* object);
    /// Works the box out again; true when its min.x changed (the order may have to change).
    static bool updateBox(Box& box);
    struct Pair {
        GameObject* a;   ///< older side; only valid during the step that found the pair
        GameObject* b;
        std::uint32_t sa, ga, sb, gb;  ///< slots and generations, to find the sides again
        std::uint64_t ka, kb;  ///< creation orders, for sorting and identity
        bool trigger;
        bool operator<(const Pair& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
        bool same(const Pair& o) const { return ka == o.ka && kb == o.kb; }
    };

    World& world_;
    std::uint64_t steps_ = 0;
    std::uint64_t presence_ = ~std::uint64_t{0};   ///< the world's presence when the boxes were gathered
    std::vector<Box> boxes_;   ///< kept from step to step in the order of min.x, so sorting is a touch-up
    std::vector<Pair> contacts_;   ///< overlaps of the last step, sorted
    std::vector<Pair> current_;    ///< overlaps of this step, sorted
    std::vector<Pair> events_;
};

}  // namespace platform
