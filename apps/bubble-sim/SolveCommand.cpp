/*
 * Adds the `solve` command, whose loop looks at the running game once a step and either dismisses
 * a tutorial card, lets a shot settle or chooses the next shot. To choose, it forks one child per
 * angle; the child shoots in its own copy of the process and sends one double back through a pipe.
 * The parent's game advances only through the `run` lambda, which also lists each line in the
 * answer, so a new step that changes the game must go through it too.
 */
#include "apps/bubble-sim/SolveCommand.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/game/GameScene.h"
#include "Classes/game/GuideLayer.h"
#include "apps/bubble-sim/Driver.h"
#include "engine/base/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace sim {
namespace {

GameScene* runningGame() {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  if (!scene || scene->getChildrenCount() == 0) return nullptr;
  return dynamic_cast<GameScene*>(scene->getChildren().front());
}

bool won(const GameScene& game) { return game.starsLeft == 0 && game.finished; }

// Higher is better: a win first (with shots to spare), then fewer stars left, then points.
double value(const GameScene& game) {
  // The weights keep the ranks apart while scores stay below a million. A win with 3 shots left
  // and 5000 points is 1000003005000; an open game with 2 stars left, 4000 points and 50 bubbles
  // is -1996050, below one with 1 star left, no points and 80 bubbles at -1000080.
  if (won(game)) return 1e12 + game.leftBubbleCount * 1e6 + game.score;
  if (game.finished) return -1e12;
  return -game.starsLeft * 1e6 + game.score - static_cast<double>(game.boardBubbles.size());
}

bool failed(const std::string& answer) { return answer.find("\"error\"") != std::string::npos; }

// The candidate's value, measured in a child process whose store is a throw-away one, so that
// nothing it does reaches the parent's progress.
double tryInChild(Driver& driver, const std::string& shot) {
  int fds[2];
  if (pipe(fds) != 0) return -1e18;
  engine::UserDefault::reset();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    engine::FileUtils::getInstance()->setWritablePath("/nonexistent/bubble-sim-solve");
    bool quit = false;
    // Lower than the -1e12 of a lost game, so a refused shot ranks below every shot that could be
    // played.
    double v = -1e18;
    if (!failed(driver.handle(shot, &quit))) {
      driver.handle("settle 60", &quit);
      if (GameScene* game = runningGame()) v = value(*game);
    }
    ssize_t written = write(fds[1], &v, sizeof v);
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
    // which would otherwise print the parent's pending output again.
    _exit(written == sizeof v ? 0 : 1);
  }
  // Must come before the read: while the parent holds a write end, a child that dies without
  // writing would leave the read waiting forever.
  close(fds[1]);
  double v = -1e18;
  if (pid > 0) {
    if (read(fds[0], &v, sizeof v) != sizeof v) v = -1e18;
    // Reaps the child; otherwise each choice of a shot would leave its finished children behind as
    // zombies.
    waitpid(pid, nullptr, 0);
  }
  close(fds[0]);
  return v;
}

}  // namespace

void addSolveCommand(Driver& driver) {
  driver.addCommand("solve", [&driver](const auto& args, std::string* error) -> json_t* {
    if (!args.empty()) {
      *error = "usage: solve";
      return nullptr;
    }
    if (!runningGame()) {
      *error = "no game screen is running";
      return nullptr;
    }
    json_t* lines = json_array();
    auto run = [&](const std::string& line) {
      bool quit = false;
      std::string answer = driver.handle(line, &quit);
      json_array_append_new(lines, json_string(line.c_str()));
      return answer;
    };
    // The limit counts cards and waits as well as shots, so the loop ends even if a card never
    // closes.
    for (int step = 0; step < 400; ++step) {
      GameScene* game = runningGame();
      if (!game || game->finished) break;
      if (game->hasTutorialCard()) {
        // A tool card closes on its button, a plain card on any touch.
        engine::Vec2 at(160, 240);
        for (engine::Node* child : game->getChildren()) {
          // The tap goes to the middle of the hole: x from 100 to 140 and y from 60 to 100 give
          // `tap 120 80`. Without such a guide it stays at 160 240.
          if (auto* guide = dynamic_cast<GuideLayer*>(child); guide && guide->getToolGuideIndex() != 3)
            at = {(guide->getHole().minX() + guide->getHole().maxX()) / 2, (guide->getHole().minY() + guide->getHole().maxY()) / 2};
        }
        run("tap " + std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y)));
        run("frames 30");
        continue;
      }
      if (game->isShotChainRunning()) {
        run("settle 60");
        continue;
      }
      double bestValue = -1e18;
      std::string best;
      // Counting in whole tenths keeps the text exact, 215 becoming "21.5". The steps of 1.5 give
      // 94 candidates, from 20.0 to 159.5.
      for (int tenths = 200; tenths <= 1600; tenths += 15) {
        std::string shot = "shoot " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
        double v = tryInChild(driver, shot);
        // Strictly greater, so the first of equal angles wins and a failed try at -1e18 is never
        // picked; if all fail, `best` stays empty and the search stops.
        if (v > bestValue) bestValue = v, best = shot;
      }
      if (best.empty() || failed(run(best))) break;
      run("settle 60");
    }
    run("settle 60");
    // Looked up again because the commands above may have changed the screen; with no game
    // running, `won` is false.
    GameScene* game = runningGame();
    json_t* result = json_object();
    json_object_set_new(result, "won", json_boolean(game && won(*game)));
    json_object_set_new(result, "inputs", lines);
    return result;
  });
}

}  // namespace sim
