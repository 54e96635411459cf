// Entry of the program `tilebox`: runs the application window in the data folder.
#include "app/Program.h"
#include "platform/Host.h"
#include "shell/MainWindow.h"

int main() {
  platform::KeepLargeBlocksApart();
  OMainWindow window;
  return tilebox::RunProgram(window);
}
