// The message dialog: one text and a button that closes it, whatever the button's tag.
#pragma once
#include <string>

#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class UpModeLockLayer : public BaseLayer {
 public:
  // The text is copied, so a caller's temporary text is safe to pass.
  static UpModeLockLayer* getLayer(const char* text);
  UpModeLockLayer();

 protected:
  void onEntrance() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Node> layerButtons;  // any kind: only its buttons' titles are used
  engine::RefPtr<engine::Label> lbContent;
  std::string text_;
  bool hasText_ = false;
};

using UpModeLockLayerLoader = DialogLoader<UpModeLockLayer>;
