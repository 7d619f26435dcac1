// One Modbus request: the unit's inverter found, its points read or written, the answer sent.
#include "serve/modbus/ModbusRequest.h"

#include "values/Failure.h"

namespace kvhost {
namespace {

// Answers the Modbus requests of one connection. Answer picks the inverter by unit identifier and
// passes the query to Read or Write by function code; Read takes values from a cached gateway
// view, while Write sends each register through the gateway and waits for its outcome. mapping_ is
// only the buffer libmodbus builds replies from, not the source of any value. Every bad request is
// answered with an exception, and false comes back only for a query too short to hold a function
// code or a reply that could not be sent.
constexpr uint8_t kReadDiscrete = 0x02;
constexpr uint8_t kReadHolding = 0x03;
constexpr uint8_t kReadInput = 0x04;
constexpr uint8_t kWriteSingle = 0x06;
constexpr uint8_t kWriteMultiple = 0x10;

uint16_t Word(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

ModbusException ExceptionOf(const WriteOutcome& outcome) {
  switch (outcome.result) {
    case WriteResultAcknowledged:
      return ModbusExceptionNone;
    case WriteResultOutOfRange:
      return ModbusExceptionIllegalValue;
    case WriteResultRefused:
      return ModbusExceptionDeviceFailure;
    case WriteResultNotAllowed:
      return ModbusExceptionIllegalFunction;
    case WriteResultExpired:
    // An expired or failed write is reported like an inverter that did not answer.
    case WriteResultFailed:
      break;
  }
  return ModbusExceptionGatewayTarget;
}

}  // namespace

ModbusRequests::ModbusRequests(Gateway& gateway, const WritePermissions& writes, std::string who,
                               modbus_t* context)
    : gateway_(gateway),
      writes_(writes),
      who_(std::move(who)),
      context_(context),
      mapping_(modbus_mapping_new(0, kDiscreteInputs, kHoldingRegisters, kInputRegisters)),
      header_(modbus_get_header_length(context)) {
  if (!mapping_) throw Failure(who_, "no memory for the register map");
}

ModbusRequests::~ModbusRequests() {
  modbus_mapping_free(mapping_);
}

bool ModbusRequests::Refuse(const uint8_t* query, ModbusException exception) {
  return modbus_reply_exception(context_, query, exception) >= 0;
}

bool ModbusRequests::Answer(const uint8_t* query, int length) {
  // The unit is the header's last byte and the function follows it: with the 7-byte TCP header,
  // bytes 6 and 7.
  if (length < header_ + 1) return false;
  const uint8_t unit = query[header_ - 1];
  const uint8_t function = query[header_];
  // The view is fetched again only when the serial has moved on. Holding it in view_ keeps device
  // valid for the whole request, even if a write leads to a newer view.
  if (!view_ || view_->serial != gateway_.Serial()) view_ = gateway_.View();
  const GatewayView& view = *view_;
  const GatewayDevice* device = view.Device(unit);
  if (!device) return Refuse(query, ModbusExceptionGatewayPath);
  switch (function) {
    case kReadDiscrete:
      return Read(query, length, view, *device, PointTableDiscrete, kDiscreteInputs);
    case kReadHolding:
      return Read(query, length, view, *device, PointTableHolding, kHoldingRegisters);
    case kReadInput:
      return Read(query, length, view, *device, PointTableInput, kInputRegisters);
    case kWriteSingle:
    case kWriteMultiple:
      return Write(query, length, *device);
    default:
      return Refuse(query, ModbusExceptionIllegalFunction);
  }
}

bool ModbusRequests::Read(const uint8_t* query, int length, const GatewayView& view,
                          const GatewayDevice& device, PointTable table, uint16_t limit) {
  // The function code, a two-byte address and a two-byte count must all be there before they are
  // read.
  if (length < header_ + 5) return Refuse(query, ModbusExceptionIllegalValue);
  const uint16_t first = Word(query + header_ + 1);
  const uint16_t count = Word(query + header_ + 3);
  const uint16_t most = table == PointTableDiscrete ? 2000 : 125;
  if (count < 1 || count > most) return Refuse(query, ModbusExceptionIllegalValue);
  // Testing first on its own keeps limit - first above zero. With a limit of 100, first 98 and
  // count 3 are refused because only 2 remain.
  if (first >= limit || count > limit - first) return Refuse(query, ModbusExceptionIllegalAddress);
  // One buffer serves all three tables, so the longest read accepted from any of them must fit in
  // kInputRegisters.
  uint16_t values[kInputRegisters] = {};
  // One bad value fails the whole read; no partial answer is sent.
  if (ReadPoints(view, device, table, first, count, values) != ModbusExceptionNone)
    return Refuse(query, ModbusExceptionGatewayTarget);
  // modbus_reply takes its values from the addresses named in the query, so they are stored at
  // first + i and not from 0. Just the range asked for is refreshed, which is all this reply uses.
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t at = static_cast<uint16_t>(first + i);
    if (table == PointTableDiscrete) mapping_->tab_input_bits[at] = values[i] ? 1 : 0;
    if (table == PointTableHolding) mapping_->tab_registers[at] = values[i];
    if (table == PointTableInput) mapping_->tab_input_registers[at] = values[i];
  }
  return modbus_reply(context_, query, length, mapping_) >= 0;
}

// A single write carries its value where a multiple write carries its count, so both forms are
// brought to first, count and values before the common loop. Nothing is rolled back: if the second
// of three registers is refused, the first stays written and the third is not tried.
bool ModbusRequests::Write(const uint8_t* query, int length, const GatewayDevice& device) {
  const uint8_t function = query[header_];
  if (length < header_ + 5) return Refuse(query, ModbusExceptionIllegalValue);
  const uint16_t first = Word(query + header_ + 1);
  uint16_t count = 1;
  const uint8_t* values = query + header_ + 3;
  if (function == kWriteMultiple) {
    if (length < header_ + 6) return Refuse(query, ModbusExceptionIllegalValue);
    count = Word(query + header_ + 3);
    const int bytes = query[header_ + 5];
    values = query + header_ + 6;
    // The byte count must agree with the register count and the bytes received: 3 registers need a
    // byte count of 6 and 6 bytes after it.
    if (count < 1 || count > 123 || bytes != 2 * count || length < header_ + 6 + bytes)
      return Refuse(query, ModbusExceptionIllegalValue);
  }
  if (first >= kHoldingRegisters || count > kHoldingRegisters - first)
    return Refuse(query, ModbusExceptionIllegalAddress);
  // In order; the first that does not go through ends the request with its exception.
  for (uint16_t i = 0; i < count; ++i) {
    const ModbusException refused =
        WriteOne(device, static_cast<uint16_t>(first + i), Word(values + 2 * i));
    if (refused != ModbusExceptionNone) return Refuse(query, refused);
  }
  return modbus_reply(context_, query, length, mapping_) >= 0;
}

ModbusException ModbusRequests::WriteOne(const GatewayDevice& device, uint16_t address,
                                         uint16_t value) {
  const PointDef* point = FindPoint(PointTableHolding, address);
  // A gap in the table cannot be written, although a read of it gives 0.
  if (!point) return ModbusExceptionIllegalAddress;
  const std::string what = who_ + ": unit " + std::to_string(device.entry) + " " + point->key +
                           " = " + std::to_string(value);
  if (!writes_.Allowed(device.entry, point->key)) {
    gateway_.Warn(what + ": refused: writes to it are not allowed (--allow-writes)");
    return ModbusExceptionIllegalFunction;
  }
  // The register already holds the raw value, so no divisor is applied; an empty text means it is
  // accepted.
  if (const std::string range = CheckWrite(*point, value); !range.empty()) {
    gateway_.Warn(what + ": refused: " + range);
    return ModbusExceptionIllegalValue;
  }
  const WriteOutcome outcome =
      gateway_.Write(device.channel, PointTagName(device.entry, *point), value);
  if (!outcome.Acknowledged()) gateway_.Warn(what + ": " + outcome.message);
  return ExceptionOf(outcome);
}

}  // namespace kvhost
