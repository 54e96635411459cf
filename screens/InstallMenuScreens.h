// Puts the menus and information screens in place of the shell's stand-ins.
#pragma once

namespace tilebox {

void InstallMenuScreens();

}  // namespace tilebox
