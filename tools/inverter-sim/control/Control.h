// The control language: commands that change the stations, their faults and the record.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stations/Bus.h"

namespace invsim {

// The line-based control language, one command per line:
//   fault ST FAULT | clear ST|all | alarm ST CODE | reset ST | set ST FIELD VALUE |
//   param ST [N [V]] | status [ST] | record FILE|off | help | quit
class Control {
 public:
  explicit Control(Bus& bus) : bus_(bus) {}
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Runs one line. Answers the lines to send back: any report lines, then "ok" or
  // "err <reason>". An empty line or a comment (#...) answers nothing.
  std::vector<std::string> Execute(std::string_view line);

  bool quit_requested() const { return quit_; }

  static const char* HelpText();

 private:
  using Words = std::vector<std::string>;
  void Fault(const Words& words);
  void Clear(const Words& words);
  void Alarm(const Words& words);
  void Reset(const Words& words);
  void Set(const Words& words);
  void Param(const Words& words, std::vector<std::string>& out);
  void Status(const Words& words, std::vector<std::string>& out);
  void Record(const Words& words);
  void RecordValues(Station& station, Micros at);
  Station& StationArg(const std::string& word);
  std::string Describe(int number);

  Bus& bus_;
  bool quit_ = false;
  std::unique_ptr<std::ofstream> record_;
};

}  // namespace invsim
