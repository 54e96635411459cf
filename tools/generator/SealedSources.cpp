// The text sources kept in data/: which file each becomes, under which key, and the checks they pass.
#include "tools/generator/SealedSources.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/Config.h"
#include "engine/Random.h"

namespace tilebox::generator {

// Ties each text source to its sealed file, then checks and seals the text. The table is built on
// the first call and handed out by reference; its kind field tells a caller which check suits an
// entry. CheckMarkup and CheckSettings both answer with an empty string for a pass and a message
// otherwise. SealDeterministic runs neither check, so a caller that wants one has to make it
// first.
const std::vector<SealedSource>& SealedSources() {
  static const std::vector<SealedSource> sources = {
      {"help/help0.txt", "help/help0.dat", KeyGroup::kHelp, SourceKind::Markup},
      {"help/help1.txt", "help/help1.dat", KeyGroup::kHelp, SourceKind::Markup},
      {"help/help2.txt", "help/help2.dat", KeyGroup::kHelp, SourceKind::Markup},
      {"help/help3.txt", "help/help3.dat", KeyGroup::kHelp, SourceKind::Markup},
      {"cfg/tumbletile.txt", "cfg/tumbletile.cfg", KeyGroup::kCollapseRules, SourceKind::CollapseRules},
      {"cfg/Grush.txt", "cfg/Grush.dat", KeyGroup::kGrush, SourceKind::GrushRules},
  };
  return sources;
}

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Takes one optional sign and then digits only. A lone "-" fails because i is then 1, equal to the
// size, and an empty string fails the same way with i at 0.
bool IsNumber(const std::string& s) {
  std::size_t i = s.size() > 0 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  return i < s.size() && std::all_of(s.begin() + std::ptrdiff_t(i), s.end(),
                                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

// Walks the text once and stops at the first fault. The set of picture names grows along the way,
// so a picture tag passes only when its add tag stands earlier in the text.
std::string CheckMarkup(const std::string& text, const std::vector<std::string>* generatedFiles) {
  static const std::set<std::string> plainTags = {
      "b", "/b", "i", "/i", "u", "/u", "sh", "/sh", "normal", "/font_size", "inverse", "left", "right",
      "center", "justify", "left_clip", "right_clip", "br", "tab"};
  std::set<std::string> pictures;
  int line = 1;
  auto fault = [&line](const std::string& what) { return "line " + std::to_string(line) + ": " + what; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that a byte such as 0xE9 is reported as 233 and not as a negative number.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      continue;
    }
    if (c == '\r' || c == '\t') continue;
    if (c < 0x20 || c > 0x7E) return fault("a character the help font does not show (byte " + std::to_string(c) + ")");
    if (c != '<') continue;
    // Stopping at a blank, a line end or another '<' as well means "<b <i>" is refused at the
    // space instead of being read as one long tag.
    const std::size_t end = text.find_first_of("<> \t\r\n", i + 1);
    if (end == std::string::npos || text[end] != '>') return fault("a tag that does not close");
    const std::string tag = text.substr(i + 1, end - i - 1);
    const std::string lower = Lower(tag);
    // Resumes at the '>', which the loop's own step then passes. A tag can't hold a line end, so
    // the line count stays right.
    i = end;
    if (plainTags.count(lower)) continue;
    if (StartsWith(lower, "font_size_")) {
      if (IsNumber(tag.substr(10)) && std::stoi(tag.substr(10)) != 0) continue;
      return fault("<" + tag + "> needs a size");
    }
    if (StartsWith(tag, "add_jpeg_") || StartsWith(lower, "add_clip_")) {
      // Both prefixes are 9 characters long. The first underscore after them splits name from
      // file: "add_clip_logo_a_b.clp" gives "logo" and "a_b.clp", so a file name may hold
      // underscores but a picture name can't.
      const std::string rest = tag.substr(9);
      const std::size_t bar = rest.find('_');
      if (bar == std::string::npos || bar == 0 || bar + 1 == rest.size())
        return fault("<" + tag + "> needs a NAME_FILE");
      const std::string file = rest.substr(bar + 1);
      if (generatedFiles != nullptr &&
          std::find(generatedFiles->begin(), generatedFiles->end(), file) == generatedFiles->end())
        return fault("<" + tag + "> names " + file + ", which the generator does not make");
      pictures.insert(rest.substr(0, bar));
      continue;
    }
    bool picture = false;
    for (const char* use : {"pic_up_", "pic_down_", "pic_center_"}) {
      if (StartsWith(lower, use)) {
        // Cut from the tag as written, not from its lower-case copy, so the name must match its
        // definition in case too.
        const std::string name = tag.substr(std::string(use).size());
        if (!pictures.count(name)) return fault("<" + tag + "> shows a picture not defined before");
        picture = true;
      }
    }
    if (!picture) return fault("unknown tag <" + tag + ">");
  }
  return {};
}

std::string CheckSettings(const std::string& text) {
  OConfig config;
  if (config.Parse(text) != 0) return "the settings text does not parse";
  if (config.Values().empty()) return "the settings text holds no value";
  // The reader stops quietly at text it cannot take: a value appended after the text must still
  // arrive, at the top level, or part of the rules would be lost.
  OConfig whole;
  if (whole.Parse(text + "\ntextEndMark = 1\n") != 0 || whole.Values().count("textEndMark") == 0)
    return "the settings text is not read to its end (a stray character or a section not closed)";
  return {};
}

std::vector<std::uint8_t> SealDeterministic(const std::string& text, KeyGroup group) {
  // The container draws padding bytes when the length is a multiple of 8: draw them from a fixed
  // state, and leave the caller's generator as it was.
  const std::uint32_t saved = RandState();
  // The seed depends only on the text's length, so an unchanged text gets the same padding on each
  // run.
  SeedRand(0x7E57u + std::uint32_t(text.size()));
  std::vector<std::uint8_t> sealed = SealText(text, KeyOf(group), 8);
  SetRandState(saved);
  return sealed;
}

}  // namespace tilebox::generator
