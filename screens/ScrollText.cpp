// AScrollText: the mark-up pre-pass, tags, picture definitions, line building and drawing.
#include "screens/ScrollText.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"

namespace tilebox {

TextStyle DefaultMarkupStyle() {
  return TextStyle{.textColor = 0x004129, .backColor = 0xFFFFFF,
                   .flags = 1, .charset = 1, .size = 16, .faceName = "Arial"};
}

bool ReadMarkupPictureFile(const std::string& name, std::vector<std::uint8_t>& bytes) {
  namespace fs = std::filesystem;
  // With the error-code overloads a missing folder or file comes back as an error and the function
  // returns false, so a bad name in mark-up text does not end in an exception.
  std::error_code ec;
  const fs::path folder = fs::canonical(fs::current_path(ec), ec);
  if (ec) return false;
  // canonical resolves links and ".." parts, so the comparison below works on the real location
  // and not on the spelling of the name. It also fails for a file that does not exist.
  const fs::path file = fs::canonical(platform::ResolvePath(name), ec);
  if (ec) return false;
  // Inside the working folder: the folder's components are a prefix of the file's.
  auto f = file.begin();
  for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
    // Comparing whole components matters: a folder /data/box must not match the file
    // /data/box2/a.jpg, although its text is a prefix of that path.
    if (f == file.end() || *f != *d) return false;
  }
  // When the file has no component left after the folder's, the name led to the working folder
  // itself.
  if (f == file.end() || !fs::is_regular_file(file, ec) || ec) return false;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size > kMarkupPictureMaxBytes) return false;
  // Reading goes into a local vector that is moved out only on success, which is how bytes stays
  // unchanged on each failing path.
  std::vector<std::uint8_t> read;
  if (!platform::ReadWholeFile(file.lexically_relative(folder).string(), read, kMarkupPictureMaxBytes)) {
    return false;
  }
  bytes = std::move(read);
  return true;
}

}  // namespace tilebox

namespace {

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// An optional sign, then decimal digits; reading stops at the first other character. Saturates.
long long ReadDecimal(const std::string& s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    // The strict comparison leaves room for one more digit of any value, so the multiplication
    // cannot overflow. Once the limit is reached further digits change nothing.
    if (value < LLONG_MAX / 10) value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}

// The text without its first `skip` characters and its last one (empty when too short).
std::string Inner(const std::string& s, std::size_t skip) {
  // For "<font_size_24>" and skip 11 the length is 14 - 11 - 1 = 2, giving "24". The last
  // character is dropped unseen, on the assumption that it is the closing bracket.
  return s.size() > skip ? s.substr(skip, s.size() - skip - 1) : std::string();
}

// Makes every tag stand between blanks, turns "<br>" into a paragraph end and "<tab>" into a TAB.
void PrePass(std::string& t) {
  // The string grows while it is scanned, so size() is read again on each pass. "a<b>c" becomes "a
  // <b> c", which lets TakeWord cut the tag out as a word of its own.
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\t') t.insert(i + 1, 1, ' ');
    if (Lower(t.substr(i, 4)) == "<br>") t.replace(i, 4, " \n");
    if (Lower(t.substr(i, 5)) == "<tab>") t.replace(i, 5, "\t ");
    if (t[i] == '<') {
      t.replace(i, 1, " <");
      // The bracket now stands at i + 1. Stepping past it keeps the loop from finding the same
      // bracket again and inserting blanks without end.
      i += 2;
    }
    // The step above may have moved i to the end of the text, when "<" was its last character, so
    // the index is checked again.
    if (i < t.size() && t[i] == '>') t.insert(i + 1, 1, ' ');
  }
}

// Takes the next word and every blank after it from the paragraph.
std::string TakeWord(std::string& paragraph) {
  // A paragraph that begins with a blank yields an empty word, which BuildLine places like any
  // other. That is how the paragraph " " between two "<br>" tags becomes a blank line.
  std::size_t end = paragraph.find(' ');
  if (end == std::string::npos) end = paragraph.size();
  std::string word = paragraph.substr(0, end);
  const std::size_t next = paragraph.find_first_not_of(' ', end);
  paragraph.erase(0, next == std::string::npos ? paragraph.size() : next);
  return word;
}

