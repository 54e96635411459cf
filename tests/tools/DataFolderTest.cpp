// The generated data folder against the inventory: every file there, loaded by the game's readers, in shape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "engine/Clip.h"
#include "engine/KeyedFile.h"
#include "platform/Files.h"
#include "tools/generator/Build.h"
#include "tools/generator/Canvas.h"
#include "tools/generator/ColourVision.h"
#include "tools/generator/SealedSources.h"

namespace fs = std::filesystem;

namespace tilebox::generator {
namespace {

std::string Piece(int skin, int colour) { return "clp/tumbletile/" + std::to_string(skin) + std::to_string(colour) + ".clp"; }

// The inventory's clip files of the shell, the dialogs and the fonts, as the program spells them.
std::vector<std::string> InterfaceClips() {
  std::vector<std::string> paths = {
      "clp/i1.clp", "clp/lc.clp", "clp/alph.clp", "clp/alph2.clp", "clp/alph3.clp", "clp/alph4.clp",
      "clp/jp9.clp", "clp/jp8.clp", "clp/grush/bgnet.clp", "clp/facetrun/bg.clp", "clp/clp0.clp",
      "clp/clp1.clp", "clp/hlp5.clp", "clp/hlp6.clp", "clp/hlp4.clp", "clp/bck.clp", "clp/bd.clp",
      "clp/ba.clp", "clp/bc.clp"};
  for (int i = 0; i <= 5; ++i) paths.push_back("clp/bt" + std::to_string(i) + ".clp");
  for (int i = 7; i <= 12; ++i) paths.push_back("clp/but" + std::to_string(i) + ".clp");
  for (int i = 0; i <= 3; ++i) paths.push_back("clp/hlp" + std::to_string(i) + ".clp");
  return paths;
}

// The inventory's clip files of the game pictures.
std::vector<std::string> GameClips() {
  std::vector<std::string> paths = {"clp/facetrun/gst.clp", "clp/FacetRun/gst.clp", "clp/tumbletile/p1.clp",
                                    "clp/GRush/cursor.clp"};
  for (int s = 0; s <= 5; ++s)
    for (int c = 1; c <= 6; ++c) paths.push_back(Piece(s, c));
  for (int i = 0; i <= 7; ++i) paths.push_back("clp/tumbletile/b" + std::to_string(i) + ".clp");
  for (int i = 0; i <= 4; ++i) paths.push_back("clp/tumbletile/cb" + std::to_string(i) + ".clp");
  for (int c = 0; c <= 5; ++c)
    for (int s = 0; s <= 5; ++s)
      for (const char* d : {"gbh", "gbv"})
        paths.push_back("clp/FacetRun/" + std::string(d) + std::to_string(c) + "_" + std::to_string(s) + ".clp");
  for (int i = 7; i <= 10; ++i) paths.push_back("clp/GRush/bg" + std::to_string(i) + ".clp");
  return paths;
}

std::vector<std::string> SoundAndMusicFiles() {
  std::vector<std::string> paths = {"wav/i0.wav", "wav/i1.wav", "wav/i2.wav"};
  for (int i = 1; i <= 9; ++i) paths.push_back("wav/tumbletile/g" + std::to_string(i) + ".wav");
  for (int i = 0; i <= 3; ++i) paths.push_back("wav/FacetRun/g" + std::to_string(i) + ".wav");
  for (int i = 0; i <= 3; ++i) paths.push_back("wav/GRush/g" + std::to_string(i) + ".wav");
  for (int i = 0; i <= 6; ++i) paths.push_back("music/slow" + std::to_string(i) + ".mid");
  for (int i = 0; i <= 7; ++i) paths.push_back("music/fast" + std::to_string(i) + ".mid");
  return paths;
}

std::map<std::string, std::vector<std::uint8_t>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), folder).generic_string()] =
        std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return files;
}

fs::path FreshFolder(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

// The generated folder, made once for the whole suite; each test works inside it, as the game does.
class DataFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = FreshFolder("tilebox-data-folder");
    BuildDataFolder(folder_.string(), DefaultSourceFolder());
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }
  void SetUp() override {
    saved_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override { fs::current_path(saved_); }

  // A clip loaded as the program loads it: by its program path from the working folder.
  std::unique_ptr<OClip> Load(const std::string& path) {
    auto clip = std::make_unique<OClip>();
    EXPECT_TRUE(clip->Load(path.c_str())) << path;
    return clip;
  }
  // The looks of a clip: its sequences, or the clip itself when its frames are its own.
  static std::vector<const OClip*> Looks(const OClip& clip) {
    if (clip.sequences.empty()) return {&clip};
    return {clip.sequences.begin(), clip.sequences.end()};
  }
  static const OBitmap& First(const OClip* look) { return *look->frames.at(0); }

  static fs::path folder_;
  fs::path saved_;
};
fs::path DataFolder::folder_;

