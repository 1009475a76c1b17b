// A game controller drives the game as the keyboard does: a virtual controller (no hardware)
// presses each button through SDL's game-controller path, and the platform's event handling must
// turn it into the key the README promises.
#include <ostream>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlKeys.h"
#include "engine/input/EventDispatcher.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/Prerequisite.h"

using namespace engine;

namespace {

// Each test gets its own virtual pad. SetUp registers a recording listener, attaches and maps the
// device and lets the platform open it; press() then delivers its events before returning, so
// `seen` can be compared straight afterwards.
class GamepadTest : public SdlFixture {
 protected:
  void SetUp() override {
    SdlFixture::SetUp();
    startGamepads();
    BUBBLE_NEEDS(SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0, "no game-controller subsystem: " << SDL_GetError());
    auto* keys = EventListenerKeyboard::create();
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    // The fine flag is sampled while the press is being dispatched; releases always record false,
    // so expected releases carry false even while the modifier is held.
    keys->onKeyPressed = [this, &dispatcher](KeyCode key, Event*) {
      seen.push_back({key, true, dispatcher.isFineModifierHeld()});
    };
    keys->onKeyReleased = [this](KeyCode key, Event*) { seen.push_back({key, false, false}); };
    dispatcher.addEventListenerWithFixedPriority(keys, 1);

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "bubblecore test pad";
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    BUBBLE_NEEDS(deviceIndex_ >= 0, "no virtual joysticks in this SDL: " << SDL_GetError());
    // Joystick button N is the controller's button N, whatever SDL would guess for the device.
    char guid[64];
    // The mapping is keyed by the device's GUID and reads like "<guid>,bubblecore test
    // pad,a:b0,b:b1,...". This identity mapping is what lets press() pass a controller button as a
    // raw joystick button index.
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex_), guid, sizeof guid);
    std::string mapping = std::string(guid) + ",bubblecore test pad";
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
      if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
        mapping += std::string(",") + name + ":b" + std::to_string(b);
    }
    // This must come before pump(), so the mapping is in place when the platform handles the
    // device's arrival. Zero is accepted because SDL returns it when an existing mapping is
    // updated, as happens when a later test maps the same GUID.
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    pump();  // the platform opens the controller as it is plugged in
    // The lookup takes an instance ID, not a device index, and only finds controllers that are
    // already open, so null means the platform opened none.
    pad_ = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex_));
    ASSERT_NE(pad_, nullptr) << "the platform did not open the plugged-in controller";
  }
  // GoogleTest runs this even when SetUp stopped early, hence the index check. The removal is
  // pumped while the platform still exists, since the base TearDown destroys it.
  void TearDown() override {
    if (deviceIndex_ >= 0) {
      SDL_JoystickDetachVirtual(deviceIndex_);
      pump();
    }
    stopGamepads();
    SdlFixture::TearDown();
  }
  void pump() {
    SDL_PumpEvents();
    for (SDL_Event event; SDL_PollEvent(&event);) platform->handleEvent(event);
  }
  void press(SDL_GameControllerButton button, bool down) {
    // Setting a virtual button only stores its state; the joystick update turns the change into
    // events, which pump() then hands to the platform.
    SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad_), button, down ? SDL_PRESSED : SDL_RELEASED);
    SDL_JoystickUpdate();
    pump();
  }

  struct Key {
    KeyCode key;
    bool pressed, fine;
    bool operator==(const Key& o) const { return key == o.key && pressed == o.pressed && fine == o.fine; }
    // GoogleTest finds this by argument-dependent lookup and uses it to print mismatched keys
    // readably.
    friend void PrintTo(const Key& k, std::ostream* os) {
      // Indexed by the numeric value of KeyCode, so the entries must stay in step with that enum.
      static const char* names[] = {"Back", "Menu", "Other", "Left", "Right", "Up", "Down",
                                    "Enter", "Space", "Tab", "1", "2", "3"};
      *os << names[static_cast<int>(k.key)] << (k.pressed ? " pressed" : " released") << (k.fine ? " (fine)" : "");
    }
  };
  std::vector<Key> seen;
  // Stays -1 until a device is attached, which tells TearDown whether there is one to detach.
  int deviceIndex_ = -1;
  // Borrowed from SDL's list of open controllers; the fixture never closes it.
  SDL_GameController* pad_ = nullptr;
};

TEST_F(GamepadTest, EachButtonIsTheKeyItStandsFor) {
  struct Case {
    SDL_GameControllerButton button;
    KeyCode key;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::Right},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::Up},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::Down},
      {SDL_CONTROLLER_BUTTON_A, KeyCode::Enter},         {SDL_CONTROLLER_BUTTON_B, KeyCode::Back},
      {SDL_CONTROLLER_BUTTON_X, KeyCode::Tab},           {SDL_CONTROLLER_BUTTON_Y, KeyCode::Digit1},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::Digit2}, {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Digit3},
      {SDL_CONTROLLER_BUTTON_START, KeyCode::Menu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    seen.clear();
    press(c.button, true);
    press(c.button, false);
    // Comparing the whole list also catches repeated or extra keys: A must give exactly Enter
    // pressed, then Enter released, neither of them fine.
    EXPECT_EQ(seen, (std::vector<Key>{{c.key, true, false}, {c.key, false, false}}));
  }
  // Buttons with no meaning in the game press nothing.
  seen.clear();
  press(SDL_CONTROLLER_BUTTON_GUIDE, true);
  press(SDL_CONTROLLER_BUTTON_GUIDE, false);
  press(SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
  press(SDL_CONTROLLER_BUTTON_LEFTSTICK, false);
  EXPECT_TRUE(seen.empty());
}

TEST_F(GamepadTest, TheLeftShoulderHeldMakesTheStepsFine) {
  press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  // Five button changes give three entries: the shoulder produces no key of its own, the first
  // Right is fine because the shoulder is down, and the last is not because it was let go.
  EXPECT_EQ(seen, (std::vector<Key>{{KeyCode::Right, true, true}, {KeyCode::Right, false, false},
                                    {KeyCode::Right, true, false}}));
}

}  // namespace
