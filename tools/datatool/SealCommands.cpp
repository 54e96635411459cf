// tilebox-data seal, unseal and keys: keyed containers and the settings text inside them.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/KeyedFile.h"
#include "platform/Files.h"
#include "tools/datatool/Command.h"

namespace tilebox::datatool {
namespace {

// Packs plain files into keyed containers, unpacks them to standard output, and prints the
// key=value pairs of settings text. A kind name is first resolved to its key group, whose key the
// container is then loaded or saved with. The helpers print their own message on standard error
// and return null or false, so a handler is left to pick the exit status: 2 for a wrong argument
// count or unknown kind, 1 for a failed read, write or parse, 0 for success. The handlers are
// reached through the command table, which they join during static initialisation.
const KeyGroupInfo* GroupOrComplain(const std::string& kind) {
  const KeyGroupInfo* group = FindKeyGroup(kind);
  if (group == nullptr) {
    std::string names;
    for (const KeyGroupInfo& info : KeyGroups()) names += std::string(names.empty() ? "" : ", ") + info.name;
    std::fprintf(stderr, "tilebox-data: unknown kind '%s' (one of %s)\n", kind.c_str(), names.c_str());
  }
  return group;
}

bool Unseal(const KeyGroupInfo& group, const std::string& path, std::string& text) {
  if (LoadKeyedFile(ProgramPath(path).c_str(), text, group.key, 8)) return true;
  std::fprintf(stderr, "tilebox-data: %s does not read as a %s file (missing, short, wrong key or checksum)\n",
               path.c_str(), group.name);
  return false;
}

// Passes kKeyedFileMaxBytes as the limit of the read and copies the bytes unchanged, with no
// line-ending or encoding step.
bool ReadPlain(const std::string& path, std::string& text) {
  std::vector<std::uint8_t> bytes;
  if (!platform::ReadWholeFile(ProgramPath(path), bytes, kKeyedFileMaxBytes)) {
    std::fprintf(stderr, "tilebox-data: cannot read %s\n", path.c_str());
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}

// Returns the exit status as well as printing, so a handler can leave with a single return
// statement.
int Usage(const char* usage) {
  std::fprintf(stderr, "usage: tilebox-data %s\n", usage);
  return 2;
}

constexpr const char* kSealUsage = "seal KIND IN OUT   (KIND: settings, collapse-rules, grush, help, picture)";
constexpr const char* kUnsealUsage = "unseal KIND IN     (plain bytes to standard output)";
constexpr const char* kKeysUsage = "keys [KIND] FILE   (every key=value of settings text, unsealed first with KIND)";

int RunSeal(const Args& args) {
  if (args.size() != 3) return Usage(kSealUsage);
  const KeyGroupInfo* group = GroupOrComplain(args[0]);
  if (group == nullptr) return 2;
  std::string text;
  if (!ReadPlain(args[1], text)) return 1;
  if (!SaveKeyedFile(ProgramPath(args[2]).c_str(), text, group->key, 8)) {
    std::fprintf(stderr, "tilebox-data: cannot write %s\n", args[2].c_str());
    return 1;
  }
  return 0;
}

int RunUnseal(const Args& args) {
  if (args.size() != 2) return Usage(kUnsealUsage);
  const KeyGroupInfo* group = GroupOrComplain(args[0]);
  if (group == nullptr) return 2;
  std::string text;
  if (!Unseal(*group, args[1], text)) return 1;
  // Standard output is buffered, so a full count from fwrite is not enough: a full disk may show
  // up only when fflush pushes the bytes out.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

int RunKeys(const Args& args) {
  if (args.empty() || args.size() > 2) return Usage(kKeysUsage);
  std::string text;
  // With two arguments the first is the kind and the second a sealed file; a single argument is a
  // plain file.
  if (args.size() == 2) {
    const KeyGroupInfo* group = GroupOrComplain(args[0]);
    if (group == nullptr) return 2;
    if (!Unseal(*group, args[1], text)) return 1;
  } else if (!ReadPlain(args[0], text)) {
    return 1;
  }
  OConfig config;
  const int failed = config.Parse(text);
  std::string out;
  for (const auto& [key, value] : config.Values()) out += key + "=" + value + "\n";
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
  // The pairs are printed before this test, so text that fails to parse still shows whatever
  // config holds, but the status is 1.
  if (failed != 0) {
    std::fprintf(stderr, "tilebox-data: %s: the settings text does not parse\n", args.back().c_str());
    return 1;
  }
  return written ? 0 : 1;
}

// The && chain reaches the later registrations because RegisterCommand returns true.
const bool kRegistered = RegisterCommand({"seal", kSealUsage, RunSeal}) &&
                         RegisterCommand({"unseal", kUnsealUsage, RunUnseal}) &&
                         RegisterCommand({"keys", kKeysUsage, RunKeys});

}  // namespace
}  // namespace tilebox::datatool
