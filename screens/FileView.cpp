// AFileView: keyed pages and plain text files shown in a text box, with their failure texts.
#include "screens/FileView.h"

#include <cstdint>
#include <sstream>
#include <vector>

#include "engine/KeyedFile.h"
#include "platform/Files.h"
#include "screens/ScrollText.h"

// Fills a scrolling text box from a file in one of two ways: a non-empty key selects the keyed
// format, an empty one a plain file read word by word. Both loaders show a message in the box when
// the file cannot be read, and both reuse the style and shadow that scrollText already holds, so
// another page can be put in by calling a loader again.
AFileView::AFileView(OEngine* ownerScreen, int x0, int y0, int z0, int w, const OClip* upTemplate,
                     const OClip* downTemplate, const OClip* thumbTemplate, const OClip* trackTemplate,
                     const OClip* frameTemplate, const std::string& name, const std::string& withKey,
                     const TextStyle* style, int alignment, bool shadowOn, int shadowColor, int top, int left,
                     int bottom, int right, bool buttonsOutside)
    : ATextBox(ownerScreen, x0, y0, z0, w, upTemplate, downTemplate, thumbTemplate, trackTemplate, frameTemplate,
               "", style, alignment, shadowOn, shadowColor, top, left, bottom, right, buttonsOutside),
      fileName(name),
      key(withKey) {
  if (!key.empty()) {
    LoadKeyed(fileName, key);
  } else {
    LoadPlain(fileName);
  }
  pixelScrolling = true;
}

AFileView::~AFileView() = default;

void AFileView::ShowText(const std::string& text) {
  // A copy, so that the pointer given to SetText() does not lead into the scrollText being
  // refilled.
  const TextStyle style = scrollText->style;
  SetText(text, 1, &style, scrollText->shadowOn, scrollText->shadowStyle.textColor);
}

void AFileView::LoadKeyed(const std::string& name, const std::string& withKey) {
  fileName = name;
  key = withKey;
  std::string text;
  if (!LoadKeyedFile(fileName.c_str(), text, key.c_str(), static_cast<int>(key.size()))) text = "Invalid file";
  // Line feeds in a keyed file do not break lines: each one becomes a space.
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  const TextStyle style = scrollText->style;
  const bool shadow = scrollText->shadowOn;
  const int shadowColor = scrollText->shadowStyle.textColor;
  scrollText->Clear();
  SetText(text, 1, &style, shadow, shadowColor);
}

void AFileView::LoadPlain(const std::string& name) {
  const std::string opened = name.empty() ? std::string("Invalid file name") : name;
  std::vector<std::uint8_t> bytes;
  std::string text;
  if (!platform::ReadWholeFile(opened, bytes)) {
    fileName = "Invalid file name";
    text = fileName;
  } else {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string token;
    // Reading by words drops the file's own spacing and line ends; only the two break tokens start
    // a new line, and they must stand alone between spaces to be recognised.
    while (in >> token) {
      if (token == "\\n" || token == "<br>") token = " \n";
      text += token + " ";
    }
    fileName = name;
    key.clear();
  }
  ShowText(text);
}
