// The fonts a back end keeps open, by file and whole pixel size: at most a fixed number at once
// (the least recently used one closes first), and a file that failed to open is not tried again.
#pragma once
#include <cstddef>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace engine {

// Font is an owning handle (a std::unique_ptr, with the back end's own deleter where it needs one).
template <class Font>
class FontCache {
 public:
  explicit FontCache(size_t capacity) : capacity_(capacity) {}

  // The open font, opened by `open()` the first time; null when the file cannot be used (`open`
  // returned null once, and has said why).
  template <class Open>
  typename Font::pointer get(const std::string& file, int pixelSize, Open open) {
    if (unusable_.count(file)) return nullptr;
    Key key(file, pixelSize);
    if (auto it = open_.find(key); it != open_.end()) {
      if (recent_.front() != key) {
        recent_.remove(key);
        recent_.push_front(key);
      }
      return it->second.get();
    }
    Font made = open();
    if (!made) {
      unusable_.insert(file);
      return nullptr;
    }
    if (open_.size() >= capacity_) {
      open_.erase(recent_.back());
      recent_.pop_back();
    }
    recent_.push_front(key);
    return (open_[key] = std::move(made)).get();
  }

  // Closes every font (before the library that opened them goes).
  void clear() {
    open_.clear();
    recent_.clear();
  }

 private:
  using Key = std::pair<std::string, int>;
  size_t capacity_;
  std::map<Key, Font> open_;
  std::list<Key> recent_;  // most recent first
  std::set<std::string> unusable_;
};

}  // namespace engine
