// The presets a song selects, read from its MIDI events, and the SoundFont 2 image of just those.
#include "platform/SoundFontSubset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace platform {
namespace {

// Works in two halves: one walks a MIDI file and collects the bank and program pairs its events
// select, the other reads a SoundFont and builds a smaller one from such a set. The second follows
// references downwards, from presets to instruments to samples, giving each item its new number
// when first met, so each level has to be finished before the next starts. New records and zones
// are appended to growing tables, whose sizes at that moment serve as the new indices. Malformed
// input ends either half with an empty optional, not a partial result.
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

// MIDI lengths are big-endian, RIFF fields little-endian. The casts come before the shifts because
// a byte promotes to signed int, where a top byte of 0x80 or more would reach the sign bit.
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | std::uint32_t(Le16(p + 2)) << 16; }
// Stores only the low 16 bits of `v`; PutLe32 relies on this when it passes the whole value for
// its lower half.
void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v);
  PutLe16(p + 2, v >> 16);
}

// A track's events from `at` to `end`; false when one runs past the end or is not a MIDI event.
bool ScanTrack(const std::uint8_t* at, const std::uint8_t* end, std::set<PresetId>& presets) {
  int bank[16] = {};
  int running = 0;
  // Reads a variable-length number of at most four bytes, seven bits each, high bit set on all but
  // the last, and moves `at` past it. For example 0x81 0x48 gives 1 * 128 + 72 = 200. A fourth
  // byte with its high bit still set is a failure.
  auto number = [&](std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at == end) return false;
      const std::uint8_t b = *at++;
      value = value << 7 | (b & 0x7F);
      if (b < 0x80) return true;
    }
    return false;
  };
  while (at < end) {
    std::uint32_t delta = 0, length = 0;
    if (!number(delta) || at == end) return false;
    const std::uint8_t status = *at;
    if (status == 0xFF || status == 0xF0 || status == 0xF7) {  // meta event, system exclusive
      const std::size_t head = status == 0xFF ? 2 : 1;  // the status, and a meta event's type
      if (std::size_t(end - at) < head) return false;
      at += head;
      if (!number(length) || length > std::size_t(end - at)) return false;
      at += length;
      // A meta or exclusive event cancels running status, so the next channel event must bring its
      // own status byte or the track is rejected.
      running = 0;
      continue;
    }
    if (status >= 0xF0) return false;
    // A byte below 0x80 here is already the first data byte of an event that reuses the previous
    // status, so `at` stays on it.
    if (status & 0x80) {
      running = status;
      ++at;
    }
    if (running == 0) return false;
    const int kind = running & 0xF0, channel = running & 0x0F;
    // Program change and channel pressure carry one data byte, the other channel messages two:
    // status 0xC3 is followed by one, 0x93 by two.
    const std::size_t size = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    if (std::size_t(end - at) < size) return false;
    if (kind == 0xB0 && at[0] == 0) bank[channel] = at[1];  // bank select, most significant part
    if (kind == 0xC0) {
      // The drum channel ignores any bank select. Elsewhere, bank 8 followed by program 24 adds
      // both 8:24 and 0:24; with bank 0 the two are the same and the set keeps one.
      if (channel == kDrumChannel) {
        presets.insert({kDrumBank, at[0]});
      } else {
        presets.insert({bank[channel], at[0]});
        presets.insert({0, at[0]});
      }
    }
    at += size;
  }
  return true;
}

// A chunk of a RIFF file: its identifier, where its data starts in the file, its size.
struct Chunk {
  // Four characters and a zero that is never overwritten, so the identifier can be compared with
  // strcmp.
  char id[5] = {};
  long offset = 0;
  std::uint32_t size = 0;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Seeks from the start of the file each time, so reads may come in any order; a short read counts
// as failure.
bool ReadAt(std::FILE* f, long offset, void* into, std::size_t size) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(into, 1, size, f) == size;
}

