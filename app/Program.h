// The program's start after the rule file is read: the game families, the menu screens and the window run.
#pragma once

class OMainWindow;

namespace tilebox {

// Registers the game families and the menu screens, then makes, shows and runs the window; the
// exit code. The program calls it with its window; the soak test with one that watches the ticks.
int RunProgram(OMainWindow& window);

}  // namespace tilebox
