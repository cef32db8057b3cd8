// The window console through SDL's dummy video driver: the window's frame read back pixel for
// pixel against the renderer in every kind of mode, letterboxed and doubled when the window
// changes size; the window's keys and a script's keys through the event queue; closing the
// window ends the program as a hang-up does.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "console/frame.h"
#include "console/key_script.h"
#include "console/window_console.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "support/test_chart.h"
#include "unit/console/key_names.h"

namespace {

// Shared tools of the window tests. The usual order is make, open, start, draw, show, then
// read_frame, whose result is compared with renderer_frame or with known pixels.
class Window : public ::testing::Test {
protected:
    // SDL picks its video driver when video is initialised, so the variable must be set before a
    // test opens its window. The last argument replaces a value already in the environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // The picture tests ask for a scripted console without items, the tests of real key events for
    // one that is not scripted, and the script test passes its items.
    static console::WindowConsole make(bool scripted, std::vector<console::ScriptItem> items = {}) {
        console::WindowSettings settings;
        settings.scripted = scripted;
        settings.items = std::move(items);
        return console::WindowConsole(std::move(settings));
    }
    // Sets up the machine with the given adapter and otherwise default settings. Tests call it
    // with the window already open, so one window can show several machines in turn.
    static void start(pc::Adapter adapter) {
        pc::MachineConfig config;
        config.adapter = adapter;
        pc::machine_init(config);
    }
    // The expected frame, made by the renderer straight from the machine without the window. It
    // reads the screen as it is at the call, so call it before the machine is started again or
    // drawn on.
    static console::Frame renderer_frame() {
        return console::to_frame(console::scale_picture(console::screen_picture(pc::read_screen_view()),
                                                        console::FRAME_WIDTH, console::FRAME_HEIGHT));
    }
    // Finds the console's SDL window by trying the low window ids, which SDL counts from 1. It
    // returns the first one alive, so a test should hold only one window; null means that none was
    // found.
    static SDL_Window* the_window() {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
        return nullptr;
    }
    // Places the cursor anew for each character, so nothing depends on whether a write moves it.
    // There is no wrapping: the text has to fit in its row.
    static void text(int row, int col, const std::string& s, uint8_t attr) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            pc::video_set_cursor(row, col + static_cast<int>(i));
            pc::video_write_char_attr(static_cast<uint8_t>(s[i]), attr, 1);
        }
    }
};

