// The game screen: the board, the shooter and its guide, the shot as it is shown, scoring, the
// level's end and the props. One class with one file per concern (GameScene*.cpp). Built from the
// layout file "GameScene"; it is its own member binder, handler resolver and load listener. The
// rules of a shot live in Classes/board/: this class has the resolver work out a fired shot and
// then animates what it says happened.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/board/Board.h"
#include "Classes/board/BoardGrid.h"
#include "Classes/board/BoardRules.h"
#include "Classes/board/ShotResolver.h"
#include "Classes/dialogs/GameDialogHost.h"
#include "Classes/game/Bubble.h"
#include "Classes/game/PlayState.h"
#include "Classes/services/StageInfo.h"
#include "engine/base/Inspect.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/layout/NodeLoader.h"
#include "engine/node/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Sprite;
class TMXLayer;
class TMXTiledMap;
class Touch;
}  // namespace engine

class GameScene : public engine::Layer,
                  public engine::MemberVariableAssigner,
                  public engine::SelectorResolver,
                  public engine::NodeLoaderListener,
                  public BoardGrid,
                  public engine::Inspectable,
                  public GameDialogHost {
 public:
  // A scene holding a new game screen for the stage that "mode" and "level"/"utl" select; null
  // when the screen cannot be built (missing stage, broken map, empty colour list), with the
  // reason in the system log and in lastBuildError().
  static engine::Scene* scene();
  static const std::string& lastBuildError();

  GameScene();
  ~GameScene() override;
  bool init() override;

  // Layout binding.
  bool onAssignMember(engine::Ref* target, const char* memberName, engine::Node* node) override;
  engine::ControlHandler onResolveControlSelector(engine::Ref* target, const char* selectorName) override;
  engine::MenuHandler onResolveMenuItemSelector(engine::Ref* target, const char* selectorName) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
  bool isBuilt() const { return built_; }

  // What the play stands at (PlayState.h), and the board's bubbles in boardBubbles order.
  PlayState state() const;
  std::vector<PlacedBubble> boardContents() const;
  // The board as the shot resolver reads it (its anchors and the spawners' colours included).
  Board boardValue() const;
  // The guide's dots as drawn, in the board's coordinates, in drawing order.
  std::vector<engine::Vec2> guideDots() const;
  // The layer the board, the shooter's bubbles and the score labels are drawn in (the camera
  // moves it), for whoever looks at the drawing.
  const engine::Layer* boardView() const { return boardLayer; }

  // The commands: what a player's touches, the keys, the driver and the tools do to the game, each
  // refused (false, nothing changed) when the game takes no such input now.
  // Aims at a point of the screen as a finger does: the first call puts the finger down (refused
  // on the swap button, outside the aiming band or while the game takes no aim), later ones move
  // it. False when the game does not aim.
  bool aim(engine::Vec2 point);
  // The point that aims from the shooter at `degrees` (90 = straight up): on the ray from the
  // shooter's origin, 150 design units out unless that leaves the aiming band.
  engine::Vec2 aimPoint(double degrees) const { return aimPointFrom(shooterOrigin, degrees); }
  static engine::Vec2 aimPointFrom(engine::Vec2 origin, double degrees);
  // Lifts the finger that aim() put down: fires along its last point. False when nothing flies.
  bool fire();
  // The finger leaves without firing.
  void cancelAim();
  // Turns the keyboard's aim by `degrees` (positive = to the left) and fires along it; both
  // refused while a finger aims or something covers the screen.
  bool turnAim(float degrees);
  bool fireAlongAim();
  // Swaps the ready and the waiting bubble.
  bool swap();
  // Buys and uses a prop; with too few coins the not-enough-coins dialog opens instead (false).
  bool useProp(Prop prop);
  // The settings dialog over the game.
  void openSettings();
  // The player can aim and fire now: controls on, no shot flying, the camera at rest.
  bool isAcceptingInput() const;

  // The shot's chain (GameSceneChain.cpp). Everything a shot sets off that ends later (its flight
  // and wrap-up, every removal and fall, the delayed penalties and signs, the camera, the ten-left
  // warning, the win's delay) holds the chain open; the controls come back, and running out of
  // bubbles is judged, only once nothing holds it any more.
  bool isShotChainRunning() const;
  // Whether the game may still change: false once the level is finished (won, or out of bubbles
  // with the continue dialog open). Props, swaps and late callbacks ask it.
  bool isGameOpen() const { return !finished; }
  // The tutorial card is still over the screen.
  bool hasTutorialCard() const;
  // The screen has claimed the touch that is down (it is aiming).
  bool isAiming() const { return aiming_; }

  // Board (GameSceneBoard.cpp).
  Bubble* createBubble(BUBBLE_COLOR color, BUBBLE_TYPE type);
  int getWaitBubbleRandomColorIndex();
  bool initBoard();
  CellInfo cell(int row, int column) const override;
  Bubble* bubbleAt(int row, int column) const;

  // Play state (GameScene.cpp).
  LevelState* getLevelState();
  // Adds n (may be negative) to the shots left, clamped into 0 .. INT_MAX, and shows it. The
  // judgement and the controls then follow through the shot's chain: at once when no chain runs,
  // otherwise when it ends. Nothing changes once the level is finished.
  void addBubbleCount(int n);
  // Turns the controls on; refused while a shot's chain runs or the level is finished.
  void setEnable();
  void setDisableEnable();
  // The level's end once a shot's chain is over: true when it is decided (won, or out of shots
  // with the continue dialog opened).
  bool judgeFinish();
  void updateCoins() override;

  // Shooter and camera (GameSceneShooter.cpp).
  bool initReadyBubble(BUBBLE_COLOR color, BUBBLE_TYPE type);
  bool initWaitBubble(BUBBLE_COLOR color, BUBBLE_TYPE type);
  engine::Sprite* createSmallBall(int color);
  void refreshNavSmallBalls(engine::Vec2 direction);
  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);
  void updateCurRowCount();
  void updateCamera(bool animated = true);
  // Rows that run up past the band below the top bar would sit half under it: while any do, the
  // bar's background lets them show through (its numbers stay solid); once the board fits below
  // it again, the bar is solid. Animated changes wait for the camera to bring the rows down.
  static constexpr uint8_t kSeeThroughBarOpacity = 150;
  void updateTopBarLook(bool cameraArrived);

  // Playing without a mouse (GameSceneKeys.cpp): arrows turn the aim by 1 degree (0.1 with the
  // fine modifier), Space and Enter fire, Tab swaps, 1-3 press the guide-line, bomb and colour
  // props. The aim's angle is shown while the keyboard aims.
  static constexpr float kLowestKeyboardAngle = 17.5f;  // the shooter refuses flatter shots
  void onKeyboardKey(engine::KeyCode key);
  bool isKeyboardAiming() const { return keyboardAiming_; }

  // A faded, fallen or celebrating bubble leaves where it is: its burst, its 10 points.
  void showRemoved(engine::Node* node, bool star);
  // The shot as it is shown (GameSceneShot.cpp): the flight's fixed step, then each step of the
  // resolver's events when the animation that leads to it ends.
  static constexpr float kFlightInterval = 0.0125f;
  void onUpdate(float dt);
  void addBoardBubble(Bubble* from, BUBBLE_COLOR color, BUBBLE_TYPE type, int countdown, int row, int column);
  // What the resolver needs of the play for the next shot fired from `state`.
  static ShotPlayState shotPlayStateFor(const PlayState& state);

  // Level end (GameSceneEnd.cpp).
  void win();
  void fail() override;
  void addGameContinueBubbles(int n) override;
  void onBack() override;
  // Replaces the scene with the map of the current mode; with no map registered, records it.
  void leaveToMap() override;
  // Where the game screen puts the dialogs it opens: above its bars.
  static constexpr int kDialogZOrder = 50;
  // The not-enough-coins dialog over the game screen (the continue dialog's coins fell short).
  void openNoCoinsDialog() override;
  bool isShouldShowInterstitialAdWhenLevelFinish();
  void showScreenAd();
  // The process-wide count of finished games behind the interstitial rule; tests start afresh.
  static void resetInterstitialCounter();

  // Scoring (GameSceneScore.cpp).
  void initScoreLabels();
  engine::Label* createScoreLabel();
  engine::Label* popScoreLabel();
  void pushScoreLabel(engine::Label* label);
  void showScore(int points, engine::Vec2 position);
  void showPopBonusScore(int points);
  void showDropBonusScore(int points);
  void showFinishBonusScore(int points);
  void addScore(int points);
  void showHappyStar(engine::Vec2 position);

  // Props (GameSceneProps.cpp).
  void onButtonClicked(engine::Ref* sender, engine::ControlEvent event);
  int bombPrice() const;
  int colorPrice() const;

  void inspect(json_t* state) const override;
  // The board's bubbles in boardBubbles order (row, column, color, type, countdown, x, y).
  json_t* describeBoard() const;

 private:
  // The play state that state() reports, and what it is built from.
  // --- board state ---
  std::array<std::array<Bubble*, BOARD_COLUMNS>, BOARD_ROWS> board{};
  std::vector<Bubble*> boardBubbles;
  std::vector<RowCol> anchorCells;
  engine::Layer* boardLayer = nullptr;  // a child of bottomLayer
  float boardHeight = 0;
  int curRowCount = 0;

  // --- play state ---
  std::vector<std::string> shotColors;
  int shotColorIndex = 0;
  int score = 0;
  int leftBubbleCount = 0;
  bool navActive = false;
  bool controlsEnabled = false;
  bool levelStarted = false;
  int starsLeft = 0;
  int poppedCount = 0;
  int droppedCount = 0;
  int starsTotal = 0;
  LevelState* levelState = nullptr;
  StageInfo* stage = nullptr;
  int shotCount = 0;
  int propCode = 0;
  bool finished = false;
  int coinContinues = 0;
  int videoContinues = 0;
  int bombBuys = 0;
  int colorBuys = 0;

  // --- shooter ---
  Bubble* readyBubble = nullptr;
  Bubble* waitBubble = nullptr;
  engine::Vec2 shooterOrigin{160, 74.75f};
  float shotAngle = 90;
  engine::Node* guideNode = nullptr;
  engine::Vec2 shotVelocity;

  // The dialog the screen has opened last but could not show, and its arguments; empty once a
  // real dialog is shown.
  std::string pendingDialog;
  std::vector<int> pendingDialogArguments;
  size_t dialogsOpened = 0;

  void holdShotChain();
  void releaseShotChain();
  // When nothing holds the chain: the judgement, then the controls if the level goes on.
  void settleShotChain();
  bool buildGame(std::string* error);
  bool initGame(std::string* error);
  void initGameUI();
  void onBackKey();
  void onFirstShot();
  void adjustPropPricesForStage();
  void setPriceLabel(int tag, int price);
  void aimAt(engine::Vec2 point);
  // A short note above the prop's price label `tag` that the price went up.
  void notePriceRise(int tag);
  // Clears the guide dots and the angle readout, and ends a touch's aim, as a dialog opens.
  void dropAim();
  // The cannon's angle for an aim in `direction` (degrees, 90 = up), within its firing limits.
  static float aimAngle(engine::Vec2 direction);
  // Fires the ready bubble along `direction` when the game takes a shot now.
  void fireToward(engine::Vec2 direction);
  void initKeyboard();
  // The screen takes input of its own: its touches are on (the controls) and no dialog or tutorial
  // card covers it.
  bool isUncovered() const;
  void showKeyboardAngle(bool shown);
  // A touch may aim: a bubble in the shooter, the game open, no shot's chain running.
  bool isAimable() const;
  // Where the camera puts the ready bubble for the current shotAngle, in boardLayer coordinates.
  engine::Vec2 readyBubblePlace() const;
  // Window height - 262: the height of rows that fits between the top bar and the shooter.
  float bandBelowTopBar() const;
  float cameraReference() const;  // the camera's b: the used rows' height, at least bandBelowTopBar()
  void playEffect(const char* file);
  void placeOnBoard(Bubble* bubble, int row, int column);
  std::vector<RowCol> boardCells() const;  // the cells of boardBubbles, oldest first
  void counterEffect(engine::Color4F startColor, bool autoRemove);
  void takeOffBoard(Bubble* bubble);
  // The fired shot worked out from the board and play as they stand, drawing from the game's
  // generator: what the flight and the chain after it then show.
  void resolveFiredShot(engine::Vec2 direction);
  void playStep(const std::shared_ptr<const ShotResult>& result, int step, engine::Node* subject);
  void playEvent(const std::shared_ptr<const ShotResult>& result, const ShotEvent& event,
                 engine::Node* subject);
  engine::Vec2 boardPlaceOf(const engine::Node* node) const;
  // The shot is counted and the waiting bubble moves up.
  void countShot();
  // Puts a new bubble of `color` in the shooter's empty slot (0 ready, 1 waiting).
  void fillShooter(int slot, BUBBLE_COLOR color);
  // The analytics line of a decided level.
  void logFinish();
  void showTenLeftWarning();
  void showBonus(int points, float y);
  int litStarCount() const;
  // Where a score label shows points scored at `position` (boardLayer coordinates).
  engine::Vec2 scoreLabelPlace(const engine::Label* label, engine::Vec2 position) const;
  // The dialogs the screen opens (GameSceneDialogs.cpp), each handed this screen as its host.
  // The mode's win dialog, with the coins just awarded (and in the Up mode the rung just won).
  void openWinDialog(int coins, int rung);
  void openFailDialog();          // the mode's fail dialog
  void openContinueDialog();      // out of shots with stars left
  void openQuitQuestion();        // leaving a started level
  // Without a map to leave to, the way out ("LevelLayer" or "UpLevelLayer") is recorded instead.
  void recordWayOut(const char* screen);
  // Shows `dialog` over the bars; a dialog whose layout could not be read (null) is recorded for
  // the tools as `name` with its arguments instead. `decides` closes the questions of the level.
  void presentDialog(BaseLayer* dialog, const char* name, std::vector<int> arguments, bool decides);
  // Removes the settings dialog and the quit question, when open.
  void closeQuestionsOfTheLevel();
  bool buyShooterProp(BUBBLE_COLOR color);
  bool buyGuideLine();
  // The number of shooter entry i, taken cyclically.
  int shotColorEntry(int entryIndex) const;
  // The colour of shooter entry i; 9 draws a random basic colour.
  BUBBLE_COLOR shooterColorForEntry(int entryIndex);
  engine::Label* replaceWithCharMap(engine::Node* placeholder, const char* sheet, int width, int height,
                                    const std::string& text);

  // Layout members.
  engine::RefPtr<engine::Label> lbLeftBubble, lbLevel, lbScore, lbCoins;
  engine::RefPtr<engine::Layer> layerStars, bottomLayer, layerBottom;
  engine::RefPtr<engine::Sprite> shooterSprite;

  // The char-map counters that replace the place holders.
  engine::Label* leftBubbleLabel = nullptr;
  engine::Label* levelLabel = nullptr;
  engine::Label* scoreLabel = nullptr;
  engine::Label* coinsLabel = nullptr;
  engine::Label* starsLeftLabel = nullptr;  // null when the layout has none
  engine::Sprite* topBarBackground = nullptr;  // owned by the top bar; null when the layout has none

  engine::RefPtr<engine::TMXTiledMap> tileMap;
  engine::TMXLayer* bubbleLayer = nullptr;  // owned by tileMap
  std::vector<engine::Label*> scoreLabelPool;  // children of boardLayer
  std::vector<engine::Label*> shownScoreLabels_;  // handed out by popScoreLabel, not yet back
  engine::Label* bonusLabel = nullptr;

  // The shot under way: the resolver's outcome, and where the showing of it stands.
  std::shared_ptr<const ShotResult> shot_;
  int flightStep_ = 0;
  size_t nextBreak_ = 0;
  engine::RefPtr<Bubble> landedShot_;
  bool winStarted_ = false;  // the shot's win is being shown
  bool winHeld_ = false;     // the win's delay holds the chain until the win is recorded
  engine::EventListenerTouchOneByOne* touchListener = nullptr;
  std::string boardError_;  // why initBoard failed
  bool built_ = false;
  int shotChainHolds_ = 0;
  bool cameraMoving_ = false;
  bool aiming_ = false;
  bool keyboardAiming_ = false;
  engine::Vec2 fingerAt_;  // where the aiming finger was last
  engine::Node* angleTag_ = nullptr;     // a child of this screen, holding angleLabel_
  engine::Label* angleLabel_ = nullptr;
};

class GameSceneLoader : public engine::LayerLoader {
 public:
  engine::Node* createNode() override;
};
