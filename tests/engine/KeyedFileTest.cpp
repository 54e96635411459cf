// The keyed container: DES answers, the bit shuffle, CRC-32, padding, sizes, damaged files, keys, saves.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "engine/KeyedFile.h"
#include "engine/Random.h"
#include "support/ScratchFolder.h"
#include "tilebox/BuildConfig.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tilebox::test::ScratchFolder;

const char* const kKey = tilebox::config::kKeySettings;

Bytes FromHex(const char* hex) {
  Bytes out;
  for (std::size_t i = 0; hex[i] != 0 && hex[i + 1] != 0; i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return out;
}


// Plain DES of one block, through the container's cipher: E = T o DES o T, so DES = T o E o T.
Bytes RawDes(bool encipher, const Bytes& key, const Bytes& block) {
  std::uint8_t in[8], out[16] = {};
  char k[9] = {};
  std::memcpy(k, key.data(), 8);
  for (int i = 0; i < 8; ++i) in[i] = tilebox::ShuffleBits(block[static_cast<std::size_t>(i)]);
  if (encipher) DesEncryptBuffer(0, in, 8, out, 16, k, 8);
  else DesDecryptBuffer(0, in, 8, out, 8, k, 8);
  Bytes result(8);
  for (int i = 0; i < 8; ++i) result[static_cast<std::size_t>(i)] = tilebox::ShuffleBits(out[i]);
  return result;
}

TEST(DesTest, KnownAnswersBothWays) {
  const struct {
    const char *key, *plain, *cipher;
  } cases[] = {
      {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
      {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
      {"9474B8E8C73BCA7D", "9474B8E8C73BCA7D", "8DA744E0C94E5E17"},
      {"8DA744E0C94E5E17", "0CDB25E3BA3C6D79", "8DA744E0C94E5E17"},  // enciphering gives back the key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(RawDes(true, FromHex(c.key), FromHex(c.plain)), FromHex(c.cipher));
    EXPECT_EQ(RawDes(false, FromHex(c.key), FromHex(c.cipher)), FromHex(c.plain));
  }
}

TEST(DesTest, ShuffleIsTheBuildsInvolutionAndNotIdentity) {
  bool identity = true;
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    EXPECT_EQ(tilebox::ShuffleBits(tilebox::ShuffleBits(b)), b);
    identity = identity && tilebox::ShuffleBits(b) == b;
  }
  EXPECT_FALSE(identity);
  for (int bit = 0; bit < 8; ++bit) {  // digit i names the source bit of output bit i
    const int source = tilebox::config::kBitShuffle[bit] - '0';
    EXPECT_EQ(tilebox::ShuffleBits(static_cast<std::uint8_t>(1u << source)), 1u << bit);
  }
}

TEST(DesTest, KeyIsExactlyEightBytesAndParityBitsAreIgnored) {
  const std::string text = "key handling";
  const Bytes image = tilebox::SealText(text, "MbQrTzLe", 8);
  std::string out;
  EXPECT_TRUE(tilebox::UnsealBytes(image.data(), image.size(), out, "MbQrTzLeXYZ", 11));  // length ignored
  std::string parity = "MbQrTzLe";
  for (char& c : parity) c = static_cast<char>(c ^ 1);  // the low bit of each byte is not used
  EXPECT_TRUE(tilebox::UnsealBytes(image.data(), image.size(), out, parity.c_str(), 3));
  EXPECT_EQ(out, text);
  // A shorter key text is completed with zero bytes.
  const char padded[8] = {'a', 'b', 'c', 0, 0, 0, 0, 0};
  const Bytes shortKey = tilebox::SealText(text, "abc", 3);
  EXPECT_TRUE(tilebox::UnsealBytes(shortKey.data(), shortKey.size(), out, padded, 8));
}

TEST(Crc32Test, CheckValues) {
  EXPECT_EQ(Crc32("123456789", 9, tilebox::kCrcPolynomial), 0xFC891918u);
  EXPECT_EQ(Crc32("", 0, tilebox::kCrcPolynomial), 0u);
  EXPECT_EQ(Crc32(nullptr, 0, tilebox::kCrcPolynomial), 0u);
}

TEST(DesBufferTest, CapacityAndLengthRules) {
  const std::uint8_t plain[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  std::uint8_t out[32];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(DesEncryptBuffer(0, plain, 13, out, 15, kKey, 8), 16);  // too small: only the size
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(DesEncryptBuffer(0, plain, 13, out, 16, kKey, 8), 16);
  EXPECT_NE(out[0], 0xEE);

  std::uint8_t back[32];
  std::memset(back, 0xEE, sizeof back);
  EXPECT_EQ(DesDecryptBuffer(0, out, 7, back, 32, kKey, 8), 0);   // below one block
  EXPECT_EQ(DesDecryptBuffer(0, out, 16, back, 15, kKey, 8), 16);  // output too small
  EXPECT_EQ(DesDecryptBuffer(0, out, 16, back, 0, kKey, 8), 16);
  EXPECT_EQ(back[0], 0xEE);
  EXPECT_EQ(DesDecryptBuffer(0, out, 19, back, 29, kKey, 8), 13);  // length rounded down to blocks
  EXPECT_EQ(0, std::memcmp(back, plain, 13));
  // The filler of the last block is the previous cipher block; the count is in byte 7.
  EXPECT_EQ(back[13], out[5]);
  EXPECT_EQ(back[14], out[6]);
  EXPECT_EQ(back[15], 5);
  // Without a previous block the filler is zero.
  EXPECT_EQ(DesEncryptBuffer(0, plain, 3, out, 8, kKey, 8), 8);
  EXPECT_EQ(DesDecryptBuffer(0, out, 8, back, 8, kKey, 8), 3);
  EXPECT_EQ(Bytes(back + 3, back + 8), (Bytes{0, 0, 0, 0, 3}));
}

TEST(KeyedImageTest, SizesByTextLength) {
  const struct {
    std::size_t length, fileSize;
  } cases[] = {{0, 12}, {1, 12}, {7, 12}, {8, 20}, {13, 20}, {15, 20}, {16, 28}, {1000, 1012}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'x');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 37);
    const Bytes image = tilebox::SealText(text, kKey, 8);
    ASSERT_EQ(image.size(), c.fileSize);
    std::string back = "old";
    ASSERT_TRUE(tilebox::UnsealBytes(image.data(), image.size(), back, kKey, 8));
    EXPECT_EQ(back, text);
    const unsigned crc = Crc32(text.data(), static_cast<int>(text.size()), tilebox::kCrcPolynomial);
    const std::size_t at = image.size() - 4;  // checksum, least significant byte first
    EXPECT_EQ(image[at] | image[at + 1] << 8 | image[at + 2] << 16 | unsigned(image[at + 3]) << 24, crc);
  }
}

TEST(KeyedImageTest, ShortFiles) {
  std::string text = "untouched";
  for (std::size_t size = 0; size < 12; ++size) {
    SCOPED_TRACE(size);
    Bytes zeros(size, 0);
    std::string out = text;
    // 0 to 3 bytes fail; 4 to 11 bytes hold no block and read as empty when the checksum is zero.
    EXPECT_EQ(tilebox::UnsealBytes(zeros.data(), size, out, kKey, 8), size >= 4);
    EXPECT_EQ(out, size >= 4 ? "" : text);
    if (size >= 4) {
      Bytes bad = zeros;
      bad[size - 1] = 1;
      out = text;
      EXPECT_FALSE(tilebox::UnsealBytes(bad.data(), size, out, kKey, 8));
      EXPECT_EQ(out, text);
    }
  }
}

TEST(KeyedImageTest, ChecksumComesFromTheLastFourBytes) {
  const std::string text = "thirteen byte";
  Bytes image = tilebox::SealText(text, kKey, 8);
  const Bytes crc(image.end() - 4, image.end());
  std::string out;
  Bytes longer = image;
  longer.push_back('x');
  EXPECT_FALSE(tilebox::UnsealBytes(longer.data(), longer.size(), out, kKey, 8));
  // Four appended bytes that are the checksum again: the cipher text still ends on the same block.
  longer = image;
  longer.insert(longer.end(), crc.begin(), crc.end());
  EXPECT_TRUE(tilebox::UnsealBytes(longer.data(), longer.size(), out, kKey, 8));
  EXPECT_EQ(out, text);
  image[3] ^= 0x10;  // damaged cipher text
  EXPECT_FALSE(tilebox::UnsealBytes(image.data(), image.size(), out, kKey, 8));
}

TEST(KeyedImageTest, WrongKeyFails) {
  const char* texts[] = {"", "a", "Music=1\n", "Game = {\n\tLevel=3\n}\n", "exactly16bytes!!"};
  for (const auto& group : tilebox::KeyGroups()) {
    for (const char* text : texts) {
      const Bytes image = tilebox::SealText(text, group.key, 8);
      std::string wrong = group.key;
      wrong[2] = static_cast<char>(wrong[2] ^ 0x40);  // a high bit, which the key schedule uses
      std::string out = "kept";
      EXPECT_FALSE(tilebox::UnsealBytes(image.data(), image.size(), out, wrong.c_str(), 8)) << group.name;
      EXPECT_EQ(out, "kept");
    }
  }
}

TEST(KeyedImageTest, BlockAlignedTextsTakeSevenRandomDraws) {
  tilebox::SeedRand(1234);
  const std::uint32_t start = tilebox::RandState();
  const Bytes first = tilebox::SealText("8 bytes!", kKey, 8);
  const std::uint32_t afterFirst = tilebox::RandState();
  const Bytes second = tilebox::SealText("8 bytes!", kKey, 8);
  EXPECT_NE(first, second);
  tilebox::SetRandState(start);
  for (int i = 0; i < 7; ++i) tilebox::Rand();
  EXPECT_EQ(afterFirst, tilebox::RandState());
  for (const Bytes& image : {first, second}) {
    std::string out;
    EXPECT_TRUE(tilebox::UnsealBytes(image.data(), image.size(), out, kKey, 8));
    EXPECT_EQ(out, "8 bytes!");
  }
  // A text that does not fill its last block draws nothing.
  const std::uint32_t before = tilebox::RandState();
  tilebox::SealText("seven b", kKey, 8);
  EXPECT_EQ(tilebox::RandState(), before);
}

TEST(KeyGroupTest, NamesMapToTheBuildsKeys) {
  const struct {
    const char* name;
    tilebox::KeyGroup group;
    const char* key;
  } cases[] = {
      {"settings", tilebox::KeyGroup::kSettings, tilebox::config::kKeySettings},
      {"collapse-rules", tilebox::KeyGroup::kCollapseRules, tilebox::config::kKeyCollapseRules},
      {"grush", tilebox::KeyGroup::kGrush, tilebox::config::kKeyGrush},
      {"help", tilebox::KeyGroup::kHelp, tilebox::config::kKeyHelp},
      {"picture", tilebox::KeyGroup::kPicture, tilebox::config::kKeyPicture},
  };
  for (const auto& c : cases) {
    const tilebox::KeyGroupInfo* info = tilebox::FindKeyGroup(c.name);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->group, c.group);
    EXPECT_STREQ(info->key, c.key);
    EXPECT_STREQ(tilebox::KeyOf(c.group), c.key);
  }
  EXPECT_EQ(tilebox::FindKeyGroup("Settings"), nullptr);
  EXPECT_EQ(tilebox::FindKeyGroup(""), nullptr);
}

