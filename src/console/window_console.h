// The window console: the whole program, text and graphics screens, in an SDL2 window of
// 640 x 480 logical size (every mode fills it, as every mode filled the 4:3 monitor; the
// picture is letterboxed when the window's shape differs), keys of the window as PC keys, the
// bell as a flash. With a key script the keys go through the window's event queue and
// snapshots are taken as the script console takes them, the window's frame as the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/frame.h"
#include "console/key_decoder.h"
#include "console/key_script.h"
#include "console/snapshot_writer.h"
#include "pc/machine.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace console {

struct WindowSettings {
    bool scripted = false;          // VARDEK_KEYS given: keys from `items`, not from the user
    std::vector<ScriptItem> items;
    ScriptSettings snapshots;
};

class WindowConsole final : public pc::KeySource, public pc::Display {
public:
    explicit WindowConsole(WindowSettings settings);
    ~WindowConsole() override;
    WindowConsole(const WindowConsole&) = delete;
    WindowConsole& operator=(const WindowConsole&) = delete;

    // Opens the snapshot file and the window; false with `error` set when either cannot be.
    bool open(std::string& error);

    // Shows the display and waits for a key of the window (or of the script). Closing the
    // window ends the program as a hang-up does; a script that runs out, as the script
    // console's does.
    pc::KeyEvent wait_key() override;
    bool poll_key(pc::KeyEvent& key) override;
    void show() override;
    void bell() override;
    // Takes the final snapshot of a script, closes the window, prints the farewell lines.
    void finish(int status) override;

    // What the window shows, read back from its renderer: its whole output, letterbox included.
    Frame read_frame();

private:
    void present(bool read_back, Frame* frame);
    BlinkPhase phase() const;
    bool flashing() const;
    // Milliseconds until the picture next changes by itself (blink, end of a flash).
    int next_change_ms() const;
    bool handle(const SDL_Event& event, pc::KeyEvent& key);
    bool take_key(pc::KeyEvent& key);
    void push_script_key(const pc::KeyEvent& key);
    void next_script_item();
    void snapshot();
    void close_window();
    void check_end_signal();
    [[noreturn]] void input_gone(const char* reason);

    WindowSettings settings_;
    std::size_t next_ = 0;
    SnapshotWriter snapshots_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    KeyDecoder text_;            // typed text and control characters, as from a terminal
    uint32_t shown_at_ = 0;      // SDL ticks of the last show: the blink cycle starts there
    uint32_t flash_until_ = 0;   // the bell's flash lasts until then
    bool blinking_ = false;      // the screen shown has a cursor or blinking characters
    BlinkPhase last_phase_;
    bool last_flash_ = false;
};

// The entry of the window plugin library (which alone links SDL2): a window console made and
// opened, or null with `error` set. The program owns it from then on.
extern "C" WindowConsole* vardek_window_open(WindowSettings* settings, std::string* error);
using WindowOpener = WindowConsole* (*)(WindowSettings* settings, std::string* error);
constexpr const char* WINDOW_OPENER_ENTRY = "vardek_window_open";

}  // namespace console
