// The keyed container: DES (FIPS 46-3) wrapped in the bit shuffle, CBC with a zero vector, CRC-32 trailer.
#include "engine/KeyedFile.h"

#include <array>
#include <climits>

#include "engine/Random.h"
#include "platform/Files.h"
#include "tilebox/BuildConfig.h"

namespace {

// ---- The bit shuffle of the build ----------------------------------------------------------------

constexpr bool ShuffleIsValid(const char* digits) {
  bool seen[8] = {};
  for (int i = 0; i < 8; ++i) {
    const int d = digits[i] - '0';
    // A terminator gives a negative digit, so a text shorter than 8 digits fails here before
    // anything past its end is read.
    if (d < 0 || d > 7 || seen[d]) return false;
    seen[d] = true;
  }
  if (digits[8] != '\0') return false;
  bool identity = true;
  for (int i = 0; i < 8; ++i) {
    const int d = digits[i] - '0';
    // A text that swaps neighbours, "10325476", passes: position 0 names 1 and position 1 names 0.
    // The rotation "12345670" fails at once, because position 0 names 1 but position 1 names 2.
    if (digits[d] - '0' != i) return false;  // must be its own inverse
    if (d != i) identity = false;
  }
  return !identity;
}
static_assert(ShuffleIsValid(tilebox::config::kBitShuffle),
              "the bit shuffle must be 8 distinct digits 0-7, its own inverse and not the identity");

// Bit i of the result, counted from the least significant, is the input bit named by digit i. With
// the digits "10325476", the byte 0x01 becomes 0x02, since result bit 1 is taken from input bit 0.
// One table serves both directions because the shuffle undoes itself.
constexpr std::array<std::uint8_t, 256> MakeShuffleTable() {
  std::array<std::uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    int out = 0;
    for (int bit = 0; bit < 8; ++bit) {
      const int source = tilebox::config::kBitShuffle[bit] - '0';
      out |= ((v >> source) & 1) << bit;
    }
    table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(out);
  }
  return table;
}
constexpr std::array<std::uint8_t, 256> kShuffle = MakeShuffleTable();

// ---- DES tables (bit 1 is the most significant bit of the input) ---------------------------------

constexpr std::array<std::uint8_t, 64> kInitialPermutation = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr std::array<std::uint8_t, 32> kPermutationP = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Bits 8, 16, 24 and so on up to 64 do not appear here, so the lowest bit of each key byte has no
// effect on the subkeys. The first 28 entries form one half of the key state, the last 28 the
// other.
constexpr std::array<std::uint8_t, 56> kChoice1 = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// The first 24 entries pick from bits 1 to 28 and the last 24 from bits 29 to 56, so each key half
// feeds four of the eight S-boxes.
constexpr std::array<std::uint8_t, 48> kChoice2 = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, the width of a key half, so the halves are back at their starting
// position after round sixteen.
constexpr std::array<std::uint8_t, 16> kShifts = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr std::uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Every row of every S-box is a permutation of 0..15; every permutation table names distinct bits.
constexpr bool SBoxesAreValid() {
  for (const auto& box : kSBoxes) {
    for (int row = 0; row < 4; ++row) {
      // Sixteen columns can fill all sixteen bits only if no value repeats. This catches a
      // mistyped entry that doubles another, but does not prove that the order within a row is
      // right.
      unsigned seen = 0;
      for (int col = 0; col < 16; ++col) seen |= 1u << box[row * 16 + col];
      if (seen != 0xFFFFu) return false;
    }
  }
  return true;
}
template <std::size_t N>
constexpr bool DistinctWithin(const std::array<std::uint8_t, N>& table, int maxBit) {
  std::uint64_t seen = 0;
  for (std::uint8_t b : table) {
    // The range tests come first so that the shift by b - 1 stays within 0 to 63.
    if (b < 1 || b > maxBit || ((seen >> (b - 1)) & 1u) != 0) return false;
    seen |= std::uint64_t(1) << (b - 1);
  }
  return true;
}
static_assert(SBoxesAreValid());
// 64 distinct values within 1 to 64 make a full permutation, which InverseOf relies on to fill
// every entry.
static_assert(DistinctWithin(kInitialPermutation, 64) && DistinctWithin(kPermutationP, 32));
static_assert(DistinctWithin(kChoice1, 64) && DistinctWithin(kChoice2, 56));

