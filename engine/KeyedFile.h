// The keyed container: DES-CBC under the build's bit shuffle, a count byte in the last block, CRC-32 trailer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads a keyed file. True when the file was read and its checksum matched; only then is `text`
// assigned the plain payload. Files larger than tilebox::kKeyedFileMaxBytes are refused unread.
bool LoadKeyedFile(const char* path, std::string& text, const char* key, int keyLength);

// Writes `text` as a keyed file through a temporary file and a rename. False when the file could not
// be written whole; the previous file then stays as it was.
bool SaveKeyedFile(const char* path, const std::string& text, const char* key, int keyLength);

// Enciphers `length` bytes with the padding of the container (mode 0 is the only cipher). Returns the
// cipher length C = length - length % 8 + 8; when outCapacity < C nothing is written.
int DesEncryptBuffer(int mode, const void* in, int length, void* out, int outCapacity, const char* key,
                     int keyLength);

// Deciphers the first n = length rounded down to a multiple of 8 bytes. Returns n - 8 + the last plain
// byte read as signed; 0 (nothing deciphered) when length < 8; n (nothing deciphered) when
// outCapacity < n. The caller checks that the result lies in 0..n before using it.
int DesDecryptBuffer(int mode, const void* in, int length, void* out, int outCapacity, const char* key,
                     int keyLength);

// CRC-32, most significant bit first, initial value and final XOR 0xFFFFFFFF (0x04C11DB7 gives the
// checksum of the container).
unsigned Crc32(const void* data, int length, unsigned polynomial);

namespace tilebox {

// What reading a keyed file found.
enum class KeyedFileState {
  kRead,        // read whole, checksum matched
  kMissing,     // no file there
  kUnreadable,  // a file is there that cannot be read (no permission, not a plain file, a read error)
  kDamaged,     // read, but too large, of an impossible length or failing its checksum
};
// LoadKeyedFile telling what it found; `text` is assigned only for kRead.
KeyedFileState ReadKeyedFile(const char* path, std::string& text, const char* key, int keyLength);

// Largest keyed file the loader reads.
inline constexpr std::size_t kKeyedFileMaxBytes = std::size_t(16) << 20;
inline constexpr unsigned kCrcPolynomial = 0x04C11DB7u;

// The build's bit shuffle of one byte (its own inverse).
std::uint8_t ShuffleBits(std::uint8_t byte);

// The whole container image of `text`: cipher text then the checksum. Draws seven random bytes when
// the length of the text is a multiple of 8. Empty when the image would be larger than the loader reads.
std::vector<std::uint8_t> SealText(std::string_view text, const char* key, int keyLength);
// Opens a container image; true and `text` assigned when it is well formed and its checksum matches.
bool UnsealBytes(const std::uint8_t* data, std::size_t size, std::string& text, const char* key,
                 int keyLength);

// The five key groups of the build.
enum class KeyGroup { kSettings, kCollapseRules, kGrush, kHelp, kPicture };

struct KeyGroupInfo {
  KeyGroup group;
  const char* name;  // "settings", "collapse-rules", "grush", "help", "picture"
  const char* key;   // 8 bytes
};

const std::vector<KeyGroupInfo>& KeyGroups();
// The key of a group (8 bytes, zero-terminated).
const char* KeyOf(KeyGroup group);
// The group of that name, or null.
const KeyGroupInfo* FindKeyGroup(std::string_view name);

}  // namespace tilebox