// Undoes TakeWord for a word that did not fit: the blank added here is what the next TakeWord cuts
// at. Tags are not put back, so each one acts once.
void PutBack(std::string& paragraph, const std::string& word) { paragraph = word + " " + paragraph; }

}  // namespace

// The state of one call of SetText: the styles it started with, the current alignment and the
// paragraph being laid out.
class AScrollText::Layout {
 public:
  // The blank width and letter height are measured here, before any tag can change the owner's
  // style, and serve as the base for gaps and for lines without a height. Measuring needs the
  // owner's canvas to exist already.
  Layout(AScrollText& owner, int alignment)
      : t_(owner),
        W_(owner.width),
        startStyle_(owner.style),
        startShadow_(owner.shadowStyle),
        startShadowOn_(owner.shadowOn),
        alignment_(alignment),
        startBlank_(owner.BlankWidth(owner.style)),
        startLetter_(owner.LetterHeight(owner.style)) {}

  // Splits the prepared text at line ends and lays out each paragraph in turn. Tags work by
  // changing the owner's style, shadowStyle and shadowOn directly, so Measure and Place see them
  // at once. Alignment and styles carry over from one paragraph to the next within the call.
  void Run(std::string text) {
    PrePass(text);
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      Paragraph(text.substr(from, end - from));
      from = end + 1;
    }
    // Tags last for one call, the shadow switch included.
    t_.style = startStyle_;
    // Without restoring these, a "<b>" left open in one text would make the text of the next
    // SetText bold as well.
    t_.shadowStyle = startShadow_;
    t_.shadowOn = startShadowOn_;
  }

 private:
  struct Line {
    AScrollString s;
    bool indentCleared = false;
  };
  // One word after measuring and the picture rules.
  struct Word {
    std::string text;
    bool isPicture = false;
    int keyword = 0;  // vertical mode a picture word sets
    int w = 0;
    int h = 0;
  };

  bool NoWrap() const { return alignment_ == 3 || alignment_ == 5; }

  // Resets the placement and indent a picture set in the paragraph before, then builds lines until
  // the text is used up. The last line gets a plain blank as its gap, so its few words are not
  // spread over the full width.
  void Paragraph(std::string text) {
    verticalMode_ = 2;
    pictureLower_ = false;
    indent_ = 0;
    nextHeight_ = 0;
    const std::size_t before = t_.lines.size();
    while (!text.empty()) BuildLine(text);
    // Only a line of this paragraph is its last line.
    if (t_.lines.size() > before) t_.lines.back().gap = t_.BlankWidth(t_.style);
  }

  // Takes words until the line is full and closes it. Each call uses up at least one word or tag,
  // because a word is put back only when the line already holds another. Paragraph's loop depends
  // on this to end.
  void BuildLine(std::string& text) {
    Line line;
    line.s.width = indent_;
    line.s.height = nextHeight_;
    // The first word is taken even when the indent alone fills the width. The clip alignments go
    // on taking words past the edge.
    while (!text.empty() && (line.s.words.empty() || NoWrap() || line.s.width < W_)) {
      std::string raw = TakeWord(text);
      if (Tag(raw)) continue;
      Word word = Measured(raw);
      // A picture that would fit on a line of its own moves to the next line. This test comes
      // before the wrapping rules, so it breaks a line under the clip alignments too. One as wide
      // as the text area or wider is left to the cases below.
      if (word.isPicture && word.w < W_ && line.s.width + word.w > W_ && !line.s.words.empty()) {
        PutBack(text, raw);
        break;
      }
      if (word.isPicture) {
        // Records that the picture is lower than the line. DrawLine then shifts pictures instead
        // of words to reach the vertical placement. The setting holds for the rest of the
        // paragraph.
        if (word.h < line.s.height) pictureLower_ = true;
        // A picture opening a line that has no indent lets the following lines run beside it. At
        // 40 pixels wide it sets indent_ to 45, so later lines of the paragraph start there. This
        // line keeps indent 0, since the picture itself fills that space, and its height is not
        // raised to the picture's.
        if (line.s.width == 0) {
          indent_ = word.w >= W_ ? 0 : word.w + 5;
          line.indentCleared = true;
          line.s.width = 5;
          word.h = line.s.height;
        }
        if (word.w >= W_) word.h = line.s.height;
        verticalMode_ = word.keyword;
      }
      // From the fit test on, width holds one blank after each word already placed, but none for
      // the new one. With W_ 100 and width 60 a word of 40 fits, and one of 41 goes to the next
      // line.
      line.s.height = std::max(line.s.height, word.h);
      if (NoWrap() || line.s.width + word.w <= W_) {
        Place(line, word);
      } else if (word.w > W_) {
        OverWide(line, word);
        return;
      } else if (line.s.words.empty()) {
        // The first word is placed even when it does not fit beside the indent: with W_ 100 and
        // indent 45, a word of 70 reaches 115. Putting it back would bring the same word to the
        // next line again and again.
        Place(line, word);
      } else {
        PutBack(text, raw);
        break;
      }
    }
    Close(line, false);
  }

  // A tag acts and yields nothing on the line; false for an ordinary word.
  bool Tag(const std::string& raw) {
    const std::string w = Lower(raw);
    TextStyle& s = t_.style;
    TextStyle& sh = t_.shadowStyle;
    // Sets or clears a flag in both styles, so the shadow keeps the same letter shapes as the word
    // above it.
    auto flag = [&](int bit, bool on) {
      for (TextStyle* x : {&s, &sh}) x->flags = on ? (x->flags | bit) : (x->flags & ~bit);
    };
    if (w == "<b>") flag(1, true);
    else if (w == "</b>") flag(1, false);
    else if (w == "<sh>") t_.shadowOn = true;
    else if (w == "</sh>") t_.shadowOn = false;
    else if (w == "<i>") flag(2, true);
    else if (w == "</i>") flag(2, false);
    else if (w == "<u>") flag(4, true);
    else if (w == "</u>") flag(4, false);
    else if (w == "<normal>") s.flags = sh.flags = 0;
    else if (StartsWith(w, "<font_size_")) {
      const long long n = ReadDecimal(Inner(raw, 11));
      // Zero also stands for a missing number, and then the size stays as it is. Other values are
      // clamped: -5 gives 1 and 500 gives 200.
      if (n != 0) {
        s.size = sh.size = static_cast<int>(
            std::clamp<long long>(n, tilebox::kMarkupMinFontSize, tilebox::kMarkupMaxFontSize));
      }
    } else if (w == "</font_size>") s.size = sh.size = startStyle_.size;
    else if (w == "<inverse>") {
      // Only the text style swaps its colours. A second "<inverse>" swaps them back but leaves the
      // shadow off until "<sh>" turns it on.
      std::swap(s.textColor, s.backColor);
      t_.shadowOn = false;
    } else if (w == "<left>") alignment_ = 0;
    else if (w == "<right>") alignment_ = 4;
    else if (w == "<center>") alignment_ = 2;
    else if (w == "<justify>") alignment_ = 1;
    else if (w == "<left_clip>") alignment_ = 3;
    else if (w == "<right_clip>") alignment_ = 5;
    else if (StartsWith(raw, "<add_jpeg_")) t_.DefinePicture(true, raw.substr(10));
    else if (StartsWith(w, "<add_clip_")) t_.DefinePicture(false, raw.substr(10));
    else return false;
    return true;
  }

  // Finds the size of a word under the style now in force. A TAB counts as five blanks. A picture
  // tag such as "<pic_up_logo>" becomes a picture word named "logo" with the picture's size, so
  // the picture must have been entered before the tag is reached.
  Word Measured(const std::string& raw) {
    Word word;
    word.text = raw;
    t_.Measure(t_.style, raw, word.w, word.h);
    if (raw == "\t") {
      int blankH = 0;
      word.w = 5 * t_.BlankWidth(t_.style);
      t_.Measure(t_.style, " ", blankH, word.h);
    }
    static const struct {
      const char* keyword;
      int mode;
    } kPictures[] = {{"<pic_up_", 0}, {"<pic_down_", 1}, {"<pic_center_", 2}};
    const std::string w = Lower(raw);
    for (const auto& p : kPictures) {
      if (w.find(p.keyword) == std::string::npos) continue;
      // The name is cut from raw and not from the lower-case copy, because the lookup in the
      // picture table depends on case.
      const std::string name = Inner(raw, std::strlen(p.keyword));
      const OBitmap* picture = t_.FindPicture(name);
      if (picture == nullptr) {
        // An unknown name leaves isPicture false, so this text is laid out and drawn as a normal
        // word. Code that sees isPicture true can therefore count on the picture being in the
        // table during layout.
        word.text = "NO_SUCH_PICTURE";
        t_.Measure(t_.style, word.text, word.w, word.h);
      } else {
        word.text = name;
        word.isPicture = true;
        word.keyword = p.mode;
        word.w = picture->Width();
        word.h = picture->Height();
      }
      break;
    }
    return word;
  }

  void Place(Line& line, const Word& word) {
    AScrollWord placed;
    placed.isPicture = word.isPicture;
    placed.text = word.text;
    // The styles are copied into the word, so tags that come later change only the words placed
    // after them.
    placed.style = t_.style;
    placed.shadowStyle = t_.shadowStyle;
    placed.width = word.w;
    placed.shadowOn = t_.shadowOn;
    line.s.words.push_back(std::move(placed));
    line.s.width += word.w + t_.BlankWidth(t_.style);
  }

  // The line so far (its free width shared by its words) and then the word alone on a line.
  void OverWide(Line& line, const Word& word) {
    // The height is saved first, because Close moves the line's contents into the owner's lines.
    const int height = line.s.height;
    Close(line, true);
    Line alone;
    alone.indentCleared = line.indentCleared;
    alone.s.width = word.w;
    alone.s.height = word.isPicture ? std::max(height, t_.FindPicture(word.text)->Height()) : height;
    Place(alone, word);
    // Place has added a blank to the width. Setting it back to the word's own width keeps that
    // blank out of the alignment offset.
    alone.s.width = word.w;
    Append(alone, startBlank_);
    nextHeight_ = t_.LetterHeight(t_.style);
  }

  // Shares the free width among the words and appends the line. With W_ 100, width 88, three words
  // and a starting blank of 4, the gap is 12 / 2 + 4 = 10, or 12 / 3 + 4 = 8 when counted per
  // word. A line holding only tags is not appended, though their style still sets the starting
  // height of the next line.
  void Close(Line& line, bool perWord) {
    nextHeight_ = t_.LetterHeight(t_.style);
    if (line.s.words.empty()) return;
    const int n = static_cast<int>(line.s.words.size());
    const int share = perWord ? n : std::max(1, n - 1);
    Append(line, (W_ - line.s.width) / share + startBlank_);
  }

  // Stamps the line with the state in force at its end and moves it into the owner's list, after
  // which line.s must not be used for its words. A height still 0 becomes the starting letter
  // height, so the line keeps its room.
  void Append(Line& line, int gap) {
    AScrollString& s = line.s;
    s.gap = gap;
    s.alignment = alignment_;
    s.verticalMode = verticalMode_;
    s.pictureLower = pictureLower_;
    s.indent = line.indentCleared ? 0 : indent_;
    if (s.height == 0) s.height = startLetter_;
    t_.lines.push_back(std::move(s));
  }

  AScrollText& t_;
  const int W_;
  const TextStyle startStyle_;
  const TextStyle startShadow_;
  const bool startShadowOn_;
  int alignment_;
  const int startBlank_;
  const int startLetter_;
  int verticalMode_ = 2;
  bool pictureLower_ = false;
  int indent_ = 0;
  int nextHeight_ = 0;
};