TEST_F(DataFolder, EveryInventoryFileIsThereAndLoads) {
  for (const std::string& path : InterfaceClips()) {
    auto clip = Load(path);
    EXPECT_GT(clip->frameCount + clip->sequenceCount, 0) << path;
  }
  for (const std::string& path : SoundAndMusicFiles()) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    const bool wav = path.ends_with(".wav");
    ASSERT_GE(bytes.size(), 44u) << path;
    EXPECT_EQ(std::memcmp(bytes.data(), wav ? "RIFF" : "MThd", 4), 0) << path;
    if (wav) {
      EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0) << path;
    }
  }
  std::string text;
  ASSERT_TRUE(LoadKeyedFile("help/help0.dat", text, KeyOf(KeyGroup::kHelp), 8));
  std::vector<std::string> made;
  for (const auto& [path, bytes] : Snapshot(".")) made.push_back(path);
  EXPECT_EQ(CheckMarkup(text, &made), "");
  EXPECT_NE(text.find("Pick"), std::string::npos);
}

TEST_F(DataFolder, OpaquePicturesHaveTheirSizeAndNoTransparency) {
  const struct {
    const char* path;
    int width, height;
  } pictures[] = {{"clp/jp8.clp", 800, 600}, {"clp/grush/bgnet.clp", 800, 600}, {"clp/facetrun/bg.clp", 800, 600},
                  {"clp/jp9.clp", 200, 600}, {"clp/bck.clp", 780, 592},        {"clp/i1.clp", 400, 400}};
  for (const auto& p : pictures) {
    auto clip = Load(p.path);
    ASSERT_EQ(clip->frameCount, 1) << p.path;
    const OBitmap& frame = *clip->frames[0];
    EXPECT_EQ(frame.Width(), p.width) << p.path;
    EXPECT_EQ(frame.Height(), p.height) << p.path;
    EXPECT_EQ(frame.keyColor, -1) << p.path;
    EXPECT_EQ(frame.data->mask, nullptr) << p.path;
  }
  // The intro is keyed on one dark green afterwards: no pixel of it may have that colour.
  auto intro = Load("clp/i1.clp");
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_NE(intro->frames[0]->GetPixel(x, y), 0x004129) << x << "," << y;
  // Cover tiles: several opaque variants of one size; the track strip: no pure white.
  auto tiles = Load("clp/lc.clp");
  ASSERT_GE(tiles->frameCount, 2);
  for (const OBitmap* f : tiles->frames) {
    EXPECT_EQ(f->Width(), tiles->frames[0]->Width());
    EXPECT_EQ(f->Height(), tiles->frames[0]->Height());
    EXPECT_EQ(f->keyColor, -1);
  }
  auto track = Load("clp/bt5.clp");
  ASSERT_EQ(track->frameCount, 1);
  for (int y = 0; y < track->frames[0]->Height(); ++y)
    for (int x = 0; x < track->frames[0]->Width(); ++x) ASSERT_NE(track->frames[0]->GetPixel(x, y), 0xFFFFFF);
}

