// The tile-collapse rule file, read into the family's state while the program starts, before the entry runs.
#include "games/collapse/Global.h"

namespace {

// Reads "cfg/tumbletile.cfg" or ends the program with its message (exit code 0).
[[maybe_unused]] const bool collapseRulesRead = (SpaceCollapse::ReadRuleFileAtStart(), true);

}  // namespace
