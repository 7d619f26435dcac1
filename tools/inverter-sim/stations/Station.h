// One simulated inverter: its settings, its output, its alarms and its side of the link.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "stations/Frame.h"
#include "stations/Settings.h"

namespace invsim {

// Fixed characteristics of the simulated drive.
struct ModelParams {
  int64_t acceleration_ms = 5000;   // from 0 Hz to the base frequency
  int64_t deceleration_ms = 5000;   // from the base frequency to 0 Hz
  uint32_t base_frequency = 6000;   // 0.01 Hz
  uint32_t max_frequency = 40000;   // 0.01 Hz, highest frequency a write may set
  uint32_t detect_frequency = 600;  // 0.01 Hz, frequency detection level
  uint32_t rated_current = 1100;    // 0.01 A
  uint32_t rated_voltage = 2000;    // 0.1 V, reached at the base frequency
  int overload_percent = 150;       // load at which the overload bit comes on
};

enum class OperationMode : uint32_t { kComputerLink = 0, kExternal = 1, kPu = 2 };
enum class RunCommand : uint32_t { kStop = 0x00, kForward = 0x02, kReverse = 0x04 };

// Bits of the status monitor.
inline constexpr uint8_t kStatusRun = 1 << 0;
inline constexpr uint8_t kStatusForward = 1 << 1;
inline constexpr uint8_t kStatusReverse = 1 << 2;
inline constexpr uint8_t kStatusUpToFrequency = 1 << 3;
inline constexpr uint8_t kStatusOverload = 1 << 4;
inline constexpr uint8_t kStatusPowerFailure = 1 << 5;
inline constexpr uint8_t kStatusFrequencyDetect = 1 << 6;
inline constexpr uint8_t kStatusAlarm = 1 << 7;

// What the monitors show at one moment.
struct Readings {
  uint32_t output_frequency = 0;  // 0.01 Hz
  uint32_t output_current = 0;    // 0.01 A
  uint32_t output_voltage = 0;    // 0.1 V
  uint8_t status = 0;
  uint32_t alarms = 0;  // previous alarm in the high byte, latest in the low byte
};

// One inverter: its settings, its output ramping toward the set frequency, its alarms, and
// its side of the link (retry count, communication check).
// Every call that depends on time takes the present time and first brings the model up to it.
class Station {
 public:
  // Starts as at power-on; `number` becomes its Pr.117.
  explicit Station(int number, ModelParams params = {}, Settings settings = {});

  int number() const { return settings_.station; }
  const Settings& settings() const { return settings_; }

  // The reply frame to a request addressed to this station; empty when it sends none.
  std::string Handle(const Request& request, Micros now);
  // The NAK for a request it could not take. Sum and length errors in a row count toward
  // the retry limit; past it the NAK carries error 0 and the station trips.
  std::string Refuse(char error, Micros now);

  // The parameter number a parameter code of `request` addresses under the link parameter
  // expansion setting; -1 for other instructions.
  int ParameterNumber(const Request& request) const;
  int link_expansion() const { return link_expansion_; }

  // Whether requests carry the waiting-time digit (Pr.123 = 9999).
  bool TakesWaitDigit() const { return settings_.waiting_time == kNotSet; }
  // Pr.122 = 0 shuts the link off.
  bool Listens() const { return settings_.check_interval != kNoCommunication; }
  // Time between a request's end and the reply.
  Micros ReplyDelay(int wait_digit) const;

  void Advance(Micros now);
  Readings Read(Micros now);

  // Operator actions at the panel or terminals: not bound by the operation mode.
  void SetMode(OperationMode mode, Micros now);
  void SetFrequency(uint32_t frequency, Micros now);
  void SetRun(RunCommand run, Micros now);
  void SetLoad(int percent, Micros now);
  void SetPowerFailure(bool on, Micros now);
  void RaiseAlarm(uint8_t code, Micros now);
  // As at power-on: output off, run command cleared, power-on operation mode, alarm cleared;
  // the alarm history stays.
  void Reset(Micros now);
  // Sets a parameter as at the panel; throws std::invalid_argument. A new Pr.117 renumbers
  // the station (the bus keys it by number: go through Bus::SetParameter).
  void SetParameter(int number, std::string_view value, Micros now);

  OperationMode mode() const { return mode_; }
  RunCommand run() const { return run_; }
  uint32_t set_frequency() const { return set_frequency_; }
  int load() const { return load_; }
  bool tripped() const { return tripped_; }

 private:
  std::string_view End() const { return ReplyEnd(settings_); }
  OperationMode PowerOnMode() const;
  bool ModeAllowed(OperationMode mode) const;
  void PowerOnReset();
  void Heard(Micros now);
  void Trip(uint8_t code);
  std::optional<Micros> CheckDeadline() const;
  void MoveTo(Micros now);
  uint32_t ReadItem(Item item) const;
  uint32_t ReadParameter(int number) const;
  char WriteParameter(int number, uint32_t data);
  char Write(Item item, uint32_t data);
  char WriteMode(uint32_t data);
  char WriteFrequency(uint32_t data);
  char WriteRun(uint32_t data);
  bool Running() const;
  uint32_t OutputFrequency() const;
  uint32_t OutputCurrent() const;
  uint32_t OutputVoltage() const;
  uint8_t StatusByte() const;
  double Rate(int64_t ms) const;
  void Ramp(double seconds);

  ModelParams params_;
  Settings settings_;
  Micros last_{0};
  bool started_ = false;
  OperationMode mode_ = OperationMode::kComputerLink;
  RunCommand run_ = RunCommand::kStop;
  uint32_t set_frequency_ = 0;
  double output_ = 0;                         // 0.01 Hz
  RunCommand direction_ = RunCommand::kStop;  // direction of the present output
  int load_ = 50;                             // percent of rated torque
  bool power_failure_ = false;
  bool tripped_ = false;
  uint8_t latest_alarm_ = 0;
  uint8_t previous_alarm_ = 0;
  int errors_in_a_row_ = 0;         // sum and length errors since the last good request
  std::optional<Micros> heard_at_;  // last good request since power-on
  int link_expansion_ = 0;          // the hundred the parameter codes address
  std::map<int, uint32_t> kept_;    // parameters not simulated, as written over the link
};

}  // namespace invsim
