// The serial line's answers as a person gives them, each checked against what the inverters
// and the kernel can use: bauds from the inverters' list, parity and stop bits by name.
#pragma once

#include <optional>
#include <string>

#include "SerialBytes.h"

namespace kv::wizard {

// The line with the inverters' factory settings (19200 8E2) where `line` has no value.
SerialLine DefaultedLine(SerialLine line);

// Each takes `answer` into `line`; nothing when it did, otherwise why it cannot.
std::optional<std::string> TakePort(const std::string& answer, SerialLine& line);
std::optional<std::string> TakeBaud(const std::string& answer, SerialLine& line);
std::optional<std::string> TakeDataBits(const std::string& answer, SerialLine& line);
std::optional<std::string> TakeParity(const std::string& answer, SerialLine& line);
std::optional<std::string> TakeStopBits(const std::string& answer, SerialLine& line);

std::string BaudChoices();            // "4800, 9600 or 19200"
std::string ParityName(char letter);  // "even"
std::string PortHelp();
std::string BaudHelp();
std::string DataBitsHelp();
std::string ParityHelp();
std::string StopBitsHelp();

}  // namespace kv::wizard
