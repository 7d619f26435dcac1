// The kernel's calls on the driver's event sink that take or give texts and variants.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "host/DrEvent.h"
#include "platform/OleValues.h"

namespace kv::kernel {

// The log file name the sink gives, 8-bit; empty when it gives none.
std::string SinkLogFileName(IDrEvent& sink);
// A property as a boolean; none when the sink leaves it empty or it does not convert.
std::optional<bool> SinkFlag(IDrEvent& sink, const char* name);
// A property as text, 8-bit; empty when the sink gives none.
std::string SinkText(IDrEvent& sink, const char* name);
std::array<bool, 3> SinkOptions(IDrEvent& sink);
int32_t SinkInterval(IDrEvent& sink);
void SetSinkInteger(IDrEvent& sink, const char* name, int32_t value);

Variant IntegerValue(int32_t value);
Variant RealValue(double value);
// A variant as a number: booleans 1 or 0; throws kv::Error when it does not convert.
double NumberOf(const Variant& value);

}  // namespace kv::kernel
