// AScrollText: a clip that lays out mark-up text into lines for its width and draws them into its canvas.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Clip.h"
#include "screens/ScrollString.h"

namespace tilebox {

// Font sizes that mark-up text may ask for.
inline constexpr int kMarkupMinFontSize = 1;
inline constexpr int kMarkupMaxFontSize = 200;
// Largest picture file a picture definition in mark-up text reads.
inline constexpr std::size_t kMarkupPictureMaxBytes = std::size_t(16) << 20;

// The default style of mark-up text: bold 16-point Arial, 0x004129 on white.
TextStyle DefaultMarkupStyle();

// Reads a picture file named in mark-up text: only a regular file inside the working folder and no
// larger than kMarkupPictureMaxBytes. False (bytes untouched) otherwise.
bool ReadMarkupPictureFile(const std::string& name, std::vector<std::uint8_t>& bytes);

}  // namespace tilebox

class AScrollText : public OClip {
 public:
  AScrollText(const TextStyle* style, int x, int y, int width, int height, const std::string& text,
              int alignment, bool shadowOn, int shadowColor);
  ~AScrollText() override;
  // Its Animate is the clip's own: the text changes only through Render, which marks it undrawn.
  bool AnimatesFramesOnly() const override { return true; }

  void SetStyle(const TextStyle& newStyle, int shadowColor);
  void SetText(const std::string& text, int alignment, bool append);
  // Enters a picture the caller keeps owning; a name already in the table keeps its picture.
  void AddPicture(const std::string& name, OBitmap* picture);
  void ClearLines();
  void ClearPictures();
  void Clear();

  // Drawing and the measures scrolling uses.
  void Render(int start, bool pixelMode);
  void ClearCanvas();
  int LinesFitting(int start) const;
  int TotalHeight() const;

  // The picture of that name in the table, or null.
  OBitmap* FindPicture(const std::string& name) const;

  OBitmap* canvas = nullptr;  // the clip's only frame: the clip deletes it
  TextStyle style;
  TextStyle shadowStyle;
  std::map<std::string, OBitmap*> pictures;
  std::vector<std::unique_ptr<OBitmap>> ownedPictures;
  std::vector<AScrollString> lines;
  bool shadowOn = false;
  int shadowOffsetX = 1;
  int shadowOffsetY = 1;
  int lineSpacing = 2;

 protected:
  // Measures text in a style (width and height of its cell); every layout and drawing measure goes
  // through here. False, with w and h 0, when no font can be had.
  virtual bool Measure(const TextStyle& in, const std::string& text, int& w, int& h);

 private:
  class Layout;
  void DefinePicture(bool jpeg, const std::string& rest);
  void DrawLine(const AScrollString& line, int y);
  int BlankWidth(const TextStyle& in);
  int LetterHeight(const TextStyle& in);
};