// ---- Through files ---------------------------------------------------------------------------------

class KeyedFileTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
};

TEST_F(KeyedFileTest, SaveThenLoad) {
  ASSERT_TRUE(SaveKeyedFile("tilebox.cfg", "Music=1\n", kKey, 8));
  EXPECT_EQ(ScratchFolder::Read("tilebox.cfg").size(), 20u);  // 8 bytes: a block and the extra block
  std::string text;
  ASSERT_TRUE(LoadKeyedFile("tilebox.cfg", text, kKey, 8));
  EXPECT_EQ(text, "Music=1\n");
  // The file layer's path forms: a leading separator, backslashes, other letter case.
  std::filesystem::create_directory("save");
  ASSERT_TRUE(SaveKeyedFile("\\save\\GRush_0.sav", "x", kKey, 8));
  EXPECT_TRUE(LoadKeyedFile("SAVE/grush_0.SAV", text, kKey, 8));
  EXPECT_EQ(text, "x");
}

TEST_F(KeyedFileTest, MissingFileOrFolderFails) {
  std::string text = "kept";
  EXPECT_FALSE(LoadKeyedFile("missing.cfg", text, kKey, 8));
  EXPECT_FALSE(LoadKeyedFile(nullptr, text, kKey, 8));
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(SaveKeyedFile("nofolder/x.sav", "x", kKey, 8));
  EXPECT_FALSE(std::filesystem::exists("nofolder"));
}

