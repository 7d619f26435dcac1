// A port's device on the network: "tcp://HOST:PORT", as a serial device server gives one.
#pragma once

#include <cstdint>
#include <string>

#include "base/Error.h"

namespace kv {

inline constexpr char kTcpDevicePrefix[] = "tcp://";

struct TcpAddress {
  std::string host;  // a name or an address; an IPv6 address without its brackets
  uint16_t port = 0;
};

// True when `device` names a line over TCP.
inline bool IsTcpDevice(const std::string& device) {
  return device.rfind(kTcpDevicePrefix, 0) == 0;
}

// The host and port of "tcp://HOST:PORT" (an IPv6 host in brackets); throws kv::Error naming
// `device` and what it lacks.
inline TcpAddress TcpAddressOf(const std::string& device) {
  const std::string rest = device.substr(sizeof kTcpDevicePrefix - 1);
  const size_t colon = rest.rfind(':');
  TcpAddress address;
  address.host = rest.substr(0, colon == std::string::npos ? rest.size() : colon);
  const bool bracketed =
      address.host.size() >= 2 && address.host.front() == '[' && address.host.back() == ']';
  if (bracketed) address.host = address.host.substr(1, address.host.size() - 2);
  const bool bareIpv6 = !bracketed && address.host.find(':') != std::string::npos;
  if (!IsTcpDevice(device) || address.host.empty() || bareIpv6)
    throw Error(device + ": a device tcp://HOST:PORT expected");
  const std::string digits = colon == std::string::npos ? "" : rest.substr(colon + 1);
  unsigned long number = 0;
  if (!digits.empty() && digits.size() <= 5 &&
      digits.find_first_not_of("0123456789") == std::string::npos)
    number = std::stoul(digits);
  if (number < 1 || number > UINT16_MAX)
    throw Error(device + ": a port number 1 to 65535 expected after the host");
  address.port = static_cast<uint16_t>(number);
  return address;
}

}  // namespace kv