TEST_F(DataFolder, ButtonsHaveTheirLooksAndFitTheLayout) {
  std::vector<std::string> buttons = {"clp/bt0.clp", "clp/bt2.clp", "clp/bt3.clp", "clp/bt4.clp",
                                      "clp/hlp4.clp", "clp/bd.clp",  "clp/ba.clp",  "clp/bc.clp"};
  for (int i = 7; i <= 12; ++i) buttons.push_back("clp/but" + std::to_string(i) + ".clp");
  for (const std::string& path : buttons) EXPECT_EQ(Load(path)->sequenceCount, 3) << path;
  const int checkLooks = Load("clp/bt1.clp")->sequenceCount;
  EXPECT_TRUE(checkLooks == 2 || checkLooks == 6);

  // Six title-bar buttons with 5-pixel gaps between x 600 and 790, none above 28 x 28.
  int total = 0;
  for (int i = 7; i <= 12; ++i) {
    auto b = Load("clp/but" + std::to_string(i) + ".clp");
    EXPECT_LE(b->width, 28);
    EXPECT_LE(b->height, 28);
    total += b->width + 5;
  }
  EXPECT_LE(total - 5, 190);
  // Scroll buttons centred on the track; the tabs one size, the more-games button a tab wide.
  const int trackWidth = Load("clp/bt5.clp")->width;
  for (const char* path : {"clp/bt2.clp", "clp/bt3.clp", "clp/bt4.clp"}) EXPECT_LE(Load(path)->width, trackWidth);
  auto tab0 = Load("clp/hlp0.clp");
  for (int i = 1; i <= 3; ++i) {
    auto tab = Load("clp/hlp" + std::to_string(i) + ".clp");
    EXPECT_EQ(tab->width, tab0->width);
    EXPECT_EQ(tab->height, tab0->height);
    EXPECT_TRUE(tab->sequenceCount == 2 || tab->sequenceCount == 6);
  }
  EXPECT_EQ(Load("clp/hlp4.clp")->width, tab0->width);
  // More-games buttons: the page button and the download button side by side within 173, <= 15 tall.
  for (const char* path : {"clp/bd.clp", "clp/ba.clp"}) {
    auto b = Load(path);
    EXPECT_LE(b->width, 173);
    EXPECT_LE(b->height, 15);
  }
  auto back = Load("clp/bc.clp");
  EXPECT_LE(back->width, 50);
  EXPECT_LE(back->height, 16);
  // The lower cards hold their buttons (at y 564, Back at 563) with their frames below them, inside
  // the picture: below the buttons there is room for the card's rim and the picture's margin; Back
  // ends inside the right card's rim (at x 772).
  const int lowest = 564 + std::max(Load("clp/bd.clp")->height, Load("clp/ba.clp")->height - 1);
  EXPECT_GE(Load("clp/bck.clp")->height - std::max(lowest, 563 + back->height), 10);
  EXPECT_LE(730 + back->width, 772 - 2);
  auto logo = Load("clp/clp0.clp");
  EXPECT_LT(logo->width, 495);
  EXPECT_LT(logo->height, 540);
  auto panel = Load("clp/clp1.clp");
  EXPECT_LE(panel->width, 140);
  EXPECT_LE(panel->height, 100);
}

// Pixel-tested controls answer only where their key colour is not: every look keyed, corners clear.
void ExpectKeyed(const std::vector<const OClip*>& looks, const std::string& path) {
  for (const OClip* look : looks) {
    ASSERT_GE(look->frameCount, 1) << path;
    const OBitmap& f = *look->frames[0];
    EXPECT_EQ(f.data->mask, nullptr) << path << ": a mask hides the key from the pixel test";
    ASSERT_GE(f.keyColor, 0) << path;
    EXPECT_EQ(f.GetPixel(0, 0), f.keyColor) << path;
    EXPECT_EQ(f.GetPixel(f.Width() - 1, f.Height() - 1), f.keyColor) << path;
    EXPECT_NE(f.GetPixel(f.Width() / 2, f.Height() / 2), f.keyColor) << path;
  }
}

TEST_F(DataFolder, PixelTestedControlsCarryAKeyColour) {
  for (int i = 7; i <= 12; ++i) {
    const std::string path = "clp/but" + std::to_string(i) + ".clp";
    auto clip = Load(path);
    ExpectKeyed(Looks(*clip), path);
  }
  for (int i = 0; i <= 3; ++i) {
    const std::string path = "clp/hlp" + std::to_string(i) + ".clp";
    auto clip = Load(path);
    ExpectKeyed(Looks(*clip), path);
  }
}

// The box of a glyph's ink, the pixels of a mask below `threshold` (0 opaque): left, top, right,
// bottom, inclusive.
struct InkBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
  int Width() const { return right - left + 1; }
};

