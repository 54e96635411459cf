// Fuzz target: settings text through the parser, every getter, the writer, and string values round trip.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  OConfig config;
  config.Parse(text);
  int read = 0;
  for (const auto& entry : config.Values()) {
    if (++read > 64) break;
    const char* key = entry.first.c_str();
    int count = 0;
    config.GetInt(key, 0);
    config.GetFloat(key, 0.0);
    config.GetIntArray(key, &count, ' ');
    config.GetIntArray(key, &count, entry.second.empty() ? ',' : entry.second[0]);
    config.GetString(key, "");
    config.GetText(key, nullptr);
    config.HasSection(key);
  }
  OConfig again;
  again.Parse(config.Serialize());
  config.LoadFromText(text.c_str());

  // Any bytes stored with SetString come back through the writer and the parser unchanged.
  OConfig strings;
  strings.SetString("Fuzz.Value", text);
  strings.SetString("Fuzz.Deeper.Value", text);
  strings.SetInt("Fuzz.Number", static_cast<int>(size));
  OConfig back;
  if (back.Parse(strings.Serialize()) != 0 || back.GetString("Fuzz.Value", "?") != text ||
      back.GetString("Fuzz.Deeper.Value", "?") != text || back.GetInt("Fuzz.Number", -1) != static_cast<int>(size))
    std::abort();
  return 0;
}
