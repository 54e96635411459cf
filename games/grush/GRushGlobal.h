// SpaceGRush::RGRushGlobal: the family-wide objects every rotating-rows window shares for the program run.
#pragma once

#include <array>
#include <memory>

#include "engine/Clip.h"
#include "engine/Config.h"
#include "games/grush/VisualField.h"
#include "games/grush/model/Family.h"

namespace SpaceGRush {

class RFieldScreen;

struct RGRushGlobal {
  RFamily family;
  OConfig settingsStore;  // the rule file's values
  OConfig demoStore;      // the demo file's recordings
  OClip cursorClip;
  // Made by each family window and deleted with it.
  std::array<std::unique_ptr<OClip>, kQuarters> quarterClips;
  RFieldPictures pictures;
  std::unique_ptr<RVisualField> mainField;
  std::unique_ptr<RVisualField> nextRow;

  // The seven rule values of the family kind and difficulty.
  void LoadSettings();
  // ColorCount and MaxNear become the drawing values of both fields.
  void ApplyFieldSettings();
  // A new game on both fields, recorded.
  void ResetFields();
  // A main field just put on the board, new or loaded, that has no move is a finished game (it ends
  // at its next tick), except in the Time kind, where rows come by themselves, and while a row push
  // waits, which ends the game or goes on with it.
  void JudgeFieldWithoutMove();
  bool LoadMainConfig();
  bool LoadDemoFile();
  bool LoadCursor();
  // The main field (origin 19, 19) and the next row (19, 539) on the screen, linked.
  void CreateFields(RFieldScreen* screen, OSound* soundPlayer);
  // The fields and quarter clips go (a window's destruction).
  void DeleteFields();
  // Both fields from a store; false when it holds no field they can have. The main field read is
  // judged as a new one of its kind (JudgeFieldWithoutMove).
  bool LoadFields(OConfig& store);
  // The settled game into a state store ("gamefield", "gamerow", "replay_data"), through the turn
  // field's keys so that its score and clock come back with it.
  void SaveSettledGame(OConfig& store);
  // A game saved so back onto the fields and kept as the settled game; false (nothing kept) when
  // the store holds none that can be read back.
  bool ResumeGame(OConfig& store);
};

// The one set of the program run (built on first use, never destroyed before exit).
RGRushGlobal& grushGlobal();

}  // namespace SpaceGRush
