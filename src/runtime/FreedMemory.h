#pragma once
// glibc raises its thresholds for giving memory back each time a large block it mapped is freed
// (a window-sized picture raises them past 30 MB); from then on, what is freed at the top of the
// heap, up to twice that, stays with the process. Fixed thresholds keep the game's resident
// memory near what it uses, for a cost of a few more mappings.

namespace rt {

// Call once, at the start of the program, before other threads run.
void returnFreedMemoryPromptly();

}  // namespace rt