// Output bit i (from the most significant) is input bit table[i] of an inBits-wide value.
template <std::size_t N>
constexpr std::uint64_t Permute(std::uint64_t in, int inBits, const std::array<std::uint8_t, N>& table) {
  // The first table entry ends up as the highest of the N result bits, and the result sits at the
  // low end of the number. For a 64-bit input, entry 58 reads the bit at shift 64 - 58 = 6.
  std::uint64_t out = 0;
  for (std::uint8_t b : table) out = (out << 1) | ((in >> (inBits - b)) & 1u);
  return out;
}

constexpr std::array<std::uint8_t, 64> InverseOf(const std::array<std::uint8_t, 64>& table) {
  std::array<std::uint8_t, 64> inverse{};
  // Table entries count from 1 and array indexes from 0, hence the two corrections. The initial
  // permutation starts with 58, so inverse[57] becomes 1: output bit 58 takes input bit 1.
  for (std::size_t i = 0; i < 64; ++i) inverse[table[i] - 1u] = static_cast<std::uint8_t>(i + 1);
  return inverse;
}
constexpr std::array<std::uint8_t, 64> kFinalPermutation = InverseOf(kInitialPermutation);

// S-box j and the permutation P together: 6 input bits to their 4 output bits in place after P.
constexpr std::array<std::array<std::uint32_t, 64>, 8> MakeSpTables() {
  std::array<std::array<std::uint32_t, 64>, 8> sp{};
  for (int box = 0; box < 8; ++box) {
    for (int v = 0; v < 64; ++v) {
      // The outer two of the six bits choose the row and the middle four the column. For v = 27
      // (binary 011011) that is row 1, column 13, which in the first box holds 5.
      const int row = ((v >> 4) & 2) | (v & 1);
      const int col = (v >> 1) & 0xF;
      // Box 0 fills the top four bits and box 7 the lowest four. Since P moves each bit to a place
      // of its own, the entries of different boxes never overlap and a round can join them with
      // OR.
      const std::uint64_t placed = std::uint64_t(kSBoxes[box][row * 16 + col]) << (28 - 4 * box);
      sp[static_cast<std::size_t>(box)][static_cast<std::size_t>(v)] =
          static_cast<std::uint32_t>(Permute(placed, 32, kPermutationP));
    }
  }
  return sp;
}
constexpr std::array<std::array<std::uint32_t, 64>, 8> kSp = MakeSpTables();

struct KeySchedule {
  std::uint8_t sub[16][8];  // per round, the eight 6-bit groups of the 48-bit subkey
};

// The container takes exactly 8 key bytes; a shorter key text is completed with zero bytes.
KeySchedule ScheduleKey(const char* key) {
  std::uint64_t k = 0;
  // A null key is treated like an empty text. Once a zero byte is met, nothing further is read
  // from the key, and characters after the eighth are not looked at either. The key "AB" is packed
  // as 0x4142000000000000.
  bool ended = key == nullptr;
  for (int i = 0; i < 8; ++i) {
    const std::uint8_t byte = ended ? 0 : static_cast<std::uint8_t>(key[i]);
    if (byte == 0) ended = true;
    k = (k << 8) | byte;
  }
  const std::uint64_t cd = Permute(k, 64, kChoice1);
  std::uint32_t c = static_cast<std::uint32_t>(cd >> 28) & 0xFFFFFFFu;
  std::uint32_t d = static_cast<std::uint32_t>(cd) & 0xFFFFFFFu;
  KeySchedule schedule{};
  for (int round = 0; round < 16; ++round) {
    const unsigned s = kShifts[static_cast<std::size_t>(round)];
    // The rotation is 28 bits wide inside a 32-bit variable, so the mask has to remove what moves
    // above bit 27. The halves carry over from round to round, which makes the shifts accumulate.
    c = ((c << s) | (c >> (28 - s))) & 0xFFFFFFFu;
    d = ((d << s) | (d >> (28 - s))) & 0xFFFFFFFu;
    const std::uint64_t sub = Permute((std::uint64_t(c) << 28) | d, 56, kChoice2);
    // Group 0 is the top six bits of the subkey, matching S-box 0 in DesRounds.
    for (int g = 0; g < 8; ++g) schedule.sub[round][g] = static_cast<std::uint8_t>((sub >> (42 - 6 * g)) & 0x3F);
  }
  return schedule;
}

