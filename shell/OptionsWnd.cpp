// AOptionsWnd: check boxes and volume bars acting at once, Cancel putting them back, OK closing.
#include "shell/OptionsWnd.h"

#include <cstdlib>

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/Music.h"
#include "engine/ProgressBar.h"
#include "engine/Sound.h"
#include "shell/GameWnd.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

// Lets the player change sound, music, autosave and animation in a dialog. The check boxes are
// made here, so they exist before Init gives them a skin and a place and adds the volume bars that
// CreateContents sets its captions by. Show copies the current settings into the controls and
// remembers the sound and music values. A release then applies sound and music at once, and
// OnCancel puts the remembered values back. Closing with result 0 lets AMainWnd take over autosave
// and animation.
AOptionsWnd::AOptionsWnd(OWindow* owner, int x, int y, int w, int h)
    : AFramedWnd(owner, x, y, w, h),
      soundBox(new OClipCheckBox()),
      autosaveBox(new OClipCheckBox()),
      musicBox(new OClipCheckBox()),
      animationBox(new OClipCheckBox()),
      explosionBox(new OClipCheckBox()) {}

AOptionsWnd::~AOptionsWnd() {
  // The bars are deleted here in every case, but the boxes only when the screen did not take them;
  // deleting boxes the screen holds would leave it with dead pointers.
  delete musicVolumeBar;
  delete soundVolumeBar;
  if (!controlsAdded_) {
    for (OClipCheckBox* box : {soundBox, autosaveBox, musicBox, animationBox, explosionBox}) delete box;
  }
}

// Finds the level from 0 to 9 whose volume lies nearest. The strict comparison keeps the lower
// level on a tie: if levels were 100 apart from 0, a volume of 250 would give 2, not 3.
int AOptionsWnd::LevelOfVolume(int volume) {
  int best = 0;
  for (int v = 1; v <= 9; ++v) {
    if (std::abs(VolumeOfLevel(v) - volume) < std::abs(VolumeOfLevel(best) - volume)) best = v;
  }
  return best;
}

bool AOptionsWnd::Init() {
  AFramedWnd::Init();
  OClip* skin = buttonSkins.size() > 1 ? buttonSkins[1] : nullptr;
  const struct {
    OClipCheckBox* box;
    int x, y, z, hitWidth;
  } layout[] = {
      {soundBox, 80, 390, -1, 190},     {autosaveBox, 400, 65, -1, 190}, {explosionBox, 400, 105, 0, 190},
      {musicBox, 80, 460, -1, 190},     {animationBox, 400, 145, -10, 220},
  };
  for (const auto& l : layout) {
    // The skin is copied first, so that the place and width set below are not overwritten by it.
    // The width reaches past the box over its caption: the autosave box starts at 400 and is 190
    // wide, while its caption starts at 450.
    if (skin) l.box->CopyFrom(skin);
    l.box->x = l.x;
    l.box->y = l.y;
    l.box->z = l.z;
    l.box->width = l.hitWidth;
    AddControl(l.box);
  }
  controlsAdded_ = true;
  for (const auto& l : layout) {
    if (!ContainsClip(l.box)) controlsAdded_ = false;  // an empty skin: the screen refused them
  }
  soundVolumeBar = new AProgressBar(this, 10, 380, 382, -1, -3, skin);
  musicVolumeBar = new AProgressBar(this, 10, 380, 452, -1, -3, skin);
  // Only a starting value; Show sets the real level each time the dialog opens.
  soundVolumeBar->SetValue(3);
  musicVolumeBar->SetValue(3);
  return true;
}

