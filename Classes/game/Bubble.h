// A ball of the game: on the board, in the shooter or waiting beside it. The rules look only at
// its colour and type; the picture, the countdown label and the open-box overlay follow them
// through setBubbleColor and setBubbleType. The node tree owns a bubble (board layer, shooter,
// an animation); the game never deletes one directly.
#pragma once
#include "Classes/board/BubbleKinds.h"
#include "engine/sprite/Sprite.h"

namespace engine {
class Label;
}

class Bubble : public engine::Sprite {
 public:
  static constexpr int kBoxOverlayTag = 101;

  // Row and column -1, no colour; the first setBubbleColor loads the picture.
  bool init() override;

  void setBubbleColor(BUBBLE_COLOR color);
  BUBBLE_COLOR getBubbleColor() const { return color_; }
  void setBubbleType(BUBBLE_TYPE type);
  BUBBLE_TYPE getBubbleType() const { return type_; }
  // A colour from 0 to 6 with no modifier.
  bool isBasicBubble() const { return color_ >= COLOR_0 && color_ <= COLOR_6 && type_ == TYPE_NORMAL; }

  void setRowIndex(int row) { rowIndex_ = row; }
  int getRowIndex() const { return rowIndex_; }
  void setColumnIndex(int column) { columnIndex_ = column; }
  int getColumnIndex() const { return columnIndex_; }

  // Shown on the countdown label when the bubble has one.
  void setCountDown(int count);
  int getCountDown() const { return countDown_; }

  // The sprite frame name for a colour and type.
  static std::string pictureName(BUBBLE_COLOR color, BUBBLE_TYPE type);

  // The colour a spawner grows, chosen on its first growth and kept.
  int pendingSpawnColor = COLOR_NONE;

 private:
  void showPicture();
  void updateBoxOverlay();

  int rowIndex_ = -1;
  int columnIndex_ = -1;
  BUBBLE_COLOR color_ = COLOR_NONE;
  BUBBLE_TYPE type_ = TYPE_NORMAL;
  int countDown_ = 0;
  engine::Label* countDownLabel = nullptr;  // a child; the node tree owns it
};
