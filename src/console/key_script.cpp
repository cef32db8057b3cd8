// The key script parser: white-space separated tokens (key names, quoted text, one-character
// tokens, SNAP) with '#' comments, turned into the list of items the script console plays.

#include "console/key_script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/utf8.h"
#include "pc/keyboard.h"
#include "pc/video.h"

namespace console {
namespace {

// Turns script text into ScriptItems in one left-to-right pass. load_key_script reads the whole
// file and hands it to parse_key_script, which runs a Parser over it. The parser's loop looks at
// one byte to choose between blanks, comments, quoted text and bare tokens; characters from quotes
// and from one-character tokens both go through type(), which appends the item. A parse error
// stops the pass at once, with the items found so far still in the list.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Only ASCII letters change, whatever the locale, so the bytes of a UTF-8 character pass through
// intact.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// True when the token is exactly one well-formed UTF-8 character.
bool single_character(const std::string& token, char32_t& ch) {
    if (token.empty()) return false;
    int length = utf8_length(static_cast<uint8_t>(token[0]));
    // The length must match before decoding, so the decoder is never asked to read past the token.
    return length != 0 && static_cast<std::size_t>(length) == token.size() &&
           utf8_decode(reinterpret_cast<const uint8_t*>(token.data()), length, ch);
}

// Keeps references to the caller's text, list and error string, so it must not outlive them; pos_
// and line_ only move forward, which makes one object good for one run.
class Parser {
public:
    Parser(const std::string& text, std::vector<ScriptItem>& items, std::string& error)
        : text_(text), items_(items), error_(error) {}

    bool run() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                // Comment, quote and token scans stop at a newline and leave it for this branch,
                // so each line is counted once.
                ++line_;
                ++pos_;
            } else if (is_space(c)) {
                ++pos_;
            } else if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (c == '"') {
                if (!quoted_text()) return false;
            } else if (!bare_token()) {
                return false;
            }
        }
        return true;
    }

private:
    bool fail(const std::string& why) {
        error_ = "key script line " + std::to_string(line_) + ": " + why;
        return false;
    }

    // Reads one UTF-8 character at pos_.
    bool next_char(char32_t& ch) {
        auto lead = static_cast<uint8_t>(text_[pos_]);
        int length = utf8_length(lead);
        // The bounds test comes before the decode, since a character cut off by the end of the
        // text would be read beyond it.
        if (length == 0 || pos_ + length > text_.size() ||
            !utf8_decode(reinterpret_cast<const uint8_t*>(text_.data() + pos_), length, ch))
            return fail("invalid UTF-8");
        pos_ += length;
        return true;
    }

    bool type(char32_t ch) {
        uint8_t code = 0;
        // 0x7F fits neither this range nor the next and is refused along with the codes below
        // 0x20.
        if (ch >= 0x20 && ch < 0x7F) {
            code = static_cast<uint8_t>(ch);
        } else if (ch >= 0x80) {
            code = pc::unicode_to_cp437(ch);
            // Zero is the mapping's sign for no equivalent, so it can't be typed as a character.
            if (code == 0) {
                std::string shown;
                utf8_append(shown, ch);
                return fail("'" + shown + "' has no code page 437 form");
            }
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(ch));
            return fail(std::string("control character 0x") + hex +
                        " cannot be typed; use its key name");
        }
        ScriptItem item;
        item.key = pc::key_for_char(code);
        items_.push_back(item);
        return true;
    }

    // "text": each character typed; \" and \\ escape, any other backslash is itself.
    bool quoted_text() {
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') return fail("unterminated text");
            char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                break;
            }
            // Only these two pairs are shortened: a\"b types three characters, while a\nb types
            // four, the backslash included.
            if (c == '\\' && pos_ + 1 < text_.size() &&
                (text_[pos_ + 1] == '"' || text_[pos_ + 1] == '\\')) {
                if (!type(static_cast<unsigned char>(text_[pos_ + 1]))) return false;
                pos_ += 2;
                continue;
            }
            char32_t ch = 0;
            if (!next_char(ch) || !type(ch)) return false;
        }
        // "ab"#note is accepted but "ab"c is not; by then the quoted characters have already been
        // appended.
        if (pos_ < text_.size() && !is_space(text_[pos_]) && text_[pos_] != '#')
            return fail("a space must follow the closing quote");
        return true;
    }

    // run() calls this on a byte that is neither blank nor '#', so the token has at least one byte
    // and the loop advances. A '#' ends the token, even in the middle.
    bool bare_token() {
        std::size_t start = pos_;
        while (pos_ < text_.size() && !is_space(text_[pos_]) && text_[pos_] != '#') ++pos_;
        std::string token = text_.substr(start, pos_ - start);

        ScriptItem item;
        if (upper(token) == "SNAP") {
            item.snapshot = true;
            items_.push_back(item);
            return true;
        }
        // Names are tried before single characters, so a name one character long would win over
        // typing it.
        if (pc::key_by_name(token, item.key)) {
            items_.push_back(item);
            return true;
        }
        char32_t ch = 0;
        if (single_character(token, ch)) return type(ch);
        return fail("unknown token '" + token + "'");
    }

    const std::string& text_;
    std::vector<ScriptItem>& items_;
    std::string& error_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

bool parse_key_script(const std::string& text, std::vector<ScriptItem>& items,
                      std::string& error) {
    items.clear();
    return Parser(text, items, error).run();
}

bool load_key_script(const std::string& path, std::vector<ScriptItem>& items,
                     std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read key script '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::string text;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    // The read loop ends alike at end of file and on an error; the stream must be asked before it
    // is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "cannot read key script '" + path + "'";
        return false;
    }
    return parse_key_script(text, items, error);
}

}  // namespace console
