// The SDL back end's window mapping, input and sound, without a display or a sound card.
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/backends/sdl/SdlAudio.h"
#include "engine/input/EventDispatcher.h"
#include "tests/sdl/SdlFixture.h"

using namespace engine;

// Checks how window pixels map to design units, how SDL mouse and key events become touches and
// keys, and how SdlAudio behaves with and without a device. The viewport test calls
// SdlViewport::fit directly, and the window test opens a real SdlPlatform on the dummy driver. The
// input tests build SDL events by hand, pass them to handleEvent and compare what the listeners
// recorded in seen. The sound tests write a small wave file into the asset folder before they ask
// for it by name.
TEST(SdlViewportTest, TheDesignWidthFillsTheWindowWithinTheHeightsLayoutsAreMadeFor) {
  struct Case {
    int width, height;
    SDL_Rect area;
    float scale;
  };
  // At 900 × 700 the width alone would leave under 480 units of height, so the height decides: 320
  // * 700 / 480 rounds to 467 pixels, the scale is 467 / 320 = 1.459375 and the left bar is (900 -
  // 467) / 2 = 216. At 640 × 2000 the scale of 2 would show 1000 units, so the area stops at 700 *
  // 2 = 1400 pixels with 300 above and below.
  const Case cases[] = {
      {640, 1138, {0, 0, 640, 1138}, 2},          // 9:16, about twice the design size
      {320, 480, {0, 0, 320, 480}, 1},            // the design size itself
      {900, 700, {216, 0, 467, 700}, 1.459375f},  // too wide: bars left and right
      {640, 2000, {0, 300, 640, 1400}, 2},        // too tall: bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SdlViewport v = SdlViewport::fit(c.width, c.height, 320, 480, 700);
    EXPECT_EQ(v.pixels.x, c.area.x);
    EXPECT_EQ(v.pixels.y, c.area.y);
    EXPECT_EQ(v.pixels.w, c.area.w);
    EXPECT_EQ(v.pixels.h, c.area.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    // The area's corners are the design area's corners, y up.
    Vec2 bottomLeft = v.toDesign(static_cast<float>(c.area.x), static_cast<float>(c.area.y + c.area.h));
    Vec2 topRight = v.toDesign(static_cast<float>(c.area.x + c.area.w), static_cast<float>(c.area.y));
    EXPECT_NEAR(bottomLeft.x, 0, 1e-3);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-3);
    EXPECT_NEAR(topRight.x, 320, 1e-3);
    // The visible height comes from the rounded area and not from the limits: 1138 / 2 = 569,
    // while 700 / 1.459375 is about 479.66 and not quite 480.
    EXPECT_NEAR(topRight.y, static_cast<float>(c.area.h) / c.scale, 1e-3);
  }
}

// A screen is laid out for the visible height it was built with: a resized window keeps that
// height and shows all of it, scaled and centred, until the window's shape is adopted again.
TEST(SdlWindowTest, AResizeLetterboxesTheHeightTheScreenWasBuiltFor) {
  // SDL reads the driver names when it initialises, so they are set before the window opens. This
  // test has no fixture to do it.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Director::getInstance().reset();
  Director::getInstance().setDesignResolution(320, 480);
  std::string error;
  auto platform = SdlPlatform::openWindow({"test", 640, 1138}, &error);
  ASSERT_TRUE(platform) << error;
  // 640 pixels across 320 units is a scale of 2, and 1138 / 2 = 569 lies between the limits, so it
  // is kept whole.
  EXPECT_FLOAT_EQ(Director::getInstance().getWinSize().height, 569);
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  struct Case {
    int width, height;
  } cases[] = {{1000, 700}, {300, 1200}, {640, 1138}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SDL_SetWindowSize(window, c.width, c.height);
    // The event carries no size, its data fields stay 0, so the new size has to come from the
    // window resized just above.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    platform->handleEvent(e);
    EXPECT_FLOAT_EQ(Director::getInstance().getWinSize().height, 569);
    const SDL_Rect& area = platform->viewport().pixels;
    EXPECT_GE(area.x, 0);
    EXPECT_GE(area.y, 0);
    EXPECT_LE(area.x + area.w, c.width);
    EXPECT_LE(area.y + area.h, c.height);
    // Whole pixels bend the ratio slightly: at 300 × 1200 the height 533.4 becomes a whole number,
    // and 533 / 300 is 1.777 against 1.778.
    EXPECT_NEAR(static_cast<double>(area.h) / area.w, 569.0 / 320, 0.01);
    // At least one side must reach the window's edge, otherwise a picture that is merely too small
    // would pass.
    EXPECT_TRUE(area.w == c.width || area.h == c.height);
  }
  SDL_SetWindowSize(window, 1000, 700);
  // 1000 × 700 would give only 224 units of height at full width, so the adopted height is raised
  // to the minimum of 480.
  platform->adoptWindowShape();
  EXPECT_FLOAT_EQ(Director::getInstance().getWinSize().height, 480);  // as wide as it gets
  Director::getInstance().reset();
  // The local platform is destroyed when the test returns, so the global pointer is cleared first.
  setPlatform(nullptr);
}