// Creates the canvas before any text is set, because layout measures through it. Text given here
// is laid out and drawn at once. During construction the virtual Measure is this class's own, so
// an override in a derived class takes no part in that first layout.
AScrollText::AScrollText(const TextStyle* initial, int x0, int y0, int w, int h, const std::string& text,
                         int alignment, bool shadow, int shadowColor) {
  style = initial != nullptr ? *initial : tilebox::DefaultMarkupStyle();
  shadowStyle = style;
  shadowStyle.textColor = shadowColor;
  x = x0;
  y = y0;
  auto made = std::make_unique<OBitmap>();
  made->Create(w, h, style.backColor);
  made->fillColor = style.backColor;
  made->SetKeyColor(style.backColor);
  canvas = made.get();
  // The clip takes ownership of the bitmap here, and canvas remains a plain pointer to it.
  AddFrame(made.release());
  width = w;
  height = h;
  stopped = true;
  shadowOn = shadow;
  if (!text.empty()) {
    SetText(text, alignment, false);
    Render(0, false);
  }
}

AScrollText::~AScrollText() {
  ClearPictures();
  ClearLines();
}

// Applies to text set afterwards. Words already laid out carry their own copies of both styles,
// while Render takes the new background colour at once.
void AScrollText::SetStyle(const TextStyle& newStyle, int shadowColor) {
  style = newStyle;
  shadowStyle = newStyle;
  shadowStyle.textColor = shadowColor;
}

