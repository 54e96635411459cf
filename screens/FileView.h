// AFileView: a text box showing a keyed, checksummed file or a plain text file.
#pragma once

#include <string>

#include "screens/TextBox.h"

class AFileView : public ATextBox {
 public:
  AFileView(OEngine* owner, int x, int y, int z, int width, const OClip* upTemplate, const OClip* downTemplate,
            const OClip* thumbTemplate, const OClip* trackTemplate, const OClip* frameTemplate,
            const std::string& fileName, const std::string& key, const TextStyle* style, int alignment,
            bool shadowOn, int shadowColor, int marginTop, int marginLeft, int marginBottom, int marginRight,
            bool buttonsOutside);
  ~AFileView() override;

  void LoadKeyed(const std::string& name, const std::string& withKey);
  void LoadPlain(const std::string& name);

  std::string fileName;
  std::string key;

 private:
  // Lays the text out with alignment 1 in the widget's own style and shadow, from the top.
  void ShowText(const std::string& text);
};
