/*
 * Looks up what an instruction code means in a fixed table that lists reads and writes under
 * separate codes. Several codes may share one item, as 0x6D and 0x6E do.
 */
#include "Instructions.h"

namespace invsim {
namespace {

constexpr Instruction kInstructions[] = {
    {0x7B, false, Item::kMode, 0, 4, "operation mode"},
    {0xFB, true, Item::kMode, 4, 0, "operation mode"},
    {0x6F, false, Item::kOutputFrequency, 0, 4, "output frequency"},
    {0x70, false, Item::kOutputCurrent, 0, 4, "output current"},
    {0x71, false, Item::kOutputVoltage, 0, 4, "output voltage"},
    {0x6D, false, Item::kSetFrequency, 0, 4, "set frequency (RAM)"},
    {0x6E, false, Item::kSetFrequency, 0, 4, "set frequency (EEPROM)"},
    {0xED, true, Item::kSetFrequency, 4, 0, "set frequency (RAM)"},
    {0xEE, true, Item::kSetFrequency, 4, 0, "set frequency (RAM and EEPROM)"},
    {0x74, false, Item::kAlarms, 0, 4, "alarm history"},
    {0xFA, true, Item::kRunCommand, 2, 0, "run command"},
    {0x7A, false, Item::kStatus, 0, 2, "status monitor"},
    {0xFD, true, Item::kReset, 4, 0, "inverter reset"},
};

}  // namespace

// The pointer goes into the static table, so it stays valid in a Request. For nullptr, ParseFrame
// refuses the frame with kInstructionError.
const Instruction* FindInstruction(uint8_t code) {
  for (const Instruction& instruction : kInstructions) {
    if (instruction.code == code) return &instruction;
  }
  return nullptr;
}

}  // namespace invsim
