// The SDL2 window console: the renderer's 640 x 480 frame in a streaming texture under a
// logical size (letterbox, nearest-pixel scaling), blinking cursor and text, the bell's flash,
// keys through the one key table, key scripts through the event queue, snapshots.

#include "console/window_console.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/end_signals.h"
#include "console/farewell.h"
#include "console/utf8.h"
#include "pc/dos.h"
#include "pc/video.h"

namespace console {
namespace {

// The adapters' blink rates: the cursor every 16 frames of 60 Hz, blinking text every 32.
constexpr uint32_t CURSOR_BLINK_MS = 267, TEXT_BLINK_MS = 2 * CURSOR_BLINK_MS;
constexpr uint32_t FLASH_MS = 100;
// How long a wait may sleep before it looks for a hang-up or termination.
constexpr int SIGNAL_CHECK_MS = 250;
constexpr uint32_t OPAQUE = 0xFF000000u;

// A window as large as fits nine tenths of the desktop in whole multiples of 640 x 480.
int window_scale() {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
    const int scale = std::min(desktop.w * 9 / 10 / FRAME_WIDTH, desktop.h * 9 / 10 / FRAME_HEIGHT);
    return std::max(scale, 1);
}

bool screen_blinks(const pc::ScreenView& view) {
    if (view.graphics) return false;
    if (view.cursor_shape != 0) return true;
    return std::any_of(view.attrs.begin(), view.attrs.end(), [](uint8_t a) { return (a & 0x80) != 0; });
}

// The frame the window shows: the display scaled to the logical size; inverted during a flash.
Frame window_frame(BlinkPhase phase, bool flash) {
    const pc::ScreenView view = pc::read_screen_view();
    Frame frame = to_frame(scale_picture(screen_picture(view, phase), FRAME_WIDTH, FRAME_HEIGHT));
    if (flash)
        for (uint32_t& pixel : frame.pixels) pixel ^= 0xFFFFFFu;
    return frame;
}

}  // namespace

WindowConsole::WindowConsole(WindowSettings settings)
    : settings_(std::move(settings)), snapshots_(settings_.snapshots) {}

WindowConsole::~WindowConsole() { close_window(); }

bool WindowConsole::open(std::string& error) {
    if (!snapshots_.open(error)) return false;
    // Before SDL starts, so that SDL leaves SIGTERM to the console's own exit path.
    catch_end_signals();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // A scripted run has a window of the logical size, so that its frames are the renderer's.
    const int scale = settings_.scripted ? 1 : window_scale();
    window_ = SDL_CreateWindow("VARDEK II", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               FRAME_WIDTH * scale, FRAME_HEIGHT * scale, SDL_WINDOW_RESIZABLE);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ != nullptr)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     FRAME_WIDTH, FRAME_HEIGHT);
    if (texture_ == nullptr || SDL_RenderSetLogicalSize(renderer_, FRAME_WIDTH, FRAME_HEIGHT) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        close_window();
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetWindowMinimumSize(window_, FRAME_WIDTH / 4, FRAME_HEIGHT / 4);
    SDL_StartTextInput();
    return true;
}