TEST_F(Window, FrameIsTheRenderersPixelForPixel) {
    struct Case {
        const char* name;
        pc::Adapter adapter;
        std::function<void()> draw;
    };
    // Each draw runs on a machine just started with the case's adapter, so a case sets its own
    // video mode and leaves nothing for the next.
    const Case cases[] = {
        {"text with cursor", pc::Adapter::ega,
         [] {
             text(3, 10, "Xbar and R", 0x1E);
             text(4, 10, "blinking", 0x8C);
             // The text calls above move the cursor, so its final place and shape are set after
             // them.
             pc::video_set_cursor(5, 12);
             pc::video_set_cursor_shape(0, 6);
         }},
        {"monochrome text", pc::Adapter::mono, [] { text(0, 0, "MONO", 0x70); }},
        {"40 columns", pc::Adapter::cga40, [] { text(24, 39, "Z", 0x4F); }},
        {"EGA chart", pc::Adapter::ega,
         [] {
             pc::video_set_mode(16);
             test_chart::draw_ega_chart();
             test_chart::ega_pixel(639, 349, 15);
         }},
        {"CGA 320 x 200", pc::Adapter::cga,
         [] {
             pc::video_set_mode(4);
             pc::video_set_background(1);
             pc::video_set_cursor(0, 0);
             pc::video_teletype('C', 2);
         }},
        {"Hercules page", pc::Adapter::mono,
         [] {
             pc::port_out(0x3BF, 3);
             pc::port_out(0x3B8, 0x0A);
             // The page is four banks of 0x2000 bytes with 90 bytes to a row. 0x2000 leaves 2 over
             // when divided by 90, so counting straight through moves the lit byte from bank to
             // bank: byte 0 of a row in the first, 88 in the second, then 86 and 84.
             for (int i = 0; i < 0x8000; ++i) pc::mem_write(0xB000, static_cast<uint16_t>(i), i % 90 == 0 ? 0x80 : 0);
         }},
    };
    console::WindowConsole window = make(true);
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    for (const Case& c : cases) {
        start(c.adapter);
        c.draw();
        window.show();
        const console::Frame frame = window.read_frame();
        // The sizes are checked first because the loop below uses one index for both frames.
        ASSERT_EQ(frame.width, console::FRAME_WIDTH) << c.name;
        ASSERT_EQ(frame.height, console::FRAME_HEIGHT) << c.name;
        const console::Frame expected = renderer_frame();
        for (std::size_t i = 0; i < frame.pixels.size(); ++i)
            ASSERT_EQ(frame.pixels[i], expected.pixels[i]) << c.name << ", pixel " << i % 640 << "," << i / 640;
    }
    // Facts of the last two frames that do not come from the renderer: the EGA chart's
    // bottom-right pixel in the bottom-right corner; the Hercules page's 1-pixel lines every
    // 720 / 90 columns survive its reduction to 640.
    start(pc::Adapter::ega);
    pc::video_set_mode(16);
    // The last pixel of the 640 x 350 screen. Scaled to 640 x 480 it must still reach the corner,
    // the last element of the frame.
    test_chart::ega_pixel(639, 349, 15);
    window.show();
    EXPECT_EQ(window.read_frame().pixels.back(), 0xFFFFFFu);
    start(pc::Adapter::mono);
    pc::port_out(0x3BF, 3);
    pc::port_out(0x3B8, 0x0A);
    // Here the count starts again in each bank, so the lit byte is the first of every row. Its top
    // bit is the leftmost pixel, which makes a single vertical line at x = 0.
    for (int i = 0; i < 0x8000; ++i) pc::mem_write(0xB000, static_cast<uint16_t>(i), (i % 0x2000) % 90 == 0 ? 0x80 : 0);
    window.show();
    const console::Frame herc = window.read_frame();
    int lit = 0;
    for (int x = 0; x < 640; ++x) lit += herc.pixels[static_cast<std::size_t>(240 * 640 + x)] != 0;
    EXPECT_EQ(lit, 1) << "the line at x = 0 alone";
}

TEST_F(Window, LetterboxedOrEnlargedWhenTheWindowChangesSize) {
    console::WindowConsole window = make(true);
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    start(pc::Adapter::ega);
    pc::video_set_mode(16);
    test_chart::draw_ega_chart();
    // Taken once at the renderer's own size. The screen does not change afterwards, so both window
    // sizes are checked against it.
    const console::Frame expected = renderer_frame();
    SDL_Window* sdl_window = the_window();
    ASSERT_NE(sdl_window, nullptr);

    // The height fits already, so the picture keeps its 640 columns and the 360 left over are
    // split into black bars of 180: window column 180 shows picture column 0, and column 819 shows
    // column 639.
    SDL_SetWindowSize(sdl_window, 1000, 480);
    window.show();
    console::Frame frame = window.read_frame();
    ASSERT_EQ(frame.width, 1000);
    ASSERT_EQ(frame.height, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 1000; ++x) {
            const uint32_t got = frame.pixels[static_cast<std::size_t>(y * 1000 + x)];
            const bool inside = x >= 180 && x < 820;
            const uint32_t want = inside ? expected.pixels[static_cast<std::size_t>(y * 640 + x - 180)] : 0;
            ASSERT_EQ(got, want) << "pixel " << x << "," << y;
        }

    // Twice the size both ways, so each picture pixel fills a 2 x 2 block: window pixel (5, 3)
    // shows picture pixel (2, 1). The row must be halved before it is multiplied by 640.
    SDL_SetWindowSize(sdl_window, 1280, 960);
    window.show();
    frame = window.read_frame();
    ASSERT_EQ(frame.width, 1280);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 1280; ++x)
            ASSERT_EQ(frame.pixels[static_cast<std::size_t>(y * 1280 + x)],
                      expected.pixels[static_cast<std::size_t>(y / 2 * 640 + x / 2)])
                << "pixel " << x << "," << y;
}

