// AGameOverWnd: qualification, the name field, the new record and the hand-over to the top-10 screen.
#include "shell/GameOverWnd.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/Sound.h"
#include "shell/GameWnd.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellSettings.h"

namespace {

// Ends a game by showing its score and, if that belongs among the ten best of its kind, asking for
// a name. CreateContents picks the layout with Qualifies, and OnOk asks Qualifies again before it
// writes anything. A qualifying score goes into the game's table, the state is saved, and the
// top-10 screen opens as this one closes. When that child closes, its result becomes this dialog's
// own. The name field is a control and not an item, so it is dropped separately.
AGameWnd* RunningGame() { return shellScreen ? shellScreen->Game() : nullptr; }

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

AGameOverWnd::~AGameOverWnd() = default;

// Counts the records of the kind from the highest score down and compares with the tenth. If the
// tenth is 300, then 300 gets in and 299 does not; with fewer than ten records any score from 1 up
// gets in.
bool AGameOverWnd::Qualifies(int score, const TScoresTable& table, const std::string& kindKey) {
  if (score < 1) return false;
  int count = 0;
  for (auto it = table.records.rbegin(); it != table.records.rend(); ++it) {
    if (it->second.kind != kindKey) continue;
    if (++count == 10) return score >= it->first;
  }
  return true;
}

// DeleteItems does not cover the field. The null test lets this be called again, or when no field
// was made.
void AGameOverWnd::DropNameEdit() {
  if (nameEdit == nullptr) return;
  tilebox::DiscardControl(this, nameEdit);
  nameEdit = nullptr;
}

void AGameOverWnd::Center(AClipString* label, int y) {
  label->MoveTo((width - label->boxWidth) / 2, y, -100, true, 0);
  CenterDrawn(label);
  label->hoverJitter = false;
}

void AGameOverWnd::CenterDrawn(AClipString* label) {
  // The box is no measure of the letters: it reaches an advance past the last one and takes in
  // the empty margins of the glyphs, and a move lays the letters out again with new advances.
  int left = 0, right = 0;
  // In a width of 640, letters drawn from column 100 to 299 are 200 wide and belong at 220, so the
  // label shifts by 220 - 100 = 120. When no columns are reported it stays where it is.
  if (label->DrawnColumns(left, right)) label->ShiftBy((width - (right - left + 1)) / 2 - left);
}

void AGameOverWnd::Show(OEngine** currentHolder) {
  // Set as soon as the dialog appears, so the request stands whichever way it is closed.
  newGameRequested = true;
  AGameWnd* game = RunningGame();
  theSound.Play(game && game->GetGameOverCode() == 2 ? kWinSound : kLossSound, false);
  AFramedWnd::Show(currentHolder);
}

void AGameOverWnd::CreateContents() {
  SetTitle(MakeItem(fontClip3, 215, 30, "Game over!", false, false));
  continueItem = okItem = MakeItem(fontClip, 250, height - 75, "Continue", true, true);
  CenterDrawn(continueItem);
  AddItem(continueItem);
  AGameWnd* game = RunningGame();
  const int score = game ? game->scoreInProgress : 0;
  const bool qualifies = game != nullptr && Qualifies(score, game->scoresTable, game->KindKey());
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08d", score);
  if (!qualifies) {
    // A rebuild can come here with a field from an earlier layout, which this layout must not
    // keep.
    DropNameEdit();
    scoreLabel = MakeItem(fontClip3, 330, 290, digits, false, false);
    Center(scoreLabel, 290);
    yourScoreLabel = MakeItem(fontClip3, 260, 190, "Your score", false, false);
    Center(yourScoreLabel, 220);
    AddItem(scoreLabel);
    AddItem(yourScoreLabel);
    return;
  }
  scoreLabel = MakeItem(fontClip3, 300, 230, digits, false, false);
  Center(scoreLabel, 230);
  DropNameEdit();
  nameEdit = new OClipEdit();
  if (!buttonSkins.empty() && buttonSkins[0]) nameEdit->CopyFrom(buttonSkins[0]);
  nameEdit->x = (width - nameEdit->width) / 2;
  nameEdit->y = 390;
  nameEdit->z = -1;
  nameEdit->style.textColor = 0xFFFF00;
  std::snprintf(nameEdit->style.faceName, sizeof nameEdit->style.faceName, "%s", "Arial");
  nameEdit->style.size = 13;
  nameEdit->style.flags = 0;
  nameEdit->textX = 10;
  nameEdit->textY = 3;
  nameEdit->boxWidth = nameEdit->width - 25;
  nameEdit->boxHeight = nameEdit->height - 5;
  nameEdit->maxLength = 50;
  nameEdit->SetFocus(true);
  AddControl(nameEdit);
  // From here on nameEdit may be null; the code below and OnOk then work without a field.
  if (!ContainsClip(nameEdit)) {  // no skin to draw it with: the screen refused it
    delete nameEdit;
    nameEdit = nullptr;
  }
  if (shellScreen && IsBlank(shellScreen->playerName)) shellScreen->playerName = "Anonymous";
  // The last name is proposed: typing replaces it, the editing keys change it, Enter keeps it.
  if (nameEdit) nameEdit->ProposeText(shellScreen ? shellScreen->playerName : "Anonymous");
  // Without a field the label takes a place computed from a width of 300: in a dialog 640 wide,
  // fieldX is 170.
  const int fieldX = nameEdit ? static_cast<int>(nameEdit->x) : (width - 300) / 2;
  enterNameLabel = MakeItem(fontClip4, fieldX + 5, 390 - 70, "Enter Your name", false, false);
  yourScoreLabel = MakeItem(fontClip3, 260, 150, "Your score", false, false);
  Center(yourScoreLabel, 150);
  AddItem(scoreLabel);
  AddItem(enterNameLabel);
  AddItem(yourScoreLabel);
}

void AGameOverWnd::OnOk() {
  AGameWnd* game = RunningGame();
  // Asked before the new record is added, since the record itself would change the count.
  const bool qualifies = game != nullptr && Qualifies(game->scoreInProgress, game->scoresTable, game->KindKey());
  if (!qualifies) {
    Close(0);
    newGameRequested = true;
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[40];
  std::snprintf(date, sizeof date, "%d-%d-%d", local.tm_mday, local.tm_mon + 1, local.tm_year);
  char score[16];
  std::snprintf(score, sizeof score, "%7d", game->scoreInProgress);
  // With no field, the name kept in the shell screen is used.
  std::string name = nameEdit ? nameEdit->text : (shellScreen ? shellScreen->playerName : "");
  name = tilebox::FilterPlayerName(name);
  // Tested after the filter, which may leave nothing of what was typed.
  if (name.empty()) name = "Anonymous";
  if (shellScreen) shellScreen->playerName = name;
  game->scoresTable.AddText(std::string(date) + "\t" + name + "\t" + game->KindKey() + "\t" + score);
  // The save follows AddText, so that the state written includes the new record.
  game->SaveState();
  Close(0);
  // The dialog is already closing when the top-10 screen opens, so it takes no more input of its
  // own.
  ShowTop10Dialog();
  DropNameEdit();
}

// A qualifying score is not recorded on this way out, and the typed name is dropped.
void AGameOverWnd::OnCancel() {
  DropNameEdit();
  Close(1);
  newGameRequested = true;
}

// Replaces the base's rebuild, which would bring the items back and make the dialog active again.
void AGameOverWnd::OnChildClosed(OEngine*, int result) { Close(result); }
