// The instruction codes the inverters know, one row each.
#include "stations/Instructions.h"

namespace invsim {
namespace {

// Data check times: about 12 ms for monitors, the run command and the RAM frequency, up to
// about 30 ms where the EEPROM is read or written; the reset is never answered.
constexpr Instruction kInstructions[] = {
    {0x7B, false, Item::kMode, 0, 4, 12, "operation mode"},
    {0xFB, true, Item::kMode, 4, 0, 12, "operation mode"},
    {0x6F, false, Item::kOutputFrequency, 0, 4, 12, "output frequency"},
    {0x70, false, Item::kOutputCurrent, 0, 4, 12, "output current"},
    {0x71, false, Item::kOutputVoltage, 0, 4, 12, "output voltage"},
    {0x6D, false, Item::kSetFrequency, 0, 4, 12, "set frequency (RAM)"},
    {0x6E, false, Item::kSetFrequency, 0, 4, 30, "set frequency (EEPROM)"},
    {0xED, true, Item::kSetFrequency, 4, 0, 12, "set frequency (RAM)"},
    {0xEE, true, Item::kSetFrequency, 4, 0, 30, "set frequency (RAM and EEPROM)"},
    {0x74, false, Item::kAlarms, 0, 4, 12, "alarm history"},
    {0xFA, true, Item::kRunCommand, 2, 0, 12, "run command"},
    {0x7A, false, Item::kStatus, 0, 2, 12, "status monitor"},
    {0xFD, true, Item::kReset, 4, 0, 0, "inverter reset"},
    {0x7F, false, Item::kLinkExpansion, 0, 2, 12, "link parameter expansion setting"},
    {0xFF, true, Item::kLinkExpansion, 2, 0, 12, "link parameter expansion setting"},
};

// Blocks of codes, one instruction each: the parameters, read from 00, written from 80.
struct CodeBlock {
  uint8_t last;
  Instruction instruction;
};

constexpr CodeBlock kCodeBlocks[] = {
    {0x63, {0x00, false, Item::kParameter, 0, 4, 30, "parameter read"}},
    {0xE3, {0x80, true, Item::kParameter, 4, 0, 30, "parameter write"}},
};

}  // namespace

const Instruction* FindInstruction(uint8_t code) {
  for (const Instruction& instruction : kInstructions) {
    if (instruction.code == code) return &instruction;
  }
  for (const CodeBlock& block : kCodeBlocks) {
    if (code >= block.instruction.code && code <= block.last) return &block.instruction;
  }
  return nullptr;
}

}  // namespace invsim
