// The copy of the process that shows a message box. SDL draws its X11 box in a forked copy of the
// process and waits for that copy to end. The copy must end as a copy: never through the
// program's exit-time clean-up (whose threads and locks it does not have), at a termination
// signal, and with the program when the program ends first. A termination signal to the program
// ends the copy, which closes the box as its OK would.
#pragma once

namespace platform {

// Called once, before any box and before the signal handlers are installed.
void PrepareBoxCopies();

// While one lives (on the thread that shows the box), a fork of the process is the copy that
// shows it.
class ShownBox {
 public:
  ShownBox();
  ~ShownBox();
  ShownBox(const ShownBox&) = delete;
  ShownBox& operator=(const ShownBox&) = delete;
  // True once a termination signal came: no box is to wait for a player any more.
  bool Closing() const;
};

// Closes the box shown now, if any, as its OK would, and any box asked for later (a signal
// handler may call it).
void CloseShownBoxes() noexcept;

// True in the copy that shows a box.
bool InBoxCopy() noexcept;

}  // namespace platform