InkBox InkOf(const OBitmap& glyph, int threshold = 64) {
  InkBox box;
  if (glyph.data->mask == nullptr) return box;
  for (int y = 0; y < glyph.Height(); ++y) {
    for (int x = 0; x < glyph.Width(); ++x) {
      if (*glyph.MaskAt(x, y) >= threshold) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// A label advances its pen by two thirds of a cell for every character and may raise a letter by up
// to a fifth of the cell's height less one pixel: the glyphs must fill that advance (no gap inside
// a word) and stand tall beside the raise (a straight baseline). The second font's lines of the demo
// caption stand 25 pixels apart, so its letters with the raise fit in that.
TEST_F(DataFolder, FontsHold39GlyphsOfOneCell) {
  const struct {
    const char* path;
    int maxWidth, maxHeight;
    int linePitch;  // the closest lines a caption of this font stands at; 0: its cell height
  } fonts[] = {{"clp/alph.clp", 45, 55, 0}, {"clp/alph2.clp", 25, 32, 25}, {"clp/alph3.clp", 48, 70, 0},
               {"clp/alph4.clp", 27, 37, 0}};
  const std::string glyphs = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-!?";
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.path);
    auto clip = Load(font.path);
    ASSERT_EQ(clip->sequenceCount, 39);
    const OBitmap& cell = First(clip->sequences[0]);
    EXPECT_LE(cell.Width(), font.maxWidth);
    EXPECT_LE(cell.Height(), font.maxHeight);
    const int advance = cell.Width() - cell.Width() / 3;
    const int raise = std::max(0, int(0.2 * cell.Height()) - 1);
    const InkBox capital = InkOf(First(clip->sequences[10 + ('H' - 'A')]));
    ASSERT_FALSE(capital.Empty());
    EXPECT_LE(raise, 0.26 * (capital.bottom - capital.top + 1)) << "a raised letter stands out of the line";
    int inkTop = cell.Height(), inkBottom = 0;
    for (std::size_t i = 0; i < clip->sequences.size(); ++i) {
      const OClip* glyph = clip->sequences[i];
      const char ch = glyphs[i];
      ASSERT_EQ(glyph->frameCount, 1);
      EXPECT_EQ(First(glyph).Width(), cell.Width());
      EXPECT_EQ(First(glyph).Height(), cell.Height());
      // Something is drawn: the glyph's mask has opaque pixels.
      ASSERT_NE(First(glyph).data->mask, nullptr);
      const InkBox ink = InkOf(First(glyph));
      ASSERT_FALSE(ink.Empty()) << ch;
      // The letter itself, without its soft shadow; the tail of the "Q" is the one descender.
      const InkBox solid = InkOf(First(glyph), 8);
      inkTop = std::min(inkTop, solid.top);
      if (ch != 'Q') inkBottom = std::max(inkBottom, solid.bottom);
      if (ch != '!') {
        EXPECT_GE(ink.Width(), 0.55 * advance) << "'" << ch << "' leaves a gap";
      }
      EXPECT_LE(ink.Width(), advance + cell.Width() / 4) << "'" << ch << "' runs into its neighbour";
    }
    const int pitch = font.linePitch > 0 ? font.linePitch : cell.Height();
    EXPECT_LT(inkBottom, pitch + inkTop - raise) << "a raised letter of the next line touches this one";
  }
}

// The picker, the menu, the options and every dialog letter their words over the cover tiles:
// the tiles stay dark and calm, their brightest parts (gloss, studs, emblems) far darker than the
// letters of the second font, the palest text over them.
TEST_F(DataFolder, CoverTilesStayDarkUnderTheirWords) {
  auto tiles = Load("clp/lc.clp");
  auto font = Load("clp/alph2.clp");
  ASSERT_GT(tiles->frameCount, 0);
  // The letters' lightness: their fill, the lighter half of the opaque pixels of "E" (the rest
  // is the dark outline).
  const OBitmap& glyph = First(font->sequences[10 + ('E' - 'A')]);
  std::vector<double> ink;
  for (int y = 0; y < glyph.Height(); ++y)
    for (int x = 0; x < glyph.Width(); ++x)
      if (*glyph.MaskAt(x, y) == 0) ink.push_back(ToLab(std::uint32_t(glyph.GetPixel(x, y))).l);
  ASSERT_FALSE(ink.empty());
  std::sort(ink.begin(), ink.end());
  const double letters = ink[ink.size() * 3 / 4];
  for (int f = 0; f < tiles->frameCount; ++f) {
    SCOPED_TRACE("tile " + std::to_string(f));
    const OBitmap& tile = *tiles->frames[std::size_t(f)];
    std::vector<double> lightness;
    for (int y = 0; y < tile.Height(); ++y)
      for (int x = 0; x < tile.Width(); ++x) lightness.push_back(ToLab(std::uint32_t(tile.GetPixel(x, y))).l);
    std::sort(lightness.begin(), lightness.end());
    const double bright = lightness[lightness.size() * 98 / 100];
    const double median = lightness[lightness.size() / 2];
    EXPECT_GT(letters - bright, 40.0) << "letters " << letters << ", the tile's brightest " << bright;
    EXPECT_LT(bright - median, 25.0) << "a busy tile: brightest " << bright << ", median " << median;
  }
}

TEST_F(DataFolder, GamePicturesHaveTheirStructure) {
  for (const std::string& path : GameClips()) EXPECT_TRUE(platform::FileExists(platform::ResolvePath(path))) << path;
  // Pieces and bonuses: two frames of one square size, over black and over white.
  std::vector<std::string> pairs;
  for (int s = 0; s <= 5; ++s)
    for (int c = 1; c <= 6; ++c) pairs.push_back(Piece(s, c));
  for (int i = 0; i <= 7; ++i) pairs.push_back("clp/tumbletile/b" + std::to_string(i) + ".clp");
  for (int i = 0; i <= 4; ++i) pairs.push_back("clp/tumbletile/cb" + std::to_string(i) + ".clp");
  int side = -1;
  for (const std::string& path : pairs) {
    auto clip = Load(path);
    ASSERT_EQ(clip->frameCount, 2) << path;
    const OBitmap& black = *clip->frames[0];
    const OBitmap& white = *clip->frames[1];
    EXPECT_EQ(black.Width(), black.Height()) << path;
    if (side < 0) side = black.Width();
    EXPECT_EQ(black.Width(), side) << path;
    ASSERT_EQ(white.Width(), black.Width()) << path;
    ASSERT_EQ(white.Height(), black.Height()) << path;
    for (int y = 0; y < black.Height(); y += 3) {
      for (int x = 0; x < black.Width(); x += 3) {
        const int b = black.GetPixel(x, y), w = white.GetPixel(x, y);
        for (int shift : {0, 8, 16}) ASSERT_GE((w >> shift) & 0xFF, (b >> shift) & 0xFF) << path << " " << x << "," << y;
      }
    }
  }
  // Launchers: keyed, one thickness each way, as long as the cube pitch.
  std::set<int> heights, widths, pitches;
  for (int c = 0; c <= 5; ++c) {
    for (int s = 0; s <= 5; ++s) {
      const std::string suffix = std::to_string(c) + "_" + std::to_string(s) + ".clp";
      auto h = Load("clp/FacetRun/gbh" + suffix);
      auto v = Load("clp/FacetRun/gbv" + suffix);
      ExpectKeyed(Looks(*h), "gbh" + suffix);
      ExpectKeyed(Looks(*v), "gbv" + suffix);
      heights.insert(h->height);
      widths.insert(v->width);
      pitches.insert(h->width);
      pitches.insert(v->height);
    }
  }
  EXPECT_EQ(heights.size(), 1u);
  EXPECT_EQ(widths.size(), 1u);
  EXPECT_EQ(pitches.size(), 1u);
  // Quarters: one sequence count of at least 6; sparks: 8 colours.
  const int quarters = Load("clp/GRush/bg7.clp")->sequenceCount;
  EXPECT_GE(quarters, 6);
  for (int i = 8; i <= 10; ++i) EXPECT_EQ(Load("clp/GRush/bg" + std::to_string(i) + ".clp")->sequenceCount, quarters);
  EXPECT_GE(Load("clp/facetrun/gst.clp")->sequenceCount, 8);
  EXPECT_EQ(Load("clp/tumbletile/p1.clp")->frameCount + Load("clp/tumbletile/p1.clp")->sequenceCount, 1);
  EXPECT_EQ(Load("clp/GRush/cursor.clp")->frameCount + Load("clp/GRush/cursor.clp")->sequenceCount, 1);
}

// The window's icons: a large one sharp in a task bar and a small one, round-cornered on transparency.
TEST_F(DataFolder, TheWindowIconsAreLargeAndSmallWithTransparentCorners) {
  auto clip = Load("clp/icon.clp");
  ASSERT_EQ(clip->frames.size(), 2u);
  const int sizes[2] = {128, 32};
  for (int i = 0; i < 2; ++i) {
    const OBitmap& icon = *clip->frames[static_cast<std::size_t>(i)];
    const int n = sizes[i];
    ASSERT_EQ(icon.Width(), n);
    ASSERT_EQ(icon.Height(), n);
    ASSERT_NE(icon.data->mask, nullptr);
    EXPECT_EQ(*icon.MaskAt(0, 0), 255) << n;
    EXPECT_EQ(*icon.MaskAt(n - 1, n - 1), 255) << n;
    EXPECT_EQ(*icon.MaskAt(n / 2, n / 2), 0) << n;
    EXPECT_EQ(*icon.MaskAt(n / 2, 1), 0) << n;  // the rim reaches the edge
  }
}

TEST_F(DataFolder, RebuildGivesTheSameBytesAndKeepsThePlayersFiles) {
  const auto before = Snapshot(folder_);
  {
    std::ofstream("tilebox.cfg") << "the player's settings";
    fs::create_directories("save");
    std::ofstream("save/tumbletile_0.sav") << "a game in progress";
  }
  BuildDataFolder(folder_.string(), DefaultSourceFolder());
  auto after = Snapshot(folder_);
  EXPECT_EQ(after.count("tilebox.cfg"), 1u);
  EXPECT_EQ(after.count("save/tumbletile_0.sav"), 1u);
  after.erase("tilebox.cfg");
  after.erase("save/tumbletile_0.sav");
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [path, bytes] : before) EXPECT_TRUE(after[path] == bytes) << path << " changed";
  fs::remove("tilebox.cfg");
  fs::remove_all("save");
}