inline std::uint32_t RotateLeft(std::uint32_t v, unsigned n) {
  n &= 31u;
  // Zero is handled apart because shifting a 32-bit value by 32 is undefined. The reduction of n
  // matters too: DesRounds asks for 33 with its last group, which becomes 1.
  return n == 0 ? v : (v << n) | (v >> (32u - n));
}

// A 64-bit permutation taken a byte at a time: entry [i][b] holds where the bits of byte i (from the
// most significant) with value b go, with the byte first put through `before`. The permutations of
// every block then cost eight look-ups instead of 64 single bits; the rule file read at every start
// has some 4,000 blocks.
using ByteTables = std::array<std::array<std::uint64_t, 256>, 8>;
constexpr ByteTables MakeByteTables(const std::array<std::uint8_t, 64>& table, const std::array<std::uint8_t, 256>* before) {
  ByteTables out{};
  for (int i = 0; i < 8; ++i) {
    for (int b = 0; b < 256; ++b) {
      // Without a `before` table the byte goes in as it is.
      const std::uint64_t byte = before ? (*before)[static_cast<std::size_t>(b)] : static_cast<std::uint64_t>(b);
      out[static_cast<std::size_t>(i)][static_cast<std::size_t>(b)] = Permute(byte << (56 - 8 * i), 64, table);
    }
  }
  return out;
}
// The shuffle of the input bytes is folded into these tables, so LoadBlock must deliver the bytes
// unshuffled. The tables for the final permutation leave it out, because StoreShuffled applies it
// on the way out.
constexpr ByteTables kShuffledInitial = MakeByteTables(kInitialPermutation, &kShuffle);
constexpr ByteTables kFinal = MakeByteTables(kFinalPermutation, nullptr);

// A permutation moves every bit independently of the others, so the permuted block is the OR of
// its eight separately permuted bytes.
std::uint64_t ByBytes(const ByteTables& tables, std::uint64_t v) {
  std::uint64_t out = 0;
  for (int i = 0; i < 8; ++i) out |= tables[static_cast<std::size_t>(i)][(v >> (56 - 8 * i)) & 0xFFu];
  return out;
}

// The sixteen rounds on a block after the initial permutation; the result before the final one.
std::uint64_t DesRounds(std::uint64_t x, const KeySchedule& ks, bool decipher) {
  std::uint32_t left = static_cast<std::uint32_t>(x >> 32);
  std::uint32_t right = static_cast<std::uint32_t>(x);
  for (int i = 0; i < 16; ++i) {
    // Deciphering runs the same rounds with the subkeys in reverse order; nothing else differs.
    const std::uint8_t* sub = ks.sub[decipher ? 15 - i : i];
    // Group 0 rotates by 5, which brings bits 32 and 1 to 5 into the low six places. Group 7
    // rotates by 33, in effect 1, and gets bits 28 to 32 and 1.
    std::uint32_t f = 0;
    // Expansion: group g is bits 4g .. 4g+5 of the right half (1-based, wrapping round).
    for (unsigned g = 0; g < 8; ++g) f |= kSp[g][(RotateLeft(right, 4 * g + 5) & 0x3Fu) ^ sub[g]];
    const std::uint32_t next = left ^ f;
    left = right;
    right = next;
  }
  // The halves are joined in exchanged order, undoing the swap of the last round. Without this,
  // the reversed subkeys would not bring the block back.
  return (std::uint64_t(right) << 32) | left;
}

