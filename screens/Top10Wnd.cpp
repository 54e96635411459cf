// ATop10Wnd: rows and captions, placeholder rows, clearing a kind, and the scrambled publishing address.
#include "screens/Top10Wnd.h"

#include <algorithm>
#include <cstdio>

#include "engine/ClipString.h"
#include "engine/Window.h"
#include "screens/PickGameWnd.h"
#include "shell/GameWnd.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"
#include "tilebox/BuildConfig.h"

namespace {

// Shows the running game's best ten scores of one kind and level, read from the game's score table
// from the highest score down. Show adds zero-score filler lines first, because the base Show then
// calls CreateContents, which builds buttons, rows and captions from that table. Clicks come back
// through OnItem: clearing opens a confirmation child, and OnChildClosed empties the kind before
// the base rebuilds the items. Publishing turns the best record into a tab-separated payload,
// scrambles it into digits, appends these to the address and opens it.
const char* const kFamilyCaptions[3] = {"Facet Run", "Tumbletile", "Gyre Rush"};
const char* const kKindCaptions[12] = {"Unicolor", "quadcolor",      "smart mix", "advanced mix",
                                       "Remover",  "Collector",      "classic",   "Tumbletile adv",
                                       "Turn Play", "Strip rush",    "Shift Rush", "Time Rush"};
const char* const kLevelCaptions[3] = {"Novice", "expert", "master"};
const char* const kFamilyCodes[3] = {"pgm", "clp", "gyr"};
constexpr int kCaptionGap = 20;   // the least room between the kind and the difficulty above the rows
// From the right end of the difficulty to the frame's: a label's letters are spaced anew (at random)
// each time it is built, so a moved one may come out up to a few pixels longer than it was.
constexpr int kFrameMargin = 24;

// Without a shell screen this gives 255, which the range checks on 0 to 2 turn down: the caption
// stays blank and no payload or address is made.
int Family() { return shellScreen != nullptr ? shellScreen->gameIndex : 255; }

const char* Caption(const char* const* table, int count, int i) { return i >= 0 && i < count ? table[i] : ""; }

}  // namespace

ATop10Wnd::ATop10Wnd(OWindow* owner, int x, int y, int w, int h) : AFramedWnd(owner, x, y, w, h) {}

ATop10Wnd::~ATop10Wnd() = default;

AGameWnd* ATop10Wnd::Game() { return shellScreen != nullptr ? shellScreen->Game() : nullptr; }

std::string ATop10Wnd::Key() {
  const AGameWnd* game = Game();
  return game != nullptr ? game->KindKey() : std::string("0");
}

// Kind 7 at level 2 gives 702, so the numbers stay distinct as long as a level is below 100.
int ATop10Wnd::KeyNumber() {
  const AGameWnd* game = Game();
  return game != nullptr ? game->kind * 100 + game->level : 0;
}

bool ATop10Wnd::Init() {
  AFramedWnd::Init();
  for (int i = 0; i < 10; ++i) nameLabels[i] = scoreLabels[i] = nullptr;
  return true;
}

void ATop10Wnd::Tick(int elapsedMs) { AFramedWnd::Tick(elapsedMs); }

void ATop10Wnd::Show(OEngine** currentHolder) {
  if (AGameWnd* game = Game()) {
    // The fields stand in the order AGameOverWnd::OnOk uses for a real record: date, name, kind,
    // score. A score of 0 keeps these lines below any positive result.
    const std::string line = "00-00-00\tNOBODY\t" + std::to_string(KeyNumber()) + "\t0";
    for (int i = 0; i < 10; ++i) game->scoresTable.AddText(line);
  }
  for (int i = 0; i < 10; ++i) nameLabels[i] = scoreLabels[i] = nullptr;
  // CreateContents sets these two only when there is a positive score, so pointers from an earlier
  // showing must be dropped here.
  clearItem = publishItem = nullptr;
  AFramedWnd::Show(currentHolder);
}