TEST_F(KeyedFileTest, FailedWriteKeepsThePreviousFile) {
  ASSERT_TRUE(SaveKeyedFile("tilebox.cfg", "old", kKey, 8));
  const std::string before = ScratchFolder::Read("tilebox.cfg");
  // A file size limit stands in for a full disk: the write stops part way.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = SaveKeyedFile("tilebox.cfg", std::string(5000, 'n'), kKey, 8);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ScratchFolder::Read("tilebox.cfg"), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary file left behind
}

// The saves keep a file they could not read and replace a damaged one: the read tells them apart.
TEST_F(KeyedFileTest, TheReadTellsMissingUnreadableAndDamagedFilesApart) {
  ASSERT_TRUE(SaveKeyedFile("good.cfg", "Music=1\n", kKey, 8));
  ScratchFolder::Write("short.cfg", "abc");
  ScratchFolder::Write("foreign.cfg", std::string(20, 'x'));
  std::filesystem::create_directory("folder.cfg");
  std::ofstream("huge.cfg").close();
  std::filesystem::resize_file("huge.cfg", tilebox::kKeyedFileMaxBytes + 1);
  using tilebox::KeyedFileState;
  const struct {
    const char* path;
    KeyedFileState state;
  } cases[] = {
      {"good.cfg", KeyedFileState::kRead},        {"missing.cfg", KeyedFileState::kMissing},
      {"nofolder/x.cfg", KeyedFileState::kMissing}, {"folder.cfg", KeyedFileState::kUnreadable},
      {"short.cfg", KeyedFileState::kDamaged},    {"foreign.cfg", KeyedFileState::kDamaged},
      {"huge.cfg", KeyedFileState::kDamaged},
  };
  for (const auto& c : cases) {
    std::string text = "kept";
    EXPECT_EQ(tilebox::ReadKeyedFile(c.path, text, kKey, 8), c.state) << c.path;
    EXPECT_EQ(text, c.state == KeyedFileState::kRead ? "Music=1\n" : "kept") << c.path;
  }
}

TEST_F(KeyedFileTest, OversizedFilesAreRefused) {
  // A sparse file far beyond the limit: refused from its size, without reading it.
  std::ofstream("huge.cfg").close();
  std::filesystem::resize_file("huge.cfg", std::uintmax_t(1) << 34);
  std::string text = "kept";
  EXPECT_FALSE(LoadKeyedFile("huge.cfg", text, kKey, 8));
  std::filesystem::resize_file("huge.cfg", tilebox::kKeyedFileMaxBytes + 1);
  EXPECT_FALSE(LoadKeyedFile("huge.cfg", text, kKey, 8));
  EXPECT_EQ(text, "kept");
  // A text whose file would pass the limit is not written.
  EXPECT_FALSE(SaveKeyedFile("big.cfg", std::string(tilebox::kKeyedFileMaxBytes - 8, 'b'), kKey, 8));
  EXPECT_FALSE(std::filesystem::exists("big.cfg"));
}

}  // namespace