// The chunks in the file from `offset` for `size` bytes (a LIST's contents after its type).
bool ReadChunks(std::FILE* f, long offset, std::uint32_t size, std::vector<Chunk>& out) {
  const long end = offset + long(size);
  while (offset + 8 <= end) {
    std::uint8_t head[8];
    if (!ReadAt(f, offset, head, 8)) return false;
    Chunk c;
    std::memcpy(c.id, head, 4);
    c.offset = offset + 8;
    c.size = Le32(head + 4);
    // A chunk may not reach beyond its parent, which keeps later reads by offset and size within
    // the enclosing list.
    if (c.offset + long(c.size) > end) return false;
    out.push_back(c);
    // Chunks start at even distances: data of 5 bytes is followed by one pad byte that the size
    // field does not count.
    offset = c.offset + long(c.size) + long(c.size & 1);
  }
  return true;
}

// Returns the first match, or null. The pointer leads into `chunks`, so it holds only while that
// vector is left unchanged.
const Chunk* Find(const std::vector<Chunk>& chunks, const char* id) {
  for (const Chunk& c : chunks) {
    if (std::strcmp(c.id, id) == 0) return &c;
  }
  return nullptr;
}

// One table of the preset data: records of a fixed size, the last one the terminal record.
struct Table {
  std::vector<std::uint8_t> bytes;
  std::size_t record = 1;
  std::size_t Count() const { return bytes.size() / record; }
  const std::uint8_t* At(std::size_t i) const { return bytes.data() + i * record; }
};

// The zones (bags) of a preset or an instrument, copied with their generators and modulators
// into the new tables; `reference` is the generator that names what a zone uses (an instrument,
// a sample), renumbered through `renumber`. False when an index points outside its table.
template <typename Renumber>
bool CopyZones(const Table& bags, const Table& gens, const Table& mods, std::size_t first, std::size_t last,
               std::uint16_t reference, Renumber renumber, Table& newBags, Table& newGens, Table& newMods) {
  // Zone `b` ends where zone `b + 1` begins, so the bag at `last` is read too and must exist, if
  // only as the terminal record.
  if (last >= bags.Count()) return false;
  for (std::size_t b = first; b < last; ++b) {
    const std::size_t gen = Le16(bags.At(b)), genEnd = Le16(bags.At(b + 1));
    const std::size_t mod = Le16(bags.At(b) + 2), modEnd = Le16(bags.At(b + 1) + 2);
    if (gen > genEnd || genEnd >= gens.Count() || mod > modEnd || modEnd >= mods.Count()) return false;
    std::uint8_t bag[4];
    // The new bag must be written before its generators and modulators are appended, since the
    // current counts are where they will start.
    PutLe16(bag, static_cast<std::uint32_t>(newGens.Count()));
    PutLe16(bag + 2, static_cast<std::uint32_t>(newMods.Count()));
    newBags.bytes.insert(newBags.bytes.end(), bag, bag + 4);
    for (std::size_t g = gen; g < genEnd; ++g) {
      std::uint8_t record[4];
      std::memcpy(record, gens.At(g), 4);
      // A generator is a 16-bit operator followed by a 16-bit amount; only the amount of the
      // `reference` operator is an index that changes. A negative answer from `renumber` means the
      // index has no real record.
      if (Le16(record) == reference) {
        const int to = renumber(Le16(record + 2));
        if (to < 0) return false;
        PutLe16(record + 2, static_cast<std::uint32_t>(to));
      }
      newGens.bytes.insert(newGens.bytes.end(), record, record + 4);
    }
    newMods.bytes.insert(newMods.bytes.end(), mods.At(mod), mods.At(modEnd));
  }
  return true;
}

// Appends the terminal records: a bag naming the ends of the generators and modulators, and
// zeroed generator and modulator records.
void Terminate(Table& bags, Table& gens, Table& mods) {
  std::uint8_t bag[4];
  PutLe16(bag, static_cast<std::uint32_t>(gens.Count()));
  PutLe16(bag + 2, static_cast<std::uint32_t>(mods.Count()));
  bags.bytes.insert(bags.bytes.end(), bag, bag + 4);
  gens.bytes.insert(gens.bytes.end(), 4, 0);
  mods.bytes.insert(mods.bytes.end(), 10, 0);
}

// The size field leaves out the pad byte: 5 bytes of data take 8 + 5 + 1 = 14 in the output but
// are recorded as 5.
void AppendChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& data) {
  std::uint8_t head[8];
  std::memcpy(head, id, 4);
  PutLe32(head + 4, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), head, head + 8);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
}

