// Private to the layout reader: what one read of one document keeps while it builds the tree.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/base/Types.h"

struct json_t;

namespace engine {

struct LayoutReadState {
  Size windowSize;
  std::string error;  // the first problem; empty while the document is fine

  // The objects of the entry being read (the entry and its nested objects such as "font"), with the
  // names that look-ups have asked for; whatever is left over is an unknown property.
  struct Visited {
    json_t* object;
    std::string path;
    std::set<std::string> read;
  };
  std::vector<Visited> visited;

  void fail(const std::string& reason) {
    if (error.empty()) error = reason;
  }
  Visited* find(json_t* object) {
    for (Visited& v : visited)
      if (v.object == object) return &v;
    return nullptr;
  }
};

}  // namespace engine
