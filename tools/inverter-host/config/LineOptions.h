// The line options of the command line (--baud, --parity, --stop-bits, --data-bits) written
// into a channel's parameter block as the kernel reads them.
#pragma once

#include <optional>
#include <string>

#include "libraries/DriverLibrary.h"

namespace kvhost {

class Arguments;

// The block codes of the settings given, by the block offset each goes to.
struct LineOptions {
  std::optional<uint8_t> baud, parity, stopBits, dataBits;
};
// Throws UsageError naming the option and what it allows.
LineOptions ReadLineOptions(const Arguments& arguments);
bool AnyGiven(const LineOptions& options);
// Writes the given settings into the block's line bytes.
void ApplyLineOptions(const LineOptions& options, Block& block);
// "19200 8E2", the line the block's bytes name; "?" for a byte outside its codes.
std::string LineText(const Block& block);

}  // namespace kvhost
