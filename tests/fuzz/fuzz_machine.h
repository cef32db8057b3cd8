// What every fuzz harness shares: a modelled PC whose DOS drives and current directory are one
// temporary directory of the process (removed at exit), a console that plays a fixed list of
// keys and then keeps answering ESC and N, and the writing of an input as a file there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Makes the temporary directory, moves the process into it and turns the paths among the
// arguments into absolute ones, so that libFuzzer still finds its corpus and artifacts; the
// harness calls it from LLVMFuzzerInitialize.
void init(int* argc, char*** argv);

// A fresh machine for one input: every drive and the printer in the temporary directory, the
// program's globals at their start values, the text screen of an EGA display, the settings
// of a new installation with the data path "D:\" and the file name FUZZ. `keys` is what the
// console plays first, written as the tests write keys: characters as typed, named keys as
// {F10}, {ENTER}, ... After them the console answers ESC and N in turn, which leaves every
// screen and question; a program that still waits after thousands of them is caught as a
// hang (abort).
void start(const std::string& keys);

// Writes bytes as the file NAME in the temporary directory, replacing what was there.
void put_file(const char* name, const uint8_t* data, std::size_t size);
// Removes a file of the temporary directory, if it is there.
void remove_file(const char* name);

}  // namespace fuzz
