// Hooks between the device modules of the machine layer; not for the application.
#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace pc {

// Power-on resets, called by machine_init in this order.
void video_reset(const MachineConfig& config);
void keyboard_reset();
void dos_reset(const MachineConfig& config);
void ems_reset(const MachineConfig& config);
void printer_reset(const MachineConfig& config);

// The 16 KB of expanded memory mapped into physical page 0-3 of the page frame, or nullptr
// when nothing is mapped there (the memory map then reads 0xFF).
uint8_t* ems_physical_page(int physical_page);

// The virtual printer: a destination NAME.pdf (any case; not a command) whose bytes go to the
// capture NAME.prn beside it, rendered into the PDF for the type printer_set_type gave at the
// end of a job and when the printer is closed, from byte `from` of the capture (where the
// run's bytes begin): "", or what went wrong (naming the capture, which keeps the bytes).
bool is_virtual_printer(const std::string& destination);
std::string virtual_printer_capture(const std::string& destination);
std::string render_virtual_printer(const std::string& capture_path, long from, const std::string& pdf_path);

}  // namespace pc