// A block of 8 bytes as a big-endian number, and a number back with the shuffle applied to each byte.
std::uint64_t LoadBlock(const std::uint8_t* p) {
  // Assembling the number by shifts gives the same result on any byte order and needs no alignment
  // of p.
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}
void StoreShuffled(std::uint64_t v, std::uint8_t* p) {
  // The lowest byte of the number belongs at the end of the block, so the loop fills the block
  // backwards.
  for (int i = 7; i >= 0; --i) {
    p[i] = kShuffle[v & 0xFFu];
    v >>= 8;
  }
}

// E(x) = T(DES(T(x))) and D(y) = T(DES'(T(y))) on raw bytes.
void EncipherBlock(std::uint8_t* block, const KeySchedule& ks) {
  StoreShuffled(ByBytes(kFinal, DesRounds(ByBytes(kShuffledInitial, LoadBlock(block)), ks, false)), block);
}
// This undoes EncipherBlock because the two shuffles that meet between the ciphers cancel, T being
// its own inverse, and DES' then reverses DES.
void DecipherBlock(std::uint8_t* block, const KeySchedule& ks) {
  StoreShuffled(ByBytes(kFinal, DesRounds(ByBytes(kShuffledInitial, LoadBlock(block)), ks, true)), block);
}

}  // namespace

int DesEncryptBuffer(int /*mode*/, const void* in, int length, void* out, int outCapacity, const char* key,
                     int /*keyLength*/) {
  if (length < 0) length = 0;
  if (length > INT_MAX - 8) return 0;  // the cipher length would not fit the result
  // At least one byte is always added, leaving room for the count: 0 becomes 8, 13 becomes 16 and
  // 16 becomes 24.
  const int cipherLength = length - length % 8 + 8;
  // A null `out` serves to ask for the size. The value is the same as after a completed run, so a
  // caller must compare it with its capacity to know whether anything was written.
  if (out == nullptr || outCapacity < cipherLength) return cipherLength;
  const KeySchedule ks = ScheduleKey(key);
  const auto* src = static_cast<const std::uint8_t*>(in);
  auto* dst = static_cast<std::uint8_t*>(out);
  const std::uint8_t zero[8] = {};
  // This points at the cipher block last written to `out`, or at zeros for the first block. It is
  // not a copy, so finished blocks must stay unchanged until the next one has been mixed.
  const std::uint8_t* previous = zero;
  const int fullBlocks = length / 8;
  for (int b = 0; b < fullBlocks; ++b) {
    std::uint8_t* block = dst + 8 * b;
    for (int i = 0; i < 8; ++i) block[i] = static_cast<std::uint8_t>(src[8 * b + i] ^ previous[i]);
    EncipherBlock(block, ks);
    previous = block;
  }
  // The last block: the remaining bytes and their count, or seven random bytes and the count 0.
  std::uint8_t last[8];
  const int rest = length % 8;
  if (rest > 0) {
    // The XOR with the previous block further down turns this filler into zero bytes before the
    // cipher runs. For 13 bytes of input, the last block holds input bytes 8 to 12, two filler
    // bytes and the count 5.
    for (int i = 0; i < 8; ++i) last[i] = previous[i];  // filler: the previous cipher block
    for (int i = 0; i < rest; ++i) last[i] = src[8 * fullBlocks + i];
    // Set last, since the filler loop has also written to this position.
    last[7] = static_cast<std::uint8_t>(rest);
  } else {
    // An input that fills its blocks exactly, or is empty, still gets this extra block, because
    // the reader expects a count in the final byte.
    for (int i = 0; i < 7; ++i) last[i] = static_cast<std::uint8_t>(tilebox::Rand() & 0xFF);
    last[7] = 0;
  }
  std::uint8_t* block = dst + 8 * fullBlocks;
  for (int i = 0; i < 8; ++i) block[i] = static_cast<std::uint8_t>(last[i] ^ previous[i]);
  EncipherBlock(block, ks);
  return cipherLength;
}

