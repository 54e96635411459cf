// The text sources kept in data/: which file each becomes, under which key, and the checks they pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/KeyedFile.h"

namespace tilebox::generator {

// Settings texts are checked for their syntax; the rotating-rows rules also for values a game can be
// played with, and the demo file is recorded under them; the tile-collapse rules also for a Classic
// level table that plays as written.
enum class SourceKind { Markup, Settings, GrushRules, CollapseRules };

// One text source of data/: sealed into `output` (relative to the data folder) with the key of
// `group`. The program reads every one of them, so a missing source fails the build.
struct SealedSource {
  const char* source;  // relative to data/
  const char* output;  // relative to the data folder
  KeyGroup group;
  SourceKind kind;
};

const std::vector<SealedSource>& SealedSources();

// Checks a help page's mark-up: printable ASCII text, every tag known and closed, no blank or '<' inside
// a tag, pictures defined before use and, unless `generatedFiles` is null, the files they name among
// them. Empty when sound, else the first fault, with its line.
std::string CheckMarkup(const std::string& text, const std::vector<std::string>* generatedFiles);
// Checks a rule text in the settings-store syntax; empty when it parses, else the fault.
std::string CheckSettings(const std::string& text);

// The sealed container of a text: the same bytes on every run.
std::vector<std::uint8_t> SealDeterministic(const std::string& text, KeyGroup group);

}  // namespace tilebox::generator