class InputTest : public SdlFixture {
 protected:
  void SetUp() override {
    SdlFixture::SetUp();
    open(640, 2000);  // scale 2, with bars of 300 pixels above and below the game
    auto* touches = EventListenerTouchOneByOne::create();
    // record returns nothing, so the comma expression supplies the true that onTouchBegan has to
    // return.
    touches->onTouchBegan = [this](Touch* t, Event*) { return record("began", t), true; };
    touches->onTouchMoved = [this](Touch* t, Event*) { record("moved", t); };
    touches->onTouchEnded = [this](Touch* t, Event*) { record("ended", t); };
    touches->onTouchCancelled = [this](Touch* t, Event*) { record("cancelled", t); };
    Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(touches, -1);
    auto* keys = EventListenerKeyboard::create();
    // Releases alone are recorded, so a key adds one entry each time it goes up, however many key
    // downs came before.
    keys->onKeyReleased = [this](KeyCode key, Event*) {
      seen.push_back(key == KeyCode::Back ? "back" : "other key");
    };
    Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);
  }
  void record(const char* phase, Touch* t) {
    seen.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                   std::to_string(static_cast<int>(t->getLocation().y)));
  }
  // Motion and button events use different members of the SDL_Event union, so the type picks which
  // one is filled. held matters for motion only, where it tells a drag from a plain move.
  void mouse(Uint32 type, int x, int y, Uint32 held = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.state = held;
    } else {
      e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    platform->handleEvent(e);
  }
  void key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    platform->handleEvent(e);
  }
  std::vector<std::string> seen;
};

TEST_F(InputTest, TheMouseIsTheOneTouchInDesignCoordinates) {
  mouse(SDL_MOUSEMOTION, 10, 10);        // no button held: nothing
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);  // on the bar above the game: not a touch
  mouse(SDL_MOUSEBUTTONUP, 100, 100);
  // The game covers window rows 300 to 1700 at scale 2, so this is (100 / 2, (1700 - 1600) / 2) =
  // (50, 50). The drag to (300, 1000) gives (150, 350) and the release at (320, 900) gives (160,
  // 400).
  mouse(SDL_MOUSEBUTTONDOWN, 100, 1600);  // 100 px from the game's bottom
  mouse(SDL_MOUSEMOTION, 300, 1000, SDL_BUTTON_LMASK);
  mouse(SDL_MOUSEBUTTONUP, 320, 900);
  EXPECT_EQ(seen, (std::vector<std::string>{"began 50,50", "moved 150,350", "ended 160,400"}));
}

TEST_F(InputTest, EscapeAndBackspaceAreTheBackKey) {
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  key(SDL_KEYDOWN, SDLK_ESCAPE, true);  // auto-repeat
  key(SDL_KEYUP, SDLK_ESCAPE);
  key(SDL_KEYDOWN, SDLK_BACKSPACE);
  key(SDL_KEYUP, SDLK_BACKSPACE);
  key(SDL_KEYDOWN, SDLK_a);
  key(SDL_KEYUP, SDLK_a);
  // Three keys went up but two entries are expected: the letter must not reach the listener, not
  // even as "other key".
  EXPECT_EQ(seen, (std::vector<std::string>{"back", "back"}));
}

class SoundTest : public SdlFixture {
 protected:
  // A tenth of a second of a square wave, 8-bit mono PCM.
  void writeWave(const std::string& name) {
    const uint32_t rate = 8000, samples = 800;
    // The name may hold a folder, as in "sounds/pop.wav", and ofstream does not create folders.
    std::filesystem::create_directories(std::filesystem::path(assets / name).parent_path());
    std::ofstream out(assets / name, std::ios::binary);
    // Numbers are written in the machine's own byte order, which matches the little-endian WAV
    // format on little-endian machines.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk, 8 for
    // the data header and 800 samples make 836.
    u32(36 + samples);
    out << "WAVEfmt ";
    // One channel of 8 bits makes a frame one byte, so the byte rate equals the sample rate and
    // the block size is 1.
    u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
    out << "data";
    u32(samples);
    // The value flips each 20 samples, a period of 40, or 200 Hz at 8000 samples a second. 56 and
    // 200 lie 72 either side of 128, the silent level of unsigned 8-bit PCM.
    for (uint32_t i = 0; i < samples; ++i) out.put(static_cast<char>((i / 20) % 2 ? 200 : 56));
  }
};

TEST_F(SoundTest, SoundsPlayAndMissingFilesAreLoggedOnceAndSkipped) {
  writeWave("sounds/pop.wav");
  SdlAudio audio(true);
  ASSERT_TRUE(audio.isOpen()) << "the dummy audio driver should open";
  unsigned id = audio.playEffect("sounds/pop.wav", false, 1, -0.5f, 0.8f);
  EXPECT_NE(id, 0u);
  audio.stopEffect(id);
  // Asked for twice on purpose: both calls must return 0, yet the log count below allows one line.
  EXPECT_EQ(audio.playEffect("sounds/none.wav", false, 1, 0, 1), 0u);
  EXPECT_EQ(audio.playEffect("sounds/none.wav", false, 1, 0, 1), 0u);
  audio.playMusic("sounds/pop.wav", true);
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.pauseMusic();
  audio.resumeMusic();
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.playMusic("sounds/nothing.mp3", true);
  EXPECT_FALSE(audio.isMusicPlaying());
  auto lines = takeLogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "sdl: sound sounds/none.wav: not found"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "sdl: sound sounds/nothing.mp3: not found"), 1);
}

TEST_F(SoundTest, WithoutAnAudioDeviceEverythingIsSilent) {
  writeWave("sounds/pop.wav");
  // The bad driver is set just around the constructor and the dummy one put back at once, so later
  // tests in this process can open audio.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudio audio(true);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(audio.isOpen());
  // The file exists, so 0 here comes from the closed device and not from a missing sound.
  EXPECT_EQ(audio.playEffect("sounds/pop.wav", true, 1, 0, 1), 0u);
  audio.playMusic("sounds/pop.wav", true);
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.stopAllEffects();
}