SDL_Event key_down(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// SDL reports typed characters as text events, apart from key presses. The event holds a small
// fixed buffer, so a long string would be cut.
SDL_Event text_input(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
    return event;
}

TEST_F(Window, KeysOfTheWindowArePcKeys) {
    console::WindowConsole window = make(false);
    std::string error;
    ASSERT_TRUE(window.open(error)) << error;
    start(pc::Adapter::ega);
    // Opening the window can queue events of its own; they are dropped so that only the events
    // pushed below are read.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event events[] = {
        key_down(SDLK_F1),      key_down(SDLK_KP_ENTER), key_down(SDLK_a),  // a letter comes as text
        text_input("\xC3\xA9"), text_input("\xE2\x82\xAC"),                 // e acute; the euro: a bell
        key_down(SDLK_h, KMOD_LCTRL), key_down(SDLK_PAGEDOWN), key_down(SDLK_ESCAPE),
        text_input("ab"),
    };
    for (SDL_Event& event : events) ASSERT_EQ(SDL_PushEvent(&event), 1);
    std::string got;
    // Nine events give eight keys: the press of the letter a and the euro sign give none, and the
    // last text gives two. The loop stops after seven, between 'a' and 'b', to show that the rest
    // of a text event is kept for the next call.
    for (int i = 0; i < 7; ++i) got += (i ? " " : "") + console_test::key_name(window.wait_key());
    EXPECT_EQ(got, "F1 ENTER 0x82 BKSP PGDN ESC 'a'");
    pc::KeyEvent key;
    ASSERT_TRUE(window.poll_key(key));
    EXPECT_EQ(console_test::key_name(key), "'b'");
    EXPECT_FALSE(window.poll_key(key));
}

TEST_F(Window, AScriptsKeysComeThroughTheEventQueue) {
    std::vector<console::ScriptItem> items;
    std::string error;
    ASSERT_TRUE(console::parse_key_script(
        "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 ENTER ESC BKSP TAB SPACE UP DOWN LEFT RIGHT HOME END PGUP "
        "PGDN INS DEL \"Yn7 \xC3\xA9\xC2\xA0~\"",
        items, error)) << error;
    // The console gets a copy of the items, and the test keeps its own to compare with.
    console::WindowConsole window = make(true, items);
    ASSERT_TRUE(window.open(error)) << error;
    start(pc::Adapter::ega);
    for (const console::ScriptItem& item : items) {
        const pc::KeyEvent key = window.wait_key();
        EXPECT_EQ(console_test::key_name(key), console_test::key_name(item.key));
        // key_name tells printable characters by ASCII code alone, so the scan code is compared as
        // well.
        EXPECT_EQ(key.scan, item.key.scan) << console_test::key_name(item.key);
    }
}

TEST_F(Window, ClosingTheWindowEndsTheProgramAsAHangUp) {
    // With this style the child runs the test binary afresh instead of going on from a fork, so it
    // does not inherit SDL's state or threads from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 9 sets a window that did not open apart from the expected code 2. If wait_key
    // returned, the statement would end without exiting and the test would fail.
    EXPECT_EXIT(
        {
            console::WindowConsole window = make(false);
            std::string error;
            if (!window.open(error)) std::exit(9);
            start(pc::Adapter::ega);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            window.wait_key();
        },
        ::testing::ExitedWithCode(2), "the window was closed");
}

}  // namespace
