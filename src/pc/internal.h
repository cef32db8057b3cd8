// Hooks between the device modules of the machine layer; not for the application.
#pragma once

#include <cstdint>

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

}  // namespace pc
