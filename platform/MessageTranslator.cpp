// Turns raw input of either backend into the window messages the frame loop dispatches.
#include "platform/MessageTranslator.h"

namespace platform {

namespace {
constexpr int kF10 = 121;

int ModifierBit(int key) {
  switch (key) {
    case vk::Shift: return kShift;
    case vk::Control: return kCtrl;
    case vk::Menu: return kAlt;
    default: return 0;
  }
}

// The character a key brings that the backends send no text for; 0 for none.
int SynthesizedChar(int key, int modifiers) {
  switch (key) {
    case vk::Back: return 8;
    case vk::Tab: return 9;
    case vk::Return: return 13;
    case vk::Escape: return 27;
    default: break;
  }
  if ((modifiers & kCtrl) && key >= 'A' && key <= 'Z') return key - 'A' + 1;
  return 0;
}
}  // namespace

bool MessageTranslator::IsSystemKey(int key) const {
  return key == kF10 || ((latest_ & kAlt) && !(latest_ & kCtrl));
}

void MessageTranslator::Push(MessageType type, int code, int x, int y) {
  queue_.push_back(Entry{Message{type, code, x, y}, latest_});
}

void MessageTranslator::KeyDown(int key, int modifiers) {
  latest_ = modifiers | ModifierBit(key);
  if (key <= 0) return;
  if (IsSystemKey(key)) {
    Push(MessageType::SysKeyDown, key);
    return;
  }
  Push(MessageType::KeyDown, key);
  if (int ch = SynthesizedChar(key, latest_)) Push(MessageType::Char, ch);
}

void MessageTranslator::KeyUp(int key, int modifiers) {
  // The system-key decision uses the state while the key was still held.
  const bool system = key == vk::Menu || IsSystemKey(key);
  latest_ = modifiers & ~ModifierBit(key);
  if (key <= 0) return;
  Push(system ? MessageType::SysKeyUp : MessageType::KeyUp, key);
}

void MessageTranslator::Text(std::string_view utf8) {
  // Characters typed with Alt held are system characters, which the window never handles.
  if ((latest_ & kAlt) && !(latest_ & kCtrl)) return;
  std::string bytes;
  Utf8ToLatin1(utf8, bytes);
  for (unsigned char c : bytes) Push(MessageType::Char, c);
}

void MessageTranslator::MouseMove(int x, int y) {
  // Moves coalesce like the platform's own: only the latest position of a run is kept.
  if (!queue_.empty() && queue_.back().message.type == MessageType::MouseMove) {
    queue_.back().message.x = x;
    queue_.back().message.y = y;
    return;
  }
  Push(MessageType::MouseMove, 0, x, y);
}

void MessageTranslator::ButtonDown(int button, int clicks, int x, int y) {
  if (button == 1) {
    // The second press of a double click arrives only as the double click.
    Push(clicks >= 2 && clicks % 2 == 0 ? MessageType::LButtonDblClk : MessageType::LButtonDown, 0, x, y);
  } else if (button == 3) {
    Push(MessageType::RButtonDown, 0, x, y);
  }
}

void MessageTranslator::ButtonUp(int button, int x, int y) {
  if (button == 1) {
    Push(MessageType::LButtonUp, 0, x, y);
  } else if (button == 3) {
    Push(MessageType::RButtonUp, 0, x, y);
  }
}

void MessageTranslator::FocusGained() { Push(MessageType::Activate); }

void MessageTranslator::FocusLost() { Push(MessageType::Activate); }

void MessageTranslator::Resized() { Push(MessageType::Size); }

void MessageTranslator::Exposed() {
  // One paint covers every exposure still waiting.
  for (const Entry& e : queue_) {
    if (e.message.type == MessageType::Paint) return;
  }
  Push(MessageType::Paint);
}

void MessageTranslator::CloseRequested() { Push(MessageType::SysKeyDown, vk::F4); }

std::optional<Message> MessageTranslator::Pop() {
  if (queue_.empty()) return std::nullopt;
  const Entry e = queue_.front();
  queue_.pop_front();
  current_ = e.modifiers;
  return e.message;
}

void Utf8ToLatin1(std::string_view utf8, std::string& out) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = 0;
    unsigned int cp = 0;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      cp = lead & 0x07u;
    } else {
      ++i;  // stray continuation or invalid byte
      continue;
    }
    bool valid = i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) {
        valid = false;
      } else {
        cp = (cp << 6) | (c & 0x3Fu);
      }
    }
    if (!valid) {
      ++i;
      continue;
    }
    i += length;
    // Overlong two-byte forms of ASCII are rejected like any malformed sequence.
    if (cp <= 0xFF && !(length == 2 && cp < 0x80)) out.push_back(static_cast<char>(cp));
  }
}

void Latin1ToUtf8(std::string_view latin1, std::string& out) {
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

}  // namespace platform