// Replaces the lines, or adds to them when append is true, and draws nothing until Render is
// called. The line end added here closes the last paragraph with the same blank that "<br>"
// leaves.
void AScrollText::SetText(const std::string& text, int alignment, bool append) {
  if (!append) ClearLines();
  if (text.empty() || text == " ") return;
  Layout(*this, alignment).Run(text + " \n");
}

// Only the pointer is stored, and drawing looks it up by name each time. The caller must keep the
// picture alive until the table is cleared or this object is gone.
void AScrollText::AddPicture(const std::string& name, OBitmap* picture) {
  if (picture != nullptr) pictures.emplace(name, picture);
}

void AScrollText::ClearLines() { lines.clear(); }

// Deletes only the pictures loaded through mark-up; those entered by AddPicture are merely
// forgotten. Lines refer to pictures by name, so lines that remain hold no dangling pointer.
void AScrollText::ClearPictures() {
  pictures.clear();
  ownedPictures.clear();
}

void AScrollText::Clear() {
  ClearCanvas();
  ClearPictures();
  ClearLines();
}

OBitmap* AScrollText::FindPicture(const std::string& name) const {
  const auto found = pictures.find(name);
  return found == pictures.end() ? nullptr : found->second;
}

// The rest of a definition is a name, an underscore and a file: "logo_pics/logo.jpg>" gives the
// name "logo" and the file "pics/logo.jpg". The first underscore ends the name, so only the file
// may contain more of them. A name already in the table is kept and its file is not read again.
void AScrollText::DefinePicture(bool jpeg, const std::string& rest) {
  const std::size_t cut = rest.find('_');
  if (cut == std::string::npos) return;
  const std::string name = rest.substr(0, cut);
  if (pictures.count(name) != 0) return;
  const std::string file = Inner(rest, cut + 1);

  auto picture = std::make_unique<OBitmap>();
  bool loaded = false;
  std::vector<std::uint8_t> bytes;
  if (tilebox::ReadMarkupPictureFile(file, bytes)) {
    if (jpeg) {
      loaded = picture->LoadJpegFromMemory(bytes.data(), static_cast<int>(bytes.size()));
    } else {
      OClip clip;
      if (clip.LoadFromMemory(bytes.data(), bytes.size())) {
        // A clip file supplies its first frame, or the first frame of its first sequence when it
        // has no frames of its own.
        const OBitmap* first = !clip.frames.empty() ? clip.frames[0]
                               : !clip.sequences.empty() && !clip.sequences[0]->frames.empty()
                                   ? clip.sequences[0]->frames[0]
                                   : nullptr;
        loaded = first != nullptr && picture->ShareFrom(first);
      }
    }
  }
  if (!loaded || !picture->HasPixels()) {
    // A file that cannot be used still gets an entry, a plain 10 by 10 square, so the layout goes
    // on and the file is not tried again until the table is cleared.
    picture = std::make_unique<OBitmap>();
    picture->Create(10, 10, 0xFF0000);
  }
  pictures.emplace(name, picture.get());
  ownedPictures.push_back(std::move(picture));
}

