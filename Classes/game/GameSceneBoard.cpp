// The board: bubbles made by kind, the random shooter colours, and the starting board built from
// the level map.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Classes/services/EncryptedAsset.h"
#include "Classes/game/GameScene.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/base/Motion.h"
#include "engine/base/Random.h"
#include "engine/tmx/TMXTiledMap.h"

using namespace engine;

// Builds the starting board from the stage's tile map and answers lookups into it. initBoard reads
// and parses the map, creates the board layer, then turns each filled tile into a Bubble held both
// in the board grid and in boardBubbles; bubbleAt and cell read the grid. stage, bottomLayer and
// shotColors must be set first, since random tiles take their colour from that list.
Bubble* GameScene::createBubble(BUBBLE_COLOR color, BUBBLE_TYPE type) {
  Bubble* bubble = makeAutoreleased<Bubble>();
  if (!bubble) return nullptr;
  bubble->setBubbleColor(color);
  bubble->setBubbleType(type);
  return bubble;
}

int GameScene::getWaitBubbleRandomColorIndex() {
  int count = static_cast<int>(shotColors.size());
  if (count == 0) return COLOR_0;  // the build refuses such a stage; this only keeps the index valid
  int32_t v = random48();
  // The factor is 1/2^31, turning a 31-bit draw into a fraction: with 5 entries, v = 1073741824
  // gives 0.5, then 2.5, so index 2.
  int i = static_cast<int>(static_cast<float>(count) * (static_cast<float>(v) * 4.656612873077393e-10f));
  // A draw near 2^31 rounds up to 2^31 as a float, making the fraction 1 and the index one past
  // the end.
  if (i == count) i = count - 1;
  if (i < 0) i = 0;
  // The result is the colour number stored in the entry, not the entry's index.
  return std::atoi(shotColors[static_cast<size_t>(i)].c_str());
}

bool GameScene::initBoard() {
  char name[32];
  std::snprintf(name, sizeof name, "share/map/m%d", stage->stageid);
  std::string xml, error;
  if (!readEncryptedAsset(name, 10240, &xml, &error)) {
    boardError_ = std::string(name) + ": " + error;
    return false;
  }
  tileMap.reset(TMXTiledMap::createWithXML(xml, "share/map", &error));
  if (!tileMap) {
    boardError_ = std::string(name) + ": not a tile map: " + error;
    return false;
  }
  bubbleLayer = tileMap->getLayer("bubble");
  if (!bubbleLayer) {
    boardError_ = std::string(name) + ": the map has no layer \"bubble\"";
    return false;
  }
  int rows = static_cast<int>(tileMap->getMapSize().height);
  // Rows must fit the fixed board array; a wider map passes, its extra columns unread.
  if (rows < 1 || rows > BOARD_ROWS || tileMap->getMapSize().width < BOARD_COLUMNS) {
    boardError_ = std::string(name) + ": the map must be at least 11 tiles wide and 1 to 150 high";
    return false;
  }
  curRowCount = rows;
  boardHeight = getRowHeight(rows);

  boardLayer = Layer::create();
  boardLayer->setContentSize({Director::getInstance().getWinSize().width, boardHeight});
  boardLayer->setAnchorPoint({0, 0});
  boardLayer->setIgnoreAnchorPointForPosition(false);
  boardLayer->setPosition(0, 100);
  bottomLayer->addChild(boardLayer);

  // Runs over the whole array, not just the map's rows, so cells below the map are null.
  for (int r = 0; r < BOARD_ROWS; ++r) {
    for (int c = 0; c < columnsInRow(r); ++c) {
      auto& cell = board[static_cast<size_t>(r)][static_cast<size_t>(c)];
      cell = nullptr;
      if (r >= rows) continue;
      GidBubble kind = bubbleForGid(bubbleLayer->getTileGIDAt(c, r));
      if (kind.empty) continue;
      if (kind.star) ++starsLeft;
      if (kind.anchor) anchorCells.push_back({r, c});
      // Each random tile takes one draw in row, then column order; reordering the loops changes
      // the board a given generator state yields.
      BUBBLE_COLOR color =
          kind.randomShooterColor ? static_cast<BUBBLE_COLOR>(getWaitBubbleRandomColorIndex()) : kind.color;
      Bubble* bubble = createBubble(color, kind.type);
      if (!bubble) continue;
      bubble->setCountDown(kind.countdown);
      bubble->setPosition(cellCentre(r, c, boardHeight));
      boardLayer->addChild(bubble);
      cell = bubble;
      bubble->setRowIndex(r);
      bubble->setColumnIndex(c);
      boardBubbles.push_back(bubble);
      if (color == COLOR_SPAWNER && !engine::isReducedMotion()) {
        bubble->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, 0.9f, 1.1f), ScaleTo::create(0.5f, 1.1f, 0.9f))));
      }
    }
  }
  // Copied only after the loop, once starsLeft has counted the star tiles.
  starsTotal = starsLeft;
  return true;
}

Bubble* GameScene::bubbleAt(int row, int column) const {
  // Outside the board gives null, just like an empty cell.
  return isInsideBoard(row, column) ? board[static_cast<size_t>(row)][static_cast<size_t>(column)] : nullptr;
}

CellInfo GameScene::cell(int row, int column) const {
  Bubble* b = bubbleAt(row, column);
  if (!b) return {};
  return {true, b->getBubbleColor(), b->getBubbleType()};
}
