// `standclear demo` without a display: the autopilot plays the subway run headless and a
// short account of it is printed.
#pragma once

#include <iosfwd>

#include "sim/runner.h"

namespace desktop {

/// Plays the run with the autopilot and prints one line per station (when the train
/// stood there, the points it made from there to the next station, what happened) and
/// the result. With `printEvents` the runner's event lines (kinds as `options.events`
/// says; all when empty) come first, as `sim` prints them. Returns an exit status.
int runDemoHeadless(const sim::Options& options, bool printEvents, std::ostream& out, std::ostream& err);

}  // namespace desktop
