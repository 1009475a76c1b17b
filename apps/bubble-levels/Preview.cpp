/*
 * Starts the given levels one after another, lets each run one frame, draws the running scene into
 * a single reused offscreen picture and copies that into the level's cell of one large sheet,
 * which is saved as a PNG at the end. The session drives the game, while the offscreen platform
 * only draws. Without SDL the same function returns false with a reason.
 */
#include "apps/bubble-levels/Preview.h"

#ifdef BUBBLE_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "Classes/game/GameScene.h"
#include "apps/shared/HeadlessSession.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"

bool writeContactSheet(headless::Session& session, const std::vector<int>& levels, int columns, int width,
                       const std::string& file, std::string* error) {
  static engine::SdlFonts fonts;
  session.platform().setTextMeasurer([](const std::string& text, const std::string& font, float size) {
    return fonts.measure(text, font, size);
  });
  engine::Size visible = engine::Director::getInstance().getWinSize();
  int height = static_cast<int>(static_cast<float>(width) * visible.height / visible.width);
  int count = static_cast<int>(levels.size());
  // Rounds up so that a part-filled last row gets its space: 45 levels in 20 columns give (45 +
  // 19) / 20 = 3 rows.
  int rows = (count + columns - 1) / columns;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, columns * width, rows * height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!sheet) {
    *error = SDL_GetError();
    return false;
  }
  SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 24, 24, 32, 255));
  auto picture = engine::SdlPlatform::openOffscreen(width, height, error);
  if (!picture) {
    SDL_FreeSurface(sheet);
    return false;
  }
  for (size_t index = 0; index < levels.size(); ++index) {
    int level = levels[index];
    // Reseeded for each level, so a board's random draws do not depend on the levels drawn before
    // it.
    engine::setFixedRandomSeed(true, 1);
    std::string reason;
    if (!headless::startGame(level, 0, &reason)) {
      std::fprintf(stderr, "bubble-levels: level %d: %s\n", level, reason.c_str());
      // A level that will not start leaves its cell in the background colour, and the later
      // pictures keep their places.
      continue;
    }
    session.runFrames(1);
    picture->drawOffscreen(*engine::Director::getInstance().getRunningScene(), visible);
    int at = static_cast<int>(index);
    SDL_Rect place{(at % columns) * width, (at / columns) * height, width, height};
    SDL_BlitSurface(picture->offscreenPicture(), nullptr, sheet, &place);
    std::fprintf(stderr, "\rpreview: %zu of %zu levels", index + 1, levels.size());
  }
  std::fprintf(stderr, "\n");
  bool saved = IMG_SavePNG(sheet, file.c_str()) == 0;
  if (!saved) *error = IMG_GetError();
  SDL_FreeSurface(sheet);
  return saved;
}

#else

bool writeContactSheet(headless::Session&, const std::vector<int>&, int, int, const std::string&, std::string* error) {
  *error = "built without the SDL back end";
  return false;
}

#endif