void WindowConsole::close_window() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (window_ != nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last one out also ends what SDL started besides (its desktop bus connection).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

BlinkPhase WindowConsole::phase() const {
    if (settings_.scripted) return {};  // snapshots see the visible half, always
    const uint32_t elapsed = SDL_GetTicks() - shown_at_;
    return {elapsed / CURSOR_BLINK_MS % 2 == 0, elapsed / TEXT_BLINK_MS % 2 == 0};
}

bool WindowConsole::flashing() const {
    return !settings_.scripted && !SDL_TICKS_PASSED(SDL_GetTicks(), flash_until_);
}

int WindowConsole::next_change_ms() const {
    const uint32_t now = SDL_GetTicks();
    uint32_t wait = SIGNAL_CHECK_MS;
    if (blinking_) wait = std::min(wait, CURSOR_BLINK_MS - (now - shown_at_) % CURSOR_BLINK_MS);
    if (last_flash_) wait = std::min(wait, flash_until_ > now ? flash_until_ - now : 0);
    return static_cast<int>(wait);
}

// Draws the current frame. With `read_back`, `frame` receives the whole output as it stands
// before it is shown (renderers keep no picture after presenting one).
void WindowConsole::present(bool read_back, Frame* frame) {
    if (renderer_ == nullptr) return;
    last_phase_ = phase();
    last_flash_ = flashing();
    Frame shown = window_frame(last_phase_, last_flash_);
    for (uint32_t& pixel : shown.pixels) pixel |= OPAQUE;
    SDL_UpdateTexture(texture_, nullptr, shown.pixels.data(), FRAME_WIDTH * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (read_back) {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        frame->width = width;
        frame->height = height;
        frame->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        // Without the logical size the viewport is the whole output, bars included.
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels.data(), width * 4);
        SDL_RenderSetLogicalSize(renderer_, FRAME_WIDTH, FRAME_HEIGHT);
        for (uint32_t& pixel : frame->pixels) pixel &= ~OPAQUE;
    }
    SDL_RenderPresent(renderer_);
}

Frame WindowConsole::read_frame() {
    Frame frame;
    present(true, &frame);
    return frame;
}

void WindowConsole::show() {
    shown_at_ = SDL_GetTicks();
    blinking_ = screen_blinks(pc::read_screen_view());
    present(false, nullptr);
    // The window stays responsive during long work; the events wait in the queue.
    SDL_PumpEvents();
}

void WindowConsole::bell() {
    if (settings_.scripted) {
        snapshots_.bell();
        return;
    }
    flash_until_ = SDL_GetTicks() + FLASH_MS;
    present(false, nullptr);
}

bool WindowConsole::take_key(pc::KeyEvent& key) {
    Decoded decoded;
    while (text_.next(decoded, true)) {
        if (decoded.kind == Decoded::key) {
            key = decoded.event;
            return true;
        }
        bell();
    }
    return false;
}

// A key of the window's table, a Ctrl-letter as the control character a terminal sends, or
// typed text; the rest of the events keep the window drawn.
bool WindowConsole::handle(const SDL_Event& event, pc::KeyEvent& key) {
    switch (event.type) {
        case SDL_QUIT: input_gone("the window was closed");
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                present(false, nullptr);
            return false;
        case SDL_KEYDOWN: {
            // In a scripted run only the script types (its events carry no window).
            if (settings_.scripted && event.key.windowID != 0) return false;
            const SDL_Keycode sym = event.key.keysym.sym;
            if (window_key_event(sym, key)) return true;
            if ((event.key.keysym.mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z)
                text_.feed(sym - SDLK_a + 1);
            return take_key(key);
        }
        case SDL_TEXTINPUT:
            if (settings_.scripted && event.text.windowID != 0) return false;
            for (const char* c = event.text.text; *c != '\0'; ++c) text_.feed(static_cast<unsigned char>(*c));
            return take_key(key);
        default: return false;
    }
}

// A script's key as the window would give it: a key of the table pressed, or its character
// typed as text.
void WindowConsole::push_script_key(const pc::KeyEvent& key) {
    SDL_Event event{};
    if (const int keycode = window_keycode_of(key)) {
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = keycode;
    } else {
        event.type = SDL_TEXTINPUT;
        // Code 255 shows as a space but is typed as the no-break space it stands for.
        const char32_t ch = key.ascii == 0xFF ? U'\u00A0' : pc::cp437_to_unicode(key.ascii);
        std::string text;
        utf8_append(text, ch);
        std::memcpy(event.text.text, text.c_str(), text.size() + 1);
    }
    SDL_PushEvent(&event);
}

void WindowConsole::next_script_item() {
    while (next_ < settings_.items.size()) {
        const ScriptItem& item = settings_.items[next_++];
        if (!item.snapshot) {
            push_script_key(item.key);
            return;
        }
        snapshot();
    }
    snapshot();
    snapshots_.close();
    close_window();
    std::fflush(stdout);
    pc::program_abort(3);
}

void WindowConsole::snapshot() {
    snapshots_.take([this] { return read_frame(); });
}

pc::KeyEvent WindowConsole::wait_key() {
    show();
    pc::KeyEvent key;
    if (take_key(key)) return key;
    for (;;) {
        check_end_signal();
        SDL_Event event;
        if (settings_.scripted) {
            if (SDL_PollEvent(&event)) {
                if (handle(event, key)) return key;
            } else {
                next_script_item();
            }
            continue;
        }
        if (SDL_WaitEventTimeout(&event, next_change_ms())) {
            if (handle(event, key)) return key;
        } else {
            const BlinkPhase now = phase();
            if ((blinking_ && (now.cursor != last_phase_.cursor || now.text != last_phase_.text)) ||
                flashing() != last_flash_)
                present(false, nullptr);
        }
    }
}

bool WindowConsole::poll_key(pc::KeyEvent& key) {
    check_end_signal();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (handle(event, key)) return true;
    // Script keys are typed ahead of time: none is ever "already waiting".
    return !settings_.scripted && take_key(key);
}

void WindowConsole::finish(int) {
    if (settings_.scripted) snapshot();
    snapshots_.close();
    close_window();
    const std::string out = farewell_text("");
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void WindowConsole::check_end_signal() {
    switch (end_signal()) {
        case 0: return;
        case SIGHUP: input_gone("hang-up");
        default: input_gone("terminated");
    }
}

void WindowConsole::input_gone(const char* reason) {
    close_window();
    std::fprintf(stderr, "vardek: %s\n", reason);
    pc::program_abort(2);
}

extern "C" WindowConsole* vardek_window_open(WindowSettings* settings, std::string* error) {
    auto* window = new WindowConsole(std::move(*settings));
    if (window->open(*error)) return window;
    delete window;
    return nullptr;
}

}  // namespace console
