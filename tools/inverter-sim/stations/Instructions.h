// The instruction codes the inverters know, one row each.
#pragma once

#include <cstdint>

namespace invsim {

// What an instruction reads or writes.
enum class Item {
  kMode,
  kOutputFrequency,
  kOutputCurrent,
  kOutputVoltage,
  kSetFrequency,
  kAlarms,
  kRunCommand,
  kStatus,
  kReset,          // inverter reset, with data 9696
  kLinkExpansion,  // the hundred of parameter numbers the parameter codes address
  kParameter,      // a parameter, by code: its number less the code's first, plus the hundred
};

// One instruction code of the computer link, or the first of a block of them.
struct Instruction {
  uint8_t code;
  bool write;
  Item item;
  int data_digits;   // digits of the request's data field
  int reply_digits;  // digits of the data in a read reply
  int check_ms;      // the inverter's data check time before it replies
  const char* name;
};

// The instruction with this code, or nullptr when the inverter does not know it. The codes of a
// block (the parameters) share one instruction, whose code is the block's first.
const Instruction* FindInstruction(uint8_t code);

}  // namespace invsim