// A LIST chunk of the type holding the chunks given.
void AppendList(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& chunks) {
  std::uint8_t head[12];
  std::memcpy(head, "LIST", 4);
  // A list's size includes its four-character type, hence the 4 added here and taken off again
  // when lists are read.
  PutLe32(head + 4, static_cast<std::uint32_t>(4 + chunks.size()));
  std::memcpy(head + 8, type, 4);
  out.insert(out.end(), head, head + 12);
  out.insert(out.end(), chunks.begin(), chunks.end());
  if (chunks.size() & 1) out.push_back(0);
}

constexpr std::uint16_t kInstrumentGenerator = 41;
constexpr std::uint16_t kSampleGenerator = 53;
constexpr std::uint32_t kSamplePadding = 46;  // points of silence after every sample
constexpr std::uint16_t kRomSample = 0x8000;
constexpr std::size_t kPresetRecord = 38, kInstrumentRecord = 22, kSampleRecord = 46;

}  // namespace

std::optional<std::set<PresetId>> SongPresets(const std::vector<std::uint8_t>& midi) {
  if (midi.size() < 14 || std::memcmp(midi.data(), "MThd", 4) != 0) return std::nullopt;
  std::set<PresetId> presets = {{0, 0}, {kDrumBank, 0}};
  // The header's length comes from the file, so a header longer than the usual 6 bytes is stepped
  // over as well.
  std::size_t at = 8 + Be32(midi.data() + 4);
  while (at < midi.size()) {
    if (midi.size() - at < 8) return std::nullopt;
    const std::size_t size = Be32(midi.data() + at + 4);
    // Compares with what is left after the 8-byte chunk head; the check above ensures that the
    // subtraction cannot wrap.
    if (size > midi.size() - at - 8) return std::nullopt;
    const std::uint8_t* data = midi.data() + at + 8;
    if (std::memcmp(midi.data() + at, "MTrk", 4) == 0 && !ScanTrack(data, data + size, presets)) {
      return std::nullopt;
    }
    at += 8 + size;
  }
  return presets;
}

