// The working kernel over the inverter simulator's line, as a host program meets it: scans,
// write passes and the devices' status lines, and the words of the simulator's status line.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "support/KernelChannel.h"

namespace kv::test {

// One word of the simulator's status line, by the word before it ("out" -> "600").
inline std::string Field(const std::string& status, const std::string& name) {
  std::istringstream words(status);
  std::string word;
  while (words >> word)
    if (word == name && words >> word) return word;
  return "";
}

inline double Number(const std::string& status, const std::string& name) {
  return std::stod(Field(status, name));
}

class KernelLineTest : public KernelChannelTest {
 protected:
  Answer Scan() {
    const Answer answer = host.OnDataRead();
    EXPECT_NE(answer.text.find("scan "), std::string::npos) << answer.text;
    return answer;
  }
  void ScanGood() {
    const Answer answer = Scan();
    EXPECT_TRUE(answer.ok) << answer.text;
  }
  // Queues the writes, then one write pass that must have them all acknowledged.
  void WriteGood(std::initializer_list<std::pair<const char*, const char*>> writes) {
    for (const auto& [tag, value] : writes) EXPECT_EQ(host.QueueWrite(kChannel, tag, value), "");
    const Answer answer = host.OnDataWrite();
    EXPECT_TRUE(answer.ok) << answer.text;
    for (const auto& [tag, value] : writes) EXPECT_EQ(Tag(tag).writeState, KV_WRITE_DONE) << tag;
  }
  // The device entry's line of GetDeviceStatus.
  std::string DeviceLine(int entry) {
    const Answer status = host.GetDeviceStatus();
    EXPECT_TRUE(status.ok) << status.text;
    std::istringstream lines(status.text);
    const std::string start = "entry " + std::to_string(entry) + ",";
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(start, 0) == 0) return line;
    ADD_FAILURE() << "no line for entry " << entry << " in " << status.text;
    return "";
  }
  // The number after `counter` in the device entry's status line ("requests 12").
  int64_t Counter(int entry, const std::string& counter) {
    const std::string line = DeviceLine(entry);
    const size_t at = line.find(counter + " ");
    if (at == std::string::npos) return -1;
    return std::stoll(line.substr(at + counter.size() + 1));
  }
};

}  // namespace kv::test