bool AScrollText::Measure(const TextStyle& in, const std::string& text, int& w, int& h) {
  w = h = 0;
  // The font is chosen through textStyle, which stays set afterwards. Drawing code therefore
  // assigns it again before each TextOut.
  textStyle = in;
  int mw = 0, mh = 0;
  if (!canvas->GetTextExtent(text.c_str(), mw, mh)) return false;
  w = mw;
  h = mh;
  return true;
}

int AScrollText::BlankWidth(const TextStyle& in) {
  int w = 0, h = 0;
  Measure(in, " ", w, h);
  return w;
}

int AScrollText::LetterHeight(const TextStyle& in) {
  int w = 0, h = 0;
  Measure(in, "W", w, h);
  return h;
}

// ---------------------------------------------------------------------------------------------
// Drawing and measures

void AScrollText::ClearCanvas() {
  canvas->fillColor = style.backColor;
  canvas->Fill();
}

// In line mode start is the index of the first line, in pixel mode the number of pixels scrolled
// off the top. The background colour is set again each time because SetStyle may have changed it.
void AScrollText::Render(int start, bool pixelMode) {
  canvas->fillColor = style.backColor;
  canvas->SetKeyColor(style.backColor);
  canvas->Fill();
  const int count = static_cast<int>(lines.size());
  int first = 0;
  int top = 0;
  if (pixelMode && start > 0) {
    int i = 0;
    while (top < start && i < count) top += lines[static_cast<std::size_t>(i++)].height + lineSpacing;
    if (i > 0) top -= lines[static_cast<std::size_t>(--i)].height + lineSpacing;
    first = i;
    top -= start;
  } else if (!pixelMode) {
    first = std::max(0, start);
  }
  for (int i = first; i < count; ++i) {
    const AScrollString& line = lines[static_cast<std::size_t>(i)];
    DrawLine(line, top);
    top += line.height + lineSpacing;
    if (top > height) break;
  }
  drawnVisible = false;
}

