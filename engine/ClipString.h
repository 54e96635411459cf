// AClipString: a text drawn letter by letter with a font clip, flying in, trembling, flying away and exploding.
#pragma once

#include <string>
#include <vector>

class OClip;
class OEngine;

// Transitions and label effects are animated (the "Animation" setting).
extern bool animationOn;

class AClipString {
 public:
  AClipString(OClip* fontClip, OEngine* letterScreen, int x, int y, const char* label, int depth, bool flyIn,
              OClip* particleClip, int spacing);
  AClipString(const AClipString&) = delete;
  AClipString& operator=(const AClipString&) = delete;

  virtual ~AClipString();
  // (x, y) in window coordinates: inside the box of a clickable, shown text that has settled.
  virtual bool HitTest(int px, int py);
  virtual bool Contains(int px, int py);
  // Called by the owning screen every tick.
  virtual void Tick();
  // Nothing for Tick to do until something changes it: not fading, flying in or trembling, and
  // not hovered where a hover makes it tremble.
  bool AtRest() const;

  void Build(OClip* fontClip, OEngine* letterScreen, int x, int y, const char* label, int depth, bool flyIn,
             int spacing);
  void Show();
  void Hide();
  void Explode();
  bool IsGone() const;
  void Clear();
  void MoveTo(int x, int y, int depth, bool flyIn, int spacing);
  // The first and last column, in screen coordinates, in which the letters show at home (their
  // pictures at least half opaque there); false for a text that shows nothing. The box is wider:
  // it reaches one advance beyond the last letter and takes in the letters' empty margins.
  bool DrawnColumns(int& left, int& right) const;
  // Moves the text sideways by dx: its box, its letters where they stand, their homes and their paths.
  void ShiftBy(int dx);
  void SetTransparency(int level);
  void SetVisible(bool v);
  void SetMoving(bool v);

  // The glyph sequence of a character; -1 for one without a glyph (it shows sequence 0).
  static int GlyphOf(char c);
  static void SetLetterHome(OClip* letter, int homeX, int homeY);
  static void GetLetterHome(const OClip* letter, int& homeX, int& homeY);

  std::string text;
  std::vector<OClip*> letters;
  OClip* font = nullptr;
  OClip* particle = nullptr;
  OEngine* screen = nullptr;
  int alpha = 0;
  int z = 0;
  bool shown = true;
  bool flyingIn = false;
  bool fading = false;
  bool animated = false;
  int boxX = 0;
  int boxY = 0;
  int boxWidth = 0;
  int boxHeight = 0;
  bool hoverJitter = true;
  bool clickable = false;
  bool jitter = false;

 private:
  // (x, y) relative to the screen lies in the text's box, edges included.
  bool InBox(int px, int py) const;
  // One more way-point near home for every letter (the tremble).
  void Tremble();
  void MakeParticles(const OClip* letter, int count);

  std::vector<int> glyphs_;  // the glyph of each letter, as GlyphOf gives it
};
