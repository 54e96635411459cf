// Turns raw input of either backend into the window messages the frame loop dispatches.
#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "platform/Host.h"

namespace platform {

// Both backends feed their input here, one event at a time, and read the resulting messages
// from the same queue. The translator reproduces the message order of a desktop window: double
// clicks, system keys while Alt is held, characters as single Latin-1 bytes, characters for the
// keys that bring no text, and the close request taking the Alt+F4 path.
class MessageTranslator {
 public:
  // A key pressed or released; `key` is a virtual-key number (0 for keys without one), and
  // `modifiers` the KeyModifier word held with it. Repeats are further KeyDown calls.
  void KeyDown(int key, int modifiers);
  void KeyUp(int key, int modifiers);
  // Text typed, as UTF-8: one Char per character representable in Latin-1, others dropped.
  void Text(std::string_view utf8);
  void MouseMove(int x, int y);
  // button 1 = left, 3 = right (others are ignored); clicks as counted by the backend.
  void ButtonDown(int button, int clicks, int x, int y);
  void ButtonUp(int button, int x, int y);
  void FocusGained();
  void FocusLost();
  void Resized();   // the client size changed (also minimised and restored)
  void Exposed();   // part of the window needs painting
  void CloseRequested();  // the window's close button, a quit request or a termination signal
  void Quit() { CloseRequested(); }

  // Queues a message behind those waiting.
  void Post(const Message& m) { queue_.push_back(Entry{m, latest_}); }
  std::optional<Message> Pop();
  bool Empty() const { return queue_.empty(); }
  void Clear() { queue_.clear(); }

  // The modifier keys held when the message last taken was made (after all input once the
  // queue is empty), as a KeyModifier word.
  int Modifiers() const { return queue_.empty() ? latest_ : current_; }

 private:
  // True when a key pressed now is a system key: Alt is held without Ctrl, or the key is F10.
  bool IsSystemKey(int key) const;
  void Push(MessageType type, int code = 0, int x = 0, int y = 0);

  struct Entry {
    Message message;
    int modifiers;  // held when the message was made
  };
  std::deque<Entry> queue_;
  int latest_ = 0;   // after the last input fed
  int current_ = 0;  // with the message last taken
};

// Appends the Latin-1 bytes of the UTF-8 text to `out`, dropping characters above 255 and
// malformed sequences.
void Utf8ToLatin1(std::string_view utf8, std::string& out);
// The UTF-8 form of Latin-1 bytes.
void Latin1ToUtf8(std::string_view latin1, std::string& out);

}  // namespace platform
