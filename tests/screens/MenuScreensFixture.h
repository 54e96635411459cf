// The shell's test bench with the real menu screens installed and the files they read.
#pragma once

#include <string>

#include "engine/KeyedFile.h"
#include "screens/InstallMenuScreens.h"
#include "shell/MenuScreens.h"
#include "shell/ShellFixture.h"

namespace tilebox::test {

// The help pages: page i holds "Page i" and enough lines to scroll; page 3 is left out.
inline bool WriteMenuData() {
  bool ok = true;
  for (int i = 0; i < 4; ++i) ok = WriteLooks("clp/hlp" + std::to_string(i) + ".clp", 1, 1, 150, 30) && ok;
  ok = WriteLooks("clp/hlp4.clp", 3, 1, 120, 30) && ok;
  ok = WriteLooks("clp/hlp5.clp", 0, 1, 700, 400) && ok;
  ok = WriteLooks("clp/hlp6.clp", 0, 1, 40, 20) && ok;
  ok = WriteLooks("clp/bck.clp", 0, 1, 780, 580) && ok;
  ok = WriteLooks("clp/bd.clp", 3, 1, 90, 30) && ok;
  ok = WriteLooks("clp/ba.clp", 3, 1, 80, 30) && ok;
  ok = WriteLooks("clp/bc.clp", 3, 1, 60, 30) && ok;
  std::filesystem::create_directories("help");
  const char* key = KeyOf(KeyGroup::kHelp);
  for (int i = 0; i < 3; ++i) {
    std::string text = "<b>Page " + std::to_string(i) + "</b>\n";
    for (int line = 0; line < 60; ++line) text += "line " + std::to_string(line) + " of the page<br>";
    ok = SaveKeyedFile(("help/help" + std::to_string(i) + ".dat").c_str(), text, key, 8) && ok;
  }
  return ok;
}

class MenuScreensTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(WriteMenuData());
    InstallMenuScreens();
  }
  void TearDown() override {
    ShellTest::TearDown();
    menuScreenMakers() = MenuScreenMakers{};
  }

  // Opens the dialog over the running game's covered shell and waits until it is current.
  void Open(void (*show)(), OEngine* dialog) {
    show();
    ASSERT_GT(TicksUntil([&] { return currentScreen == dialog; }), 0);
  }
};

}  // namespace tilebox::test