void AScrollText::DrawLine(const AScrollString& line, int y0) {
  const int W = width;
  int x0 = 0;
  // A right-aligned line wider than the canvas starts at 0 and loses its end. A centred one may
  // start left of 0: width 140 on a canvas of 100 gives -20.
  if (line.alignment == 4 || line.alignment == 5) x0 = std::max(0, W - line.width);
  if (line.alignment == 2) x0 = (W - line.width) / 2;
  x0 += line.indent;
  for (const AScrollWord& word : line.words) {
    if (word.IsTab()) {
      x0 += 5 * BlankWidth(word.style);
      continue;
    }
    if (word.isPicture) {
      // A picture no longer in the table is skipped, but its width still counts below, so the
      // words after it keep their places.
      if (const OBitmap* picture = FindPicture(word.text)) {
        int dy = 0;
        if (line.pictureLower && line.verticalMode == 1) dy = line.height - picture->Height();
        if (line.pictureLower && line.verticalMode == 2) dy = (line.height - picture->Height()) / 2;
        canvas->Draw(picture, x0, y0 + dy);
      }
    } else {
      int w = 0, h = 0;
      Measure(word.style, word.text, w, h);
      int dy = 0;
      // Moves the words when the picture is not the lower part. In centre mode a word 16 high on a
      // line of 40 is drawn 12 pixels down.
      if (!line.pictureLower && line.verticalMode == 1) dy = line.height - h;
      if (!line.pictureLower && line.verticalMode == 2) dy = (line.height - h) / 2;
      if (!word.shadowOn) {
        textStyle = word.style;
        canvas->TextOut(word.text.c_str(), x0, y0 + dy);
      } else {
        textStyle = word.shadowStyle;
        canvas->TextOut(word.text.c_str(), x0 + shadowOffsetX, y0 + shadowOffsetY + dy);
        // The word is drawn over its shadow through a bitmap of its own, with the background as
        // key colour, so the shadow shows around the letters.
        OBitmap glyphs;
        if (glyphs.Create(w + shadowOffsetX + 2, h + shadowOffsetY + 2, style.backColor)) {
          textStyle = word.style;
          glyphs.TextOut(word.text.c_str(), 0, 0);
          glyphs.SetKeyColor(word.style.backColor);
          canvas->Draw(&glyphs, x0, y0 + dy);
        }
      }
    }
    x0 += word.width;
    if (word.width != 0) x0 += line.gap;
  }
}

// Counts how many lines to advance from start before the box is full, leaving out line spacing.
// With lines of 20 in a box of 100 the result is 4. It stops at the last line, so three such lines
// give 2, and a start outside the list gives 0.
int AScrollText::LinesFitting(int start) const {
  const int count = static_cast<int>(lines.size());
  if (start < 0 || start >= count) return 0;
  int i = start;
  int sum = 0;
  while (i < count - 1 && lines[static_cast<std::size_t>(i)].height + sum < height) {
    ++i;
    sum += lines[static_cast<std::size_t>(i)].height;
  }
  return i - start;
}

// Adds the spacing after each line, the last included, in the same steps that Render uses, so
// pixel positions agree between the two.
int AScrollText::TotalHeight() const {
  int total = 0;
  for (const AScrollString& line : lines) total += line.height + lineSpacing;
  return total;
}
