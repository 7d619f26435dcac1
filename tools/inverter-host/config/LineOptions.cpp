// The line options written into a channel's block, by the codes the kernel reads.
#include "config/LineOptions.h"

#include <iterator>

#include "cli/Arguments.h"
#include "line/LineBytes.h"
#include "values/Failure.h"
#include "values/Printf.h"

namespace kvhost {
namespace {

struct Named {
  const char* name;
  uint8_t code;
};

constexpr Named kBauds[] = {{"1200", 0},  {"2400", 1},  {"4800", 2},  {"9600", 3},
                            {"19200", 4}, {"38400", 5}, {"57600", 6}, {"115200", 7}};
constexpr Named kParities[] = {{"even", 0}, {"odd", 1}, {"none", 2}};
constexpr Named kStopBits[] = {{"2", 0}, {"1", 1}};
constexpr Named kDataBits[] = {{"7", 7}, {"8", 8}};

template <size_t N>
std::optional<uint8_t> Code(const Arguments& arguments, const char* option, const Named (&table)[N],
                            const char* allowed) {
  if (!arguments.Has(option)) return std::nullopt;
  const std::string value = arguments.Value(option);
  for (const Named& row : table)
    if (value == row.name) return row.code;
  throw UsageError(std::string(option) + " '" + value + "': " + allowed);
}

void Put(const std::optional<uint8_t>& code, size_t offset, Block& block) {
  if (code && offset < block.size()) block[offset] = *code;
}

}  // namespace

LineOptions ReadLineOptions(const Arguments& arguments) {
  LineOptions options;
  options.baud = Code(arguments, "--baud", kBauds,
                      "one of 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200");
  options.parity = Code(arguments, "--parity", kParities, "none, even or odd");
  options.stopBits = Code(arguments, "--stop-bits", kStopBits, "1 or 2");
  options.dataBits = Code(arguments, "--data-bits", kDataBits, "7 or 8");
  return options;
}

bool AnyGiven(const LineOptions& options) {
  return options.baud || options.parity || options.stopBits || options.dataBits;
}

void ApplyLineOptions(const LineOptions& options, Block& block) {
  Put(options.baud, kv::kLineBaudOffset, block);
  Put(options.parity, kv::kLineParityOffset, block);
  Put(options.stopBits, kv::kLineStopBitsOffset, block);
  Put(options.dataBits, kv::kLineDataBitsOffset, block);
}

std::string LineText(const Block& block) {
  if (block.size() <= kv::kLineStopBitsOffset) return "?";
  const uint8_t baud = block[kv::kLineBaudOffset];
  const uint8_t parity = block[kv::kLineParityOffset];
  const uint8_t stops = block[kv::kLineStopBitsOffset];
  const std::string speed =
      baud < std::size(kv::kLineBaudRates) ? std::to_string(kv::kLineBaudRates[baud]) : "?";
  const char letter =
      parity < std::size(kv::kLineParities) ? kv::kLineParities[parity].letter : '?';
  const char stopBits = stops < std::size(kv::kLineStopBits)
                            ? static_cast<char>('0' + kv::kLineStopBits[stops])
                            : '?';
  return Printf("%s %u%c%c", speed.c_str(), static_cast<unsigned>(block[kv::kLineDataBitsOffset]),
                letter, stopBits);
}

}  // namespace kvhost
