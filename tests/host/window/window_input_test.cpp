// The window host's input on SDL's display-less driver: SDL's mouse, wheel and finger events
// reach the PC's pointer at the cell worked out by hand from the window's fit, motion only with a
// button held, and the host's pause ends on a key or a click as platform/host.h says.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/window/window_host.h"
#include "platform/keyboard_bios.h"
#include "platform/machine.h"
#include "platform/pointer_bios.h"

namespace {

// The host's window, sized to 1024 x 768: all of it 4:3 face, a border band of 32 x 24 pixels,
// the picture 960 x 720 at (32, 24); in the 80 x 25 text mode a cell is 12 x 28.8 pixels.
class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only this process's own SDL: the end-to-end tests of the same binary start windows on Xvfb,
    // and their children inherit the environment.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) saved_driver_ = driver;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(host_.start(&error)) << error;
    for (uint32_t id = 1; id < 16 && window_ == nullptr; ++id) window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
    SDL_SetWindowSize(window_, 1024, 768);
    host_.delay(0);  // takes the resize
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    clearPointerQueue();
  }

  void TearDown() override {
    if (saved_driver_.empty())
      unsetenv("SDL_VIDEODRIVER");
    else
      setenv("SDL_VIDEODRIVER", saved_driver_.c_str(), 1);
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
  static SDL_Event button(uint32_t type, uint8_t which_button, int x, int y) {
    SDL_Event e = {};
    e.type = type;
    e.button.button = which_button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }

  std::string saved_driver_;
  WindowHost host_;
  SDL_Window* window_ = nullptr;
};

struct Expected {
  PointerAction action;
  PointerButton button;
  int column, row;
  bool touch;
};

void expectEvents(const std::vector<Expected>& expected) {
  ASSERT_EQ(pointerQueueLength(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    const PointerEvent e = takePointer();
    EXPECT_EQ(e.action, expected[i].action);
    EXPECT_EQ(e.button, expected[i].button);
    EXPECT_EQ(e.column, expected[i].column);
    EXPECT_EQ(e.row, expected[i].row);
    EXPECT_EQ(e.touch, expected[i].touch);
  }
}

}  // namespace

// Window pixel (146, 153) is column 10, row 5 ((146.5 - 32) / 12 = 9.5, (153.5 - 24) / 28.8 = 4.5);
// (1000, 10) lies on the right and top border, held to column 80, row 1. Motion counts only while
// the button is down; the right button comes as the right button.
TEST_F(WindowInput, ButtonsAndDragsLandOnTheCellUnderThem) {
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 146, 153));
  SDL_Event move = {};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 158;  // (158.5 - 32) / 12 = 10.5: column 11
  move.motion.y = 153;
  move.motion.state = SDL_BUTTON_LMASK;
  push(move);
  push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 158, 153));
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1000, 10));
  push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1000, 10));
  host_.delay(0);
  expectEvents({{PointerAction::Press, PointerButton::Left, 10, 5, false},
                {PointerAction::Move, PointerButton::None, 11, 5, false},
                {PointerAction::Release, PointerButton::Left, 11, 5, false},
                {PointerAction::Press, PointerButton::Right, 80, 1, false},
                {PointerAction::Release, PointerButton::Right, 80, 1, false}});
  // With no button down the pointer merely passes over the window.
  SDL_Event idle_move = move;
  idle_move.motion.state = 0;
  SDL_PushEvent(&idle_move);
  host_.delay(0);
  EXPECT_EQ(pointerQueueLength(), 0);
}

// A finger is the left button, marked as touch, at its fraction of the window; the wheel gives one
// event per notch at the mouse's place (the mouse has not moved: the top-left corner, column 1,
// row 1), away from the user as WheelUp.
TEST_F(WindowInput, FingerAndWheel) {
  SDL_Event finger = {};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 146.5f / 1024;
  finger.tfinger.y = 153.5f / 768;
  push(finger);
  SDL_Event second = finger;  // a second finger meanwhile is no pointer
  second.tfinger.fingerId = 8;
  push(second);
  finger.type = SDL_FINGERUP;
  push(finger);
  SDL_Event wheel = {};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  push(wheel);
  wheel.wheel.y = 1;
  push(wheel);
  host_.delay(0);
  expectEvents({{PointerAction::Press, PointerButton::Left, 10, 5, true},
                {PointerAction::Release, PointerButton::Left, 10, 5, true},
                {PointerAction::WheelDown, PointerButton::None, 1, 1, false},
                {PointerAction::WheelDown, PointerButton::None, 1, 1, false},
                {PointerAction::WheelUp, PointerButton::None, 1, 1, false}});
}

// The window's pause ends when a key or a click arrives meanwhile, not after its 20 seconds (a
// bound far beyond the 200 ms the input takes to come), and the key or click is waiting then.
TEST_F(WindowInput, APauseEndsOnAKeyOrAClick) {
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "a click" : "a key");
    std::thread input([click] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      SDL_Event e = {};
      if (click) {
        e = button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 146, 153);
      } else {
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.keysym.sym = SDLK_ESCAPE;
      }
      SDL_PushEvent(&e);
    });
    const auto start = std::chrono::steady_clock::now();
    host_.delay(20'000);
    const auto took = std::chrono::steady_clock::now() - start;
    input.join();
    EXPECT_LT(took, std::chrono::seconds(10));
    if (click) {
      EXPECT_EQ(pointerQueueLength(), 1);
    } else {
      EXPECT_EQ(keyQueueLength(), 1);
      EXPECT_EQ(biosTakeKey(), 0x011B);
    }
  }
}

// wake() from another thread ends a pause too.
TEST_F(WindowInput, WakeEndsAPause) {
  std::thread other([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    host_.wake();
  });
  const auto start = std::chrono::steady_clock::now();
  host_.delay(20'000);
  const auto took = std::chrono::steady_clock::now() - start;
  other.join();
  EXPECT_LT(took, std::chrono::seconds(10));
}