// Filler records count towards the ten looked at but not as results: ten zeros still mean empty,
// and so does having no game. The walk starts at the highest score, so a positive one is met
// before the zeros.
bool ATop10Wnd::IsEmpty() const {
  const AGameWnd* game = Game();
  if (game == nullptr) return true;
  const std::string key = Key();
  int seen = 0;
  for (auto it = game->scoresTable.records.rbegin(); it != game->scoresTable.records.rend() && seen < 10; ++it) {
    if (it->second.kind != key) continue;
    ++seen;
    if (it->first > 0) return false;
  }
  return true;
}

void ATop10Wnd::CreateContents() {
  const int h = height;
  SetTitle(MakeItem(fontClip3, 300, 25, "Top 10", false, false));
  playItem = MakeItem(fontClip, 310, h - 45, "Play!", true, true);
  AddItem(playItem);
  // As okItem, Play is reached by a click and by Enter alike, and both end in OnOk.
  okItem = playItem;
  if (!IsEmpty()) {
    clearItem = MakeItem(fontClip, 560, h - 45, "Clear", true, true);
    publishItem = MakeItem(fontClip, 40, h - 45, "Publish", true, true);
    AddItem(clearItem);
    AddItem(publishItem);
    playItem->MoveTo(360, h - 45, -10, true, 0);
  }
  AddRows();
  const AGameWnd* game = Game();
  const int family = Family();
  const int mode = game != nullptr ? game->kind : 0;
  const int level = game != nullptr ? game->level : 0;
  const int kind = family >= 0 && family <= 2 ? APickGameWnd::KindOf(family, mode) : -1;
  AClipString* familyItem = MakeItem(fontClip4, 40, 90, Caption(kFamilyCaptions, 3, family), false, false);
  AClipString* kindItem = MakeItem(fontClip4, 320, 90, Caption(kKindCaptions, 12, kind), false, false);
  AClipString* levelItem = MakeItem(fontClip4, 605, 90, Caption(kLevelCaptions, 3, level), false, false);
  // A long kind ("Tumbletile adv") would run into the difficulty: the difficulty then moves right
  // up to the frame and the kind stands in the middle of the room between the other two, so that
  // the three read apart.
  if (kindItem->boxX + kindItem->boxWidth + kCaptionGap > levelItem->boxX) {
    // The max keeps the difficulty from ever moving left. In a width of 800, a label 120 wide goes
    // to 800 - 24 - 120 = 656.
    const int levelX = std::max(levelItem->boxX, width - kFrameMargin - levelItem->boxWidth);
    const int familyEnd = familyItem->boxX + familyItem->boxWidth;
    // With the family ending at 250, levelX at 650 and a kind 300 wide, the kind starts at 250 +
    // (400 - 300) / 2 = 300, which leaves 50 on either side.
    const int kindX = familyEnd + (levelX - familyEnd - kindItem->boxWidth) / 2;
    if (levelX != levelItem->boxX) levelItem->MoveTo(levelX, 90, -10, true, 0);
    kindItem->MoveTo(kindX, 90, -10, true, 0);
  }
  AddItem(familyItem);
  AddItem(kindItem);
  AddItem(levelItem);
}

void ATop10Wnd::AddRows() {
  const AGameWnd* game = Game();
  if (game == nullptr) return;
  const std::string key = Key();
  int row = 0;
  for (auto it = game->scoresTable.records.rbegin(); it != game->scoresTable.records.rend() && row < 10; ++it) {
    if (it->second.kind != key) continue;
    char score[16];
    std::snprintf(score, sizeof score, "%8d", it->first);
    // Row 0 stands at 135 and row 9 at 468; row counts matching records only, so skipped kinds
    // leave no gaps.
    const int y = 135 + 37 * row;
    nameLabels[row] = MakeItem(fontClip4, 40, y, it->second.name.c_str(), false, false);
    scoreLabels[row] = MakeItem(fontClip4, 560, y, score, false, false);
    AddItem(nameLabels[row]);
    AddItem(scoreLabels[row]);
    ++row;
  }
}

