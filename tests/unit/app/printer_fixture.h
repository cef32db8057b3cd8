// A data file test whose printer device writes into a file of the test directory and whose
// clock stands at 08:00:00 on Tuesday, 14 March 1989, with what was printed read back.
#pragma once

#include <string>

#include "data_file_fixture.h"
#include "pc/dos.h"

namespace test {

class PrinterTest : public DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        start_printing(pc::MachineConfig{});
    }

    // Restarts the machine with `config`, keeping the printer file and the fixed clock.
    void start_printing(pc::MachineConfig config) {
        config.printer = path("printer.out").string();
        config.clock_fixed = true;
        config.clock = {1989, 3, 14, 8, 0, 0};
        start(config);
    }

    // Every byte sent to the printer so far.
    std::string printed() {
        pc::printer_flush();
        const Bytes bytes = read_file("printer.out");
        return std::string(bytes.begin(), bytes.end());
    }
};

// The text as the printer receives it: each "\n" as CR LF.
inline std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace test
