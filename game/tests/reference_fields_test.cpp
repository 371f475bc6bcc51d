// The reference fields of every behaviour class, as a spawn reaches them to point a copy's
// references into the copy: the direct accessors must land on the fields the table names.
#include <gtest/gtest.h>

#include "game/register_all.h"
#include "platform/reflection.h"

namespace game {
namespace {

TEST(ReferenceFields, EveryClassReachesEachReferenceWhereItsFieldIs) {
    registerAllBehaviours();
    std::size_t references = 0;
    for (const auto& cls : platform::Registry::global().all()) {
        SCOPED_TRACE(cls->name);
        ASSERT_EQ(cls->references.size(), cls->referenceFields.size());
        const auto instance = cls->make();
        for (std::size_t k = 0; k < cls->references.size(); ++k) {
            const platform::FieldInfo& field = cls->fields[cls->referenceFields[k]];
            SCOPED_TRACE(field.name);
            EXPECT_TRUE(platform::isObjectKind(field.kind));
            const platform::ReferenceField& r = cls->references[k];
            EXPECT_EQ(static_cast<void*>(r.at(*instance, r)), field.address(*instance));
        }
        references += cls->references.size();
    }
    // The game's behaviours hold many references; none would mean the table was not made.
    EXPECT_GT(references, 10u);
}

}  // namespace
}  // namespace game