void ATop10Wnd::OnItem(AClipString* item) {
  if (state != kFramedActive) return;
  AFramedWnd::OnItem(item);
  // publishItem and clearItem may be null, and a null item would then match one of them.
  if (item == nullptr) return;
  if (item == publishItem) {
    Publish();
  } else if (item == clearItem) {
    ShowClearTop10Dialog();
  }
}

void ATop10Wnd::OnOk() { Close(0); }

void ATop10Wnd::OnCancel() { Close(1); }

void ATop10Wnd::OnChildClosed(OEngine* child, int result) {
  // The rebuild in the base call deletes the items these point to, and it makes new ones only if a
  // positive score is left. The clearing must come before that call, so that the new rows are read
  // from the emptied table.
  clearItem = publishItem = nullptr;
  if (child != nullptr && child == clearTop10Dialog && result == 0) ClearKind();
  AFramedWnd::OnChildClosed(child, result);
}

void ATop10Wnd::ClearKind() {
  AGameWnd* game = Game();
  if (game == nullptr) return;
  game->scoresTable.EraseKind(Key());
  // Ten zero-score lines take the place of the erased ones; IsEmpty then holds, and the rebuilt
  // screen has neither Clear nor Publish.
  const std::string line = "USD\tNOBODY\t" + std::to_string(KeyNumber()) + "\t0";
  for (int i = 0; i < 10; ++i) game->scoresTable.AddText(line);
}

std::string ATop10Wnd::Payload(int family, int kind, int level, int score, const std::string& name) {
  if (family < 0 || family > 2) return {};
  // Family 0 is numbered by level alone, 1 to 3. The others take three numbers per kind: kind 2 at
  // level 1 gives 2 * 3 + 1 + 1 = 8.
  const int code = family == 0 ? level + 1 : kind * 3 + level + 1;
  return std::to_string(score) + "\t" + std::to_string(code) + "\t" + name + "\t" + kFamilyCodes[family] + "\texe";
}

std::string ATop10Wnd::PublishAddress(int family) {
  if (family < 0 || family > 2) return {};
  return std::string(tilebox::config::kPublishUrl) + "?g=" + kFamilyCodes[family] + "&e=";
}

std::string ATop10Wnd::ScramblePayload(const std::string& text, int family) {
  if (family < 0 || family > 2) return {};
  const unsigned char* table = tilebox::config::kPublishTables[family];
  unsigned sum = 0, masked = 0;
  for (unsigned char c : text) {
    sum += c;
    masked += c ^ tilebox::config::kPublishCheckMask;
  }
  std::string sequence;
  // Both sums are cut to their low byte and go in front of the text, so they pass through the same
  // chain and shift the table position: the first text byte is combined with table[2].
  sequence += static_cast<char>(sum & 0xFF);
  sequence += static_cast<char>(masked & 0xFF);
  sequence += text;
  std::string out;
  unsigned prev = tilebox::config::kPublishChainStart;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const unsigned byte = static_cast<unsigned char>(sequence[i]);
    // Each byte is combined with the plain byte before it, not with the scrambled one. With 65
    // before, 66 now and a table byte of 5, the result is 3 ^ 5 = 6, written "006". The fixed
    // three digits need no separators, so n text bytes give 3 * (n + 2) digits.
    const unsigned e = (prev ^ byte ^ table[i % 10]) & 0xFF;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03u", e);
    out += digits;
    prev = byte;
  }
  return out;
}

void ATop10Wnd::Publish() {
  const AGameWnd* game = Game();
  const int family = Family();
  std::string payload;
  if (game != nullptr) {
    const std::string key = Key();
    for (auto it = game->scoresTable.records.rbegin(); it != game->scoresTable.records.rend(); ++it) {
      if (it->second.kind != key) continue;
      payload = Payload(family, game->kind, game->level, it->first, it->second.name);
      // The walk begins at the highest score, so the first match is the best record and the rest
      // are not sent.
      break;
    }
  }
  const std::string address = PublishAddress(family);
  if (!payload.empty() && !address.empty()) OpenUrl((address + ScramblePayload(payload, family)).c_str());
  // The screen closes even when there was nothing to open.
  Close(0);
}
