// Screens and dialogs that can describe their state to the headless driver implement this.
// The state goes into a JSON object (jansson) under the names the game uses for its fields.
#pragma once
#include <jansson.h>

namespace engine {

class Inspectable {
 public:
  virtual ~Inspectable() = default;
  // Adds this object's fields to `state`, a JSON object.
  virtual void inspect(json_t* state) const = 0;
};

}  // namespace engine