int DesDecryptBuffer(int /*mode*/, const void* in, int length, void* out, int outCapacity, const char* key,
                     int /*keyLength*/) {
  if (length < 8 || in == nullptr) return 0;
  const int n = length - length % 8;
  if (out == nullptr || outCapacity <= 0 || outCapacity < n) return n;
  const KeySchedule ks = ScheduleKey(key);
  const auto* src = static_cast<const std::uint8_t*>(in);
  auto* dst = static_cast<std::uint8_t*>(out);
  // Unlike in DesEncryptBuffer this is a copy, because deciphering in place overwrites the cipher
  // block that the next round of the loop needs.
  std::uint8_t previous[8] = {};
  for (int b = 0; b < n; b += 8) {
    std::uint8_t cipher[8];
    for (int i = 0; i < 8; ++i) cipher[i] = src[b + i];  // kept first: in and out may be the same
    std::uint8_t plain[8];
    for (int i = 0; i < 8; ++i) plain[i] = cipher[i];
    DecipherBlock(plain, ks);
    for (int i = 0; i < 8; ++i) {
      dst[b + i] = static_cast<std::uint8_t>(plain[i] ^ previous[i]);
      previous[i] = cipher[i];
    }
  }
  // With n = 16, a last byte of 5 gives 13 and a last byte of 0 gives 8. A wrong key can produce
  // any byte: 0x90 reads as -112 and gives -104, which is why the result needs a range check.
  return n - 8 + static_cast<int>(static_cast<std::int8_t>(dst[n - 1]));
}

// The look-up table is built anew on each call, since it depends on the polynomial passed in.
// Entry v is what remains of byte v after eight single-bit steps, so the main loop handles a whole
// byte at once.
unsigned Crc32(const void* data, int length, unsigned polynomial) {
  std::uint32_t table[256];
  for (std::uint32_t v = 0; v < 256; ++v) {
    std::uint32_t r = v << 24;
    // The polynomial is given without its x^32 term; that term corresponds to the top bit which
    // the shift drops.
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ polynomial : r << 1;
    table[v] = r;
  }
  std::uint32_t crc = 0xFFFFFFFFu;
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (int i = 0; i < length; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFFu];
  // For a length of 0 or less the loop does not touch `data`, and the two inversions cancel to a
  // checksum of 0.
  return crc ^ 0xFFFFFFFFu;
}

namespace tilebox {

std::uint8_t ShuffleBits(std::uint8_t byte) { return kShuffle[byte]; }

std::vector<std::uint8_t> SealText(std::string_view text, const char* key, int keyLength) {
  // The 12 stands for the final 8-byte block and the 4 checksum bytes. The longest text accepted
  // is 16,777,207 bytes, with an image of 16,777,212. Checking before the cast below also keeps
  // the length within an int.
  if (text.size() - text.size() % 8 + 12 > kKeyedFileMaxBytes) return {};  // the loader would refuse it
  const int length = static_cast<int>(text.size());
  // The checksum covers the plain text, so on opening it shows a wrong key as well as altered
  // data.
  const unsigned crc = Crc32(text.data(), length, kCrcPolynomial);
  const int cipherLength = length - length % 8 + 8;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(cipherLength) + 4);
  DesEncryptBuffer(0, text.data(), length, image.data(), cipherLength, key, keyLength);
  // The checksum follows the cipher text unenciphered, least significant byte first; UnsealBytes
  // puts it together in the same order.
  for (int i = 0; i < 4; ++i) image[static_cast<std::size_t>(cipherLength + i)] = static_cast<std::uint8_t>(crc >> (8 * i));
  return image;
}