// A broken or missing source, or a missing font, fails the build with the file's name and writes nothing.
TEST(DataFolderBuild, BrokenInputNamesTheFileAndWritesNothing) {
  const fs::path sources = FreshFolder("tilebox-broken-sources");
  for (const SealedSource& source : SealedSources()) {
    fs::create_directories((sources / source.source).parent_path());
    fs::copy_file(fs::path(DefaultSourceFolder()) / source.source, sources / source.source);
  }
  enum class Break { Text, Remove, Fonts };
  const struct {
    Break how;
    const char* file;
    const char* text;
    const char* named;
  } cases[] = {
      {Break::Text, "help/help1.txt", "Rules<br><blink>here</blink>", "help/help1.txt"},
      {Break::Text, "help/help2.txt", "<b not closed", "help/help2.txt"},
      {Break::Text, "help/help3.txt", "<add_jpeg_shot_pictures/missing.jpg><pic_up_shot>", "help/help3.txt"},
      {Break::Text, "cfg/Grush.txt", "Game0 = {\n  Novice = 2\n", "cfg/Grush.txt"},
      {Break::Text, "cfg/tumbletile.txt", "kvmin = 2\n= 5\nkvmax = 9\n", "cfg/tumbletile.txt"},
      // Every source is read by the program: none may be left out.
      {Break::Remove, "help/help0.txt", nullptr, "help/help0.txt"},
      {Break::Remove, "help/help1.txt", nullptr, "help/help1.txt"},
      {Break::Remove, "help/help2.txt", nullptr, "help/help2.txt"},
      {Break::Remove, "help/help3.txt", nullptr, "help/help3.txt"},
      {Break::Remove, "cfg/tumbletile.txt", nullptr, "cfg/tumbletile.txt"},
      {Break::Remove, "cfg/Grush.txt", nullptr, "cfg/Grush.txt"},
      {Break::Fonts, nullptr, nullptr, "LiberationSans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const fs::path out = FreshFolder("tilebox-broken-out");
    const std::string savedFonts = FontFolder();
    if (c.how == Break::Text) {
      std::ofstream(sources / c.file) << c.text;
    } else if (c.how == Break::Remove) {
      fs::remove(sources / c.file);
    } else {
      SetFontFolder("/nonexistent/fonts");
    }
    try {
      BuildDataFolder(out.string(), sources.string());
      ADD_FAILURE() << "the build succeeded";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    SetFontFolder(savedFonts);
    if (c.file != nullptr) fs::copy_file(fs::path(DefaultSourceFolder()) / c.file, sources / c.file,
                                         fs::copy_options::overwrite_existing);
    EXPECT_FALSE(fs::exists(out) && !fs::is_empty(out));
    fs::remove_all(out);
  }
  fs::remove_all(sources);
}

}  // namespace
}  // namespace tilebox::generator
