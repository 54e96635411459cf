// SpaceGRush::RGRushGlobal: the family-wide objects every rotating-rows window shares for the program run.
#include "games/grush/GRushGlobal.h"

#include "games/grush/model/RuleFiles.h"

namespace {

// Holds the main field, the next row, their pictures and the stores, and takes a game through
// start, save and resume. CreateFields must come before the calls that fill the fields;
// ResetFields and LoadFields do nothing without them. A resumed game is also copied into the
// settled state, from which SaveSettledGame writes.
constexpr const char* kSettledReplayStem = "replay_data";

}  // namespace

namespace SpaceGRush {

RGRushGlobal& grushGlobal() {
  // Left to the process's end on purpose: a fatal exit must find nothing to destroy.
  static auto* global = new RGRushGlobal();
  return *global;
}

void RGRushGlobal::LoadSettings() {
  // kind and difficulty select the values, so both must be set before this call.
  family.rules = LoadRuleValues(settingsStore, family.kind, family.difficulty);
}

void RGRushGlobal::ApplyFieldSettings() {
  if (mainField != nullptr) SpaceGRush::ApplyFieldSettings(*mainField);
}

void RGRushGlobal::ResetFields() {
  if (mainField == nullptr || nextRow == nullptr) return;
  ApplyFieldSettings();
  mainField->NewField();
  mainField->UpdateSprites();
  nextRow->NewField();
  nextRow->UpdateSprites();
  mainField->StartRecording();
  JudgeFieldWithoutMove();
}

void RGRushGlobal::JudgeFieldWithoutMove() {
  const bool moveFound = mainField->FindMove();
  // A field without a move is lost unless a push is still pending or the kind is kTime. gameOver
  // is only ever set here, not cleared.
  if (!moveFound && !mainField->pushPending && family.kind != kTime) mainField->gameOver = true;
}

bool RGRushGlobal::LoadMainConfig() { return LoadRuleFile(kRuleFile, settingsStore); }

bool RGRushGlobal::LoadDemoFile() { return LoadFamilyFile(kDemoFile, demoStore); }

bool RGRushGlobal::LoadCursor() { return cursorClip.Load("clp/GRush/cursor.clp"); }

void RGRushGlobal::CreateFields(RFieldScreen* screen, OSound* soundPlayer) {
  pictures.cursorClip = &cursorClip;
  // The pictures only borrow these clips, so quarterClips must be filled before and outlive the
  // fields.
  for (int q = 0; q < kQuarters; ++q) pictures.quarterClips[std::size_t(q)] = quarterClips[std::size_t(q)].get();
  nextRow = std::make_unique<RVisualField>(screen, &pictures);
  nextRow->isNextRow = true;
  nextRow->originX = 19;
  nextRow->originY = 539;
  mainField = std::make_unique<RVisualField>(screen, &pictures);
  mainField->soundPlayer = soundPlayer;
  mainField->Link(&family, nextRow.get());
}

void RGRushGlobal::DeleteFields() {
  // The main field is linked to the next row, so it goes first, and the clips go after both.
  mainField.reset();
  nextRow.reset();
  for (auto& clip : quarterClips) clip.reset();
  pictures.quarterClips = {};
}

bool RGRushGlobal::LoadFields(OConfig& store) {
  if (mainField == nullptr || nextRow == nullptr) return false;
  mainField->NewField();
  const bool fieldRead = mainField->Load(store);
  mainField->UpdateSprites();
  nextRow->NewField();
  const bool rowRead = nextRow->Load(store);
  nextRow->UpdateSprites();
  // Judged only once the next row is loaded too.
  if (fieldRead) JudgeFieldWithoutMove();
  return fieldRead && rowRead;
}

void RGRushGlobal::SaveSettledGame(OConfig& store) {
  RTurnField kept;
  kept.Link(&family, nullptr);
  kept.Load(family.settledStore);
  kept.Save(store);
  // The same object now carries the next row across, after the main field.
  kept.isNextRow = true;
  kept.Load(family.settledStore);
  kept.Save(store);
  family.settled.Save(store, kSettledReplayStem);
}

bool RGRushGlobal::ResumeGame(OConfig& store) {
  ApplyFieldSettings();
  const bool fieldsRead = LoadFields(store);
  if (!family.current.Load(store, kSettledReplayStem) || !fieldsRead) return false;
  // Reached only when everything was read, so a failed resume leaves the settled state untouched.
  mainField->Save(family.settledStore);
  nextRow->Save(family.settledStore);
  family.current.CopyTo(family.settled);
  return true;
}

}  // namespace SpaceGRush
