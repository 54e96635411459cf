// The compose table the X input method reads as video starts, cut to what the program can take.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The compose table (the sequences of dead keys and the compose key, in the format libX11 reads)
// with only the lines that matter to a program taking the Latin-1 characters of typed text: every
// sequence whose result holds one (or is given only as a key, or written with escapes), every
// sequence of one key, and for each other sequence whose keys before its last would otherwise no
// longer lead anywhere, that one sequence. A key pressed then does what it does with the whole
// table: the same keys go on or end a sequence, and every result the program would keep comes out
// as before; only results it would drop are left out. A later definition of the same sequence
// replaces an earlier one, as libX11 has it; `include` lines naming "%S/..." (systemDir) or an
// absolute path are followed. Empty when the table cannot be cut safely (an include of a player's
// file, a file that cannot be read).
std::string TrimComposeTable(const std::string& path, const std::string& systemDir);

// The folders libX11 looks for locale data in: XLOCALEDIR's (separated by ':'), or its own.
std::vector<std::string> LocaleDataFolders();

// The system compose table libX11 reads for the locale `localeName` (the name of LC_CTYPE): the
// name is looked up in locale.alias (as given, then with its code set in lower case without '-'),
// the result in compose.dir. Empty when there is none. `folder` is set to the folder it lies in.
std::string SystemComposeFile(const std::vector<std::string>& folders, const std::string& localeName,
                              std::string& folder);

// While it lives, libX11 is pointed (XCOMPOSEFILE) at the trimmed table of the system's compose
// table for the process's locale, when that is the table it would read: not when XCOMPOSEFILE is
// set or the player has a ~/.XCompose, nor for a locale whose code set is not UTF-8. The table
// lives in memory (a memory file); the environment is put back as it was.
class TrimmedComposeForStart {
 public:
  TrimmedComposeForStart();
  ~TrimmedComposeForStart();
  TrimmedComposeForStart(const TrimmedComposeForStart&) = delete;
  TrimmedComposeForStart& operator=(const TrimmedComposeForStart&) = delete;

  bool Active() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
