// TEMPORARY: stand-ins for the device modules written elsewhere, until they are in the tree.
#include <cstdint>
#include "pc/internal.h"
namespace pc {
void keyboard_reset() {}
void dos_reset(const MachineConfig&) {}
void ems_reset(const MachineConfig&) {}
void printer_reset(const MachineConfig&) {}
uint8_t* ems_physical_page(int) { return nullptr; }
void dos_close_all() {}
void printer_flush() {}
int ems_allocate(int) { return -1; }
int ems_map_page(int, int, int) { return 1; }
}
