// The requests of one Modbus TCP connection: reads from the gateway's view, writes through the
// gateway, answered with libmodbus.
#pragma once

#include <modbus.h>
#include <cstdint>
#include <string>

#include "serve/gateway/Gateway.h"
#include "serve/gateway/WritePermissions.h"
#include "serve/modbus/ModbusAnswer.h"

namespace kvhost {

class ModbusRequests {
 public:
  ModbusRequests(Gateway& gateway, const WritePermissions& writes, std::string who,
                 modbus_t* context);
  ~ModbusRequests();
  ModbusRequests(const ModbusRequests&) = delete;
  ModbusRequests& operator=(const ModbusRequests&) = delete;

  // Answers one request; false when the connection should end.
  bool Answer(const uint8_t* query, int length);

 private:
  bool Read(const uint8_t* query, int length, const GatewayView& view, const GatewayDevice& device,
            PointTable table, uint16_t limit);
  bool Write(const uint8_t* query, int length, const GatewayDevice& device);
  ModbusException WriteOne(const GatewayDevice& device, uint16_t address, uint16_t value);
  bool Refuse(const uint8_t* query, ModbusException exception);

  Gateway& gateway_;
  const WritePermissions& writes_;
  const std::string who_;
  modbus_t* context_;
  modbus_mapping_t* mapping_;
  std::shared_ptr<const GatewayView> view_;  // kept until the gateway has a newer one
  int header_;
};

}  // namespace kvhost
