/*
 * Holds a table of scene factories and switches the running scene through it. A switch looks up
 * the factory, calls it, and hands the scene to the Director only if one was made.
 */
#include "Classes/services/Screens.h"

#include <map>

#include "Classes/services/GameData.h"
#include "engine/base/Director.h"

namespace {

std::map<Screen, ScreenFactory>& factories() {
  // Created on first use, so registration works even during static initialisation.
  static std::map<Screen, ScreenFactory> registered;
  return registered;
}

}  // namespace

void registerScreen(Screen screen, ScreenFactory factory) {
  if (factory) {
    // Registering a screen again replaces its earlier factory.
    factories()[screen] = std::move(factory);
  } else {
    factories().erase(screen);
  }
}

bool hasScreen(Screen screen) { return factories().count(screen) != 0; }

bool replaceWithScreen(Screen screen) {
  auto found = factories().find(screen);
  if (found == factories().end()) return false;
  engine::Scene* scene = found->second();
  if (!scene) return false;
  engine::Director::getInstance().replaceScene(scene);
  return true;
}

// Mode 1 falls back to UpMap, any other mode to LevelMap; false means that the map failed too.
bool replaceWithGameOrMap() {
  if (replaceWithScreen(Screen::Game)) return true;
  return replaceWithScreen(GameData::getInstance()->getCurrentMode() == 1 ? Screen::UpMap : Screen::LevelMap);
}
