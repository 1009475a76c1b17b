// What a game screen's play stands at, as a value: what the tools, the tests and the level bot
// read of it (GameScene::state()). It changes only through the screen's commands (aim, fire,
// swap, useProp, …) and what a shot sets off; during a shot's chain the counters move as each
// step of it is shown.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Classes/board/BubbleKinds.h"
#include "Classes/services/StageInfo.h"
#include "engine/base/Types.h"

// A bubble of the board, or one in the shooter (row and column -1 there).
struct PlacedBubble {
  int row = -1, column = -1;
  BUBBLE_COLOR color = COLOR_NONE;
  BUBBLE_TYPE type = TYPE_NORMAL;
  int countdown = 0;
  engine::Vec2 position;  // in the board's coordinates
  float rotation = 0;     // degrees clockwise (a bubble keeps its symbol upright)
};

// The props of the bar under the board that coins buy.
enum class Prop { GuideLine, Bomb, ColorBubble };

struct PlayState {
  bool built = false;
  bool hasStage = false;
  StageInfo stage{};  // the stage played
  int score = 0;
  int leftBubbleCount = 0;  // shots left
  int starsLeft = 0, starsTotal = 0;
  int shotCount = 0;  // shots fired
  int poppedCount = 0, droppedCount = 0;
  std::vector<std::string> shotColors;
  int shotColorIndex = 0;  // the shooter entry the next refill takes
  int propCode = 0;
  int coinContinues = 0, videoContinues = 0;
  int bombBuys = 0, colorBuys = 0;
  int curRowCount = 0;
  float boardHeight = 0;
  float boardLayerY = 0;  // where the camera holds the board
  float shotAngle = 90;  // degrees, 90 = straight up
  engine::Vec2 shooterOrigin;
  bool navActive = false;  // the long guide line is on
  bool controlsEnabled = false;
  bool levelStarted = false;
  bool finished = false;
  bool busy = false;            // a shot's chain is running
  bool acceptingInput = false;  // the player can aim and fire now
  bool aiming = false;          // a touch aims
  bool keyboardAiming = false;
  bool tutorial = false;  // the tutorial card is over the screen
  bool hasReady = false, hasWait = false;
  PlacedBubble ready, wait;
  size_t dialogsOpened = 0;
  // The dialog opened last that could not be shown (its layout missing), and its arguments.
  std::string pendingDialog;
  std::vector<int> pendingDialogArguments;
};