std::optional<std::vector<std::uint8_t>> SoundFontSubset(const std::string& path, const std::set<PresetId>& presets) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return std::nullopt;
  std::uint8_t riff[12];
  if (!ReadAt(f.get(), 0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "sfbk", 4) != 0) {
    return std::nullopt;
  }
  std::vector<Chunk> top;
  // The RIFF size counts the "sfbk" type, which the first 12 bytes already covered, so 4 comes
  // off.
  if (!ReadChunks(f.get(), 12, Le32(riff + 4) - 4, top)) return std::nullopt;
  std::map<std::string, std::vector<Chunk>> lists;  // by the LIST's type
  std::map<std::string, std::uint32_t> listSizes;
  std::map<std::string, long> listOffsets;
  for (const Chunk& c : top) {
    char type[5] = {};
    if (std::strcmp(c.id, "LIST") != 0 || c.size < 4 || !ReadAt(f.get(), c.offset, type, 4)) continue;
    if (!ReadChunks(f.get(), c.offset + 4, c.size - 4, lists[type])) return std::nullopt;
    listSizes[type] = c.size;
    listOffsets[type] = c.offset;
  }
  // A missing list yields an empty vector here, and so a null chunk. The pointer stays good when
  // `lists` gains entries later, because map elements do not move.
  const Chunk* smpl = Find(lists["sdta"], "smpl");
  if (!smpl || Find(lists["sdta"], "sm24") || listSizes.count("INFO") == 0) return std::nullopt;

  const char* names[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
  // Record sizes in the same order as `names`; the output loop at the end depends on that order
  // too.
  const std::size_t records[] = {kPresetRecord, 4, 10, 4, kInstrumentRecord, 4, 10, 4, kSampleRecord};
  Table tables[9];
  for (int i = 0; i < 9; ++i) {
    const Chunk* c = Find(lists["pdta"], names[i]);
    // At least one record is required, so the terminal record exists and `Count() - 1` cannot
    // wrap.
    if (!c || c->size % records[i] != 0 || c->size < records[i]) return std::nullopt;
    tables[i].record = records[i];
    tables[i].bytes.resize(c->size);
    if (!ReadAt(f.get(), c->offset, tables[i].bytes.data(), c->size)) return std::nullopt;
  }
  // References, not a structured binding: the lambdas below use them.
  const Table &phdr = tables[0], &pbag = tables[1], &pmod = tables[2], &pgen = tables[3], &inst = tables[4];
  const Table &ibag = tables[5], &imod = tables[6], &igen = tables[7], &shdr = tables[8];

  Table newPhdr{{}, kPresetRecord}, newPbag{{}, 4}, newPmod{{}, 10}, newPgen{{}, 4};
  Table newInst{{}, kInstrumentRecord}, newIbag{{}, 4}, newImod{{}, 10}, newIgen{{}, 4};
  std::map<int, int> instruments, samples;  // old index to new, in the order first used
  auto instrumentNumber = [&](int old) {
    // The last record is the terminal one, not an instrument: with 3 records, only 0 and 1 are
    // accepted.
    if (old + 1 >= int(inst.Count())) return -1;
    // The size is taken before the insertion, and an index already present keeps its number: 7, 3,
    // 7 become 0, 1, 0.
    return instruments.emplace(old, int(instruments.size())).first->second;
  };
  for (std::size_t p = 0; p + 1 < phdr.Count(); ++p) {
    const std::uint8_t* record = phdr.At(p);
    // The record holds its program at byte 20 and its bank at 22. A wanted preset that the file
    // lacks is simply left out.
    if (presets.count({Le16(record + 22), Le16(record + 20)}) == 0) continue;
    std::uint8_t copy[kPresetRecord];
    std::memcpy(copy, record, kPresetRecord);
    // Has to precede CopyZones, which appends this preset's bags from this index on.
    PutLe16(copy + 24, static_cast<std::uint32_t>(newPbag.Count()));
    newPhdr.bytes.insert(newPhdr.bytes.end(), copy, copy + kPresetRecord);
    if (!CopyZones(pbag, pgen, pmod, Le16(record + 24), Le16(phdr.At(p + 1) + 24), kInstrumentGenerator,
                   instrumentNumber, newPbag, newPgen, newPmod)) {
      return std::nullopt;
    }
  }
  // The instruments in their new order (the order presets first name them).
  std::vector<int> instrumentOrder(instruments.size());
  // The map iterates by old index, so this inverts it: {3: 1, 7: 0} becomes the order 7, 3.
  for (const auto& [old, now] : instruments) instrumentOrder[std::size_t(now)] = old;
  auto sampleNumber = [&](int old) {
    if (old + 1 >= int(shdr.Count())) return -1;
    return samples.emplace(old, int(samples.size())).first->second;
  };
  for (int old : instrumentOrder) {
    const std::uint8_t* record = inst.At(std::size_t(old));
    std::uint8_t copy[kInstrumentRecord];
    std::memcpy(copy, record, kInstrumentRecord);
    PutLe16(copy + 20, static_cast<std::uint32_t>(newIbag.Count()));
    newInst.bytes.insert(newInst.bytes.end(), copy, copy + kInstrumentRecord);
    if (!CopyZones(ibag, igen, imod, Le16(record + 20), Le16(inst.At(std::size_t(old) + 1) + 20), kSampleGenerator,
                   sampleNumber, newIbag, newIgen, newImod)) {
      return std::nullopt;
    }
  }
  // A stereo sample's other side comes along.
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // `samples` may grow during this loop, and the size is tested afresh each round, so a partner
    // just added has its own link followed too. The map is keyed by old index, which is why the
    // new number needs a search.
    const int old = std::find_if(samples.begin(), samples.end(), [&](const auto& s) { return s.second == int(i); })->first;
    const std::uint16_t type = Le16(shdr.At(std::size_t(old)) + 44);
    if (type & kRomSample) return std::nullopt;
    // Type 1 is a mono sample with no partner; for other types bytes 42 and 43 hold the partner's
    // index.
    if (type != 1 && sampleNumber(Le16(shdr.At(std::size_t(old)) + 42)) < 0) return std::nullopt;
  }

  std::vector<int> sampleOrder(samples.size());
  for (const auto& [old, now] : samples) sampleOrder[std::size_t(now)] = old;
  const std::uint32_t points = smpl->size / 2;
  std::vector<std::uint8_t> newSmpl, newShdr;
  for (int old : sampleOrder) {
    std::uint8_t copy[kSampleRecord];
    std::memcpy(copy, shdr.At(std::size_t(old)), kSampleRecord);
    const std::uint32_t start = Le32(copy + 20), end = Le32(copy + 24);
    if (start > end || end > points) return std::nullopt;
    // Takes the points after the sample from the file, but not beyond its data: a sample ending at
    // 1000 stops at 1046, or at 1020 if the file has only 1020 points.
    const std::uint32_t stop = std::min(points, end + kSamplePadding);
    const std::uint32_t at = static_cast<std::uint32_t>(newSmpl.size() / 2);
    newSmpl.resize(newSmpl.size() + 2 * std::size_t(stop - start));
    if (stop > start && !ReadAt(f.get(), smpl->offset + 2 * long(start), newSmpl.data() + 2 * at, 2 * std::size_t(stop - start))) {
      return std::nullopt;
    }
    // Moves start, end and both loop positions by the same distance. With `start` 1000 and `at`
    // 200, a loop start of 1300 becomes 500; unsigned wrapping in between does no harm.
    for (int field = 20; field <= 32; field += 4) PutLe32(copy + field, Le32(copy + field) - start + at);
    const std::uint16_t type = Le16(copy + 44);
    // The lookup cannot fail, because the partner loop above has numbered every linked sample.
    if (type != 1) PutLe16(copy + 42, static_cast<std::uint32_t>(samples.at(Le16(copy + 42))));
    newShdr.insert(newShdr.end(), copy, copy + kSampleRecord);
  }
  // The terminal records: the last preset, instrument and sample records of the file, their
  // indices set to the ends of the new tables.
  std::uint8_t end[kPresetRecord];
  std::memcpy(end, phdr.At(phdr.Count() - 1), kPresetRecord);
  // The bag count must be taken before Terminate adds its record, so that this index names the
  // terminal bag itself.
  PutLe16(end + 24, static_cast<std::uint32_t>(newPbag.Count()));
  newPhdr.bytes.insert(newPhdr.bytes.end(), end, end + kPresetRecord);
  std::memcpy(end, inst.At(inst.Count() - 1), kInstrumentRecord);
  PutLe16(end + 20, static_cast<std::uint32_t>(newIbag.Count()));
  newInst.bytes.insert(newInst.bytes.end(), end, end + kInstrumentRecord);
  newShdr.insert(newShdr.end(), shdr.At(shdr.Count() - 1), shdr.At(shdr.Count() - 1) + kSampleRecord);
  Terminate(newPbag, newPgen, newPmod);
  Terminate(newIbag, newIgen, newImod);

  // Everything after the list's type is carried over unparsed.
  std::vector<std::uint8_t> info(listSizes["INFO"] - 4);
  if (!ReadAt(f.get(), listOffsets["INFO"] + 4, info.data(), info.size())) return std::nullopt;
  std::vector<std::uint8_t> sdta, pdta, body;
  AppendChunk(sdta, "smpl", newSmpl);
  const std::vector<std::uint8_t>* out[] = {&newPhdr.bytes, &newPbag.bytes, &newPmod.bytes, &newPgen.bytes, &newInst.bytes,
                                            &newIbag.bytes, &newImod.bytes, &newIgen.bytes, &newShdr};
  for (int i = 0; i < 9; ++i) AppendChunk(pdta, names[i], *out[i]);
  body.insert(body.end(), {'s', 'f', 'b', 'k'});
  AppendList(body, "INFO", info);
  AppendList(body, "sdta", sdta);
  AppendList(body, "pdta", pdta);
  std::vector<std::uint8_t> image;
  // The RIFF wrapper is an ordinary chunk whose data opens with the "sfbk" type, so its size
  // covers that type and all three lists.
  AppendChunk(image, "RIFF", body);
  return image;
}

}  // namespace platform
