// The Modbus answers of one inverter from the gateway's view: register and bit values, and
// which reads must answer a gateway exception instead.
#pragma once

#include <cstdint>
#include <string>

#include "serve/gateway/GatewayView.h"
#include "serve/gateway/PointTable.h"

namespace kvhost {

// Modbus exception codes the gateway answers.
enum ModbusException : uint8_t {
  ModbusExceptionNone = 0,
  ModbusExceptionIllegalFunction = 0x01,
  ModbusExceptionIllegalAddress = 0x02,
  ModbusExceptionIllegalValue = 0x03,
  ModbusExceptionDeviceFailure = 0x04,
  ModbusExceptionGatewayPath = 0x0A,    // the unit identifier names no inverter
  ModbusExceptionGatewayTarget = 0x0B,  // the inverter did not answer, or its value is bad
};

// The values of `table` from `first` on (`count` of them) into `out`; answers the exception
// the read takes instead, or ModbusExceptionNone.
ModbusException ReadPoints(const GatewayView& view, const GatewayDevice& device, PointTable table,
                           uint16_t first, uint16_t count, uint16_t* out);

}  // namespace kvhost