bool UnsealBytes(const std::uint8_t* data, std::size_t size, std::string& text, const char* key, int keyLength) {
  if (data == nullptr || size < 4 || size > kKeyedFileMaxBytes) return false;
  const std::size_t body = size - 4;
  // The checksum is taken from the very end, and bytes between the last whole block and it are
  // ignored. A file of 23 bytes has a body of 19, of which 16 are deciphered.
  const int n = static_cast<int>(body - body % 8);
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(n));
  int plainLength = 0;  // files of 4 to 11 bytes hold no block: an empty text
  if (n >= 8) plainLength = DesDecryptBuffer(0, data, n, plain.data(), n, key, keyLength);
  // This has to come before the checksum and the assignment, which would otherwise read outside
  // `plain`. When there was no block, the length is 0 and only a stored checksum of 0 passes.
  if (plainLength < 0 || plainLength > n) return false;
  std::uint32_t stored = 0;
  for (int i = 3; i >= 0; --i) stored = (stored << 8) | data[body + static_cast<std::size_t>(i)];
  // `text` is still untouched here, so a caller keeps its old contents when opening fails.
  if (Crc32(plain.data(), plainLength, kCrcPolynomial) != stored) return false;
  text.assign(reinterpret_cast<const char*>(plain.data()), static_cast<std::size_t>(plainLength));
  return true;
}

// The list is built on the first call and stays unchanged until the program ends, so pointers to
// its entries, such as those FindKeyGroup returns, remain valid.
const std::vector<KeyGroupInfo>& KeyGroups() {
  static const std::vector<KeyGroupInfo> groups = {
      {KeyGroup::kSettings, "settings", config::kKeySettings},
      {KeyGroup::kCollapseRules, "collapse-rules", config::kKeyCollapseRules},
      {KeyGroup::kGrush, "grush", config::kKeyGrush},
      {KeyGroup::kHelp, "help", config::kKeyHelp},
      {KeyGroup::kPicture, "picture", config::kKeyPicture},
  };
  return groups;
}

const char* KeyOf(KeyGroup group) {
  for (const KeyGroupInfo& info : KeyGroups()) {
    if (info.group == group) return info.key;
  }
  // A value that is not in the list gets the settings key, so the result is not null for an
  // unlisted group. A new group must therefore be added to KeyGroups as well, or it silently
  // shares that key.
  return config::kKeySettings;
}

const KeyGroupInfo* FindKeyGroup(std::string_view name) {
  for (const KeyGroupInfo& info : KeyGroups()) {
    // The comparison is exact, including upper and lower case.
    if (name == info.name) return &info;
  }
  return nullptr;
}

}  // namespace tilebox

namespace tilebox {

KeyedFileState ReadKeyedFile(const char* path, std::string& text, const char* key, int keyLength) {
  if (path == nullptr) return KeyedFileState::kMissing;
  std::vector<std::uint8_t> bytes;
  // Only kRead goes on past the switch. The size limit is handed to the reader, and a file beyond
  // it is reported as damaged, like one whose checksum fails.
  switch (platform::ReadFile(path, bytes, kKeyedFileMaxBytes)) {
    case platform::ReadOutcome::kRead:
      break;
    case platform::ReadOutcome::kMissing:
      return KeyedFileState::kMissing;
    case platform::ReadOutcome::kUnreadable:
      return KeyedFileState::kUnreadable;
    case platform::ReadOutcome::kTooLarge:
      return KeyedFileState::kDamaged;
  }
  return UnsealBytes(bytes.data(), bytes.size(), text, key, keyLength) ? KeyedFileState::kRead
                                                                       : KeyedFileState::kDamaged;
}

}  // namespace tilebox

bool LoadKeyedFile(const char* path, std::string& text, const char* key, int keyLength) {
  return tilebox::ReadKeyedFile(path, text, key, keyLength) == tilebox::KeyedFileState::kRead;
}

bool SaveKeyedFile(const char* path, const std::string& text, const char* key, int keyLength) {
  if (path == nullptr) return false;
  const std::vector<std::uint8_t> image = tilebox::SealText(text, key, keyLength);
  // Empty can only mean that the text was too long: even an empty text gives an image of 12 bytes.
  // Returning here leaves the existing file alone.
  if (image.empty()) return false;
  return platform::WriteFileAtomic(path, image.data(), image.size());
}