void AOptionsWnd::CreateContents() {
  const int h = height;
  SetTitle(MakeItem(fontClip3, 280, 15, "Options", false, false));
  // Both items are kept in members, since OnLButtonUp compares pendingItem with okItem.
  okItem = MakeItem(fontClip, 130, h - 45, "OK", true, true);
  cancelItem = MakeItem(fontClip, 440, h - 45, "Cancel", true, true);
  AddItem(okItem);
  AddItem(cancelItem);
  auto caption = [this](OClip* font, int x, int y, const char* text, bool jitter) {
    AddItem(MakeItem(font, x, y, text, false, jitter));
  };
  caption(fontClip4, 240, 390, "volume", false);
  caption(fontClip4, 370, 425, "Low", false);
  caption(fontClip4, soundVolumeBar->x + soundVolumeBar->rowWidth - 60,
          soundVolumeBar->y + soundVolumeBar->boxHeight + 10, "High", false);
  caption(fontClip4, 240, 460, "volume", false);
  caption(fontClip4, 370, 495, "Low", false);
  caption(fontClip4, musicVolumeBar->x + musicVolumeBar->rowWidth - 60,
          musicVolumeBar->y + musicVolumeBar->boxHeight + 10, "High", false);
  auto boxCaption = [&](const OClipCheckBox* box, const char* text) {
    // Captions follow their box: the autosave box at 400, 65 gets its text at 450, 70. Init must
    // therefore have placed the boxes already.
    caption(fontClip2, static_cast<int>(box->x) + 50, static_cast<int>(box->y) + 5, text, true);
  };
  boxCaption(autosaveBox, "Autosave");
  boxCaption(explosionBox, "block Explosion");
  boxCaption(musicBox, "Music");
  boxCaption(soundBox, "Sound");
  boxCaption(animationBox, "Animation");
}

void AOptionsWnd::Show(OEngine** currentHolder) {
  soundBox->checked = theSound.enabled;
  animationBox->checked = animationOn;
  savedMusicOn = musicOn != 0;
  savedSoundOn = theSound.enabled;
  // The exact volumes are kept apart from the bars, which hold only the nearest of ten levels.
  // Cancel thus restores the old volume and not a rounded one.
  savedMusicVolume = theMusic.GetVolume();
  savedSoundVolume = theSound.GetVolume();
  AGameWnd* game = shellScreen ? shellScreen->Game() : nullptr;
  // Without a game there is no value to read, and the box shows as checked.
  explosionBox->checked = game ? game->explodeEffect : true;
  soundVolumeBar->SetValue(LevelOfVolume(savedSoundVolume));
  musicVolumeBar->SetValue(LevelOfVolume(savedMusicVolume));
  autosaveBox->checked = shellScreen ? shellScreen->globalAutosave : true;
  musicBox->checked = musicOn != 0;
  for (OClipCheckBox* box : {soundBox, animationBox, explosionBox, autosaveBox, musicBox}) {
    box->checked ? box->Check() : box->Uncheck();
  }
  AFramedWnd::Show(currentHolder);
}

OClipControl* AOptionsWnd::OnLButtonUp(int x, int y) {
  // Only a release the dialog takes (active, no item exploding) may apply the animation switch.
  const bool accepting = state == kFramedActive && pendingItem == nullptr;
  OClipControl* r = AFramedWnd::OnLButtonUp(x, y);
  if (!accepting) return r;
  // The switch takes effect as soon as OK is hit, without waiting for OnOk.
  if (okItem && pendingItem == okItem) animationOn = animationBox->checked;
  auto* box = dynamic_cast<OClipCheckBox*>(r);
  // Each bar is offered the released box and says whether it was one of its own; only then is the
  // volume set from its new level.
  if (box && soundVolumeBar->OnClick(box)) theSound.SetVolume(VolumeOfLevel(soundVolumeBar->value));
  if (box && musicVolumeBar->OnClick(box)) theMusic.SetVolume(VolumeOfLevel(musicVolumeBar->value));
  if (r == soundBox) theSound.enabled = soundBox->checked;
  if (r == musicBox) {
    musicOn = musicBox->checked ? 1 : 0;
    if (musicOn) {
      theMusic.Play(RandomSongId);
    } else {
      theMusic.Stop();
    }
  }
  return r;
}

void AOptionsWnd::OnOk() {
  // AMainWnd::OnChildClosed reads the autosave and animation boxes only for result 0.
  Close(0);
  animationOn = animationBox->checked;
}

void AOptionsWnd::OnCancel() {
  musicOn = savedMusicOn ? 1 : 0;
  theSound.enabled = savedSoundOn;
  // The volume is back before the music starts, so the song does not begin at the level being
  // cancelled. Music that was on starts again with a random song.
  theMusic.SetVolume(savedMusicVolume);
  theSound.SetVolume(savedSoundVolume);
  if (musicOn != 0) {
    theMusic.Play(RandomSongId);
  } else {
    theMusic.Stop();
  }
  Close(1);
}

void AOptionsWnd::OnChildClosed(OEngine* child, int result) {
  // An accepted restart closes this dialog too, with the result of OK, and the base is not told.
  // The null test keeps a null child from matching a restartDialog that was not made.
  if (child != nullptr && child == restartDialog && result == 0) {
    Close(0);
    return;
  }
  AFramedWnd::OnChildClosed(child, result);
}
