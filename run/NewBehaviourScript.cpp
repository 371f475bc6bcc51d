// NewBehaviourScript: each showing picks the chime of the first shown scenery and plays it.
#include "run/NewBehaviourScript.h"

namespace game {

void NewBehaviourScript::onShow() {
    source_ = platform::SourceRef(gameObject());
    const platform::ObjectRef backs[] = {back1, back2, back3, back4, back5};
    const platform::ClipRef chimes[] = {eki1, eki2, eki3, eki4, eki5};
    for (int i = 0; i < 5; ++i) {
        if (backs[i].shown()) {
            source_.setClip(chimes[i]);
            break;
        }
    }
    // With no scenery shown, the clip the source already has is played.
    source_.playOnce(source_.clip());
}

void NewBehaviourScript::describe(platform::ClassBuilder<NewBehaviourScript>& c) {
    c.field("eki1", &NewBehaviourScript::eki1)
        .field("eki2", &NewBehaviourScript::eki2)
        .field("eki3", &NewBehaviourScript::eki3)
        .field("eki4", &NewBehaviourScript::eki4)
        .field("eki5", &NewBehaviourScript::eki5)
        .field("back1", &NewBehaviourScript::back1)
        .mustBeTagged("Scenery")
        .field("back2", &NewBehaviourScript::back2)
        .mustBeTagged("Scenery")
        .field("back3", &NewBehaviourScript::back3)
        .mustBeTagged("Scenery")
        .field("back4", &NewBehaviourScript::back4)
        .mustBeTagged("Scenery")
        .field("back5", &NewBehaviourScript::back5)
        .mustBeTagged("Scenery")
        .working("audioSource", &NewBehaviourScript::source_);
}

}  // namespace game
