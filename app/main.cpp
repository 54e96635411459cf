// Entry of the program `tilebox`: runs the application window in the data folder.
#include "app/Program.h"
#include "shell/MainWindow.h"

int main() {
  OMainWindow window;
  return tilebox::RunProgram(window);
}
