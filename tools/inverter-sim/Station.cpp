/*
 * Models one inverter whose output frequency moves over simulated time. Methods that take a time
 * first call Advance, which ramps output_ for the time since last_, so a change applies from that
 * time on and the interval before it runs under the old values. Handle then answers a request
 * through ReadItem or Write, while the setters change the same state directly. Current, voltage
 * and status are not stored: they are worked out from output_, load_ and the flags when read.
 */
#include "Station.h"

#include <algorithm>
#include <cmath>

#include "Hex.h"

namespace invsim {

Station::Station(int number, ModelParams params) : number_(number), params_(params) {}

std::string Station::Handle(const Request& request, Micros now) {
  Advance(now);
  // The instruction pointer is followed unchecked, so a request must carry one.
  const Instruction& instruction = *request.instruction;
  if (!instruction.write) {
    return DataReply(number_, ToHex(ReadItem(instruction.item), instruction.reply_digits));
  }
  // Write gives 0 for success or the character to send back in the NAK.
  const char error = Write(instruction.item, request.data);
  return error ? NakReply(number_, error) : AckReply(number_);
}

void Station::Advance(Micros now) {
  // The first call only sets the time base, so a clock that starts at a large value causes no
  // jump. A time equal to or before last_ changes nothing.
  if (started_ && now > last_) Ramp(static_cast<double>((now - last_).count()) / 1e6);
  if (!started_ || now > last_) last_ = now;
  started_ = true;
}

Readings Station::Read(Micros now) {
  Advance(now);
  return Readings{OutputFrequency(), OutputCurrent(), OutputVoltage(), StatusByte(),
                  ReadItem(Item::kAlarms)};
}

void Station::SetMode(OperationMode mode, Micros now) {
  Advance(now);
  mode_ = mode;
}

void Station::SetFrequency(uint32_t frequency, Micros now) {
  Advance(now);
  set_frequency_ = frequency;
}

void Station::SetRun(RunCommand run, Micros now) {
  Advance(now);
  run_ = run;
}

void Station::SetLoad(int percent, Micros now) {
  Advance(now);
  load_ = percent;
}

void Station::SetPowerFailure(bool on, Micros now) {
  Advance(now);
  power_failure_ = on;
}

// A trip cuts the output at once and drops the run command, as an inverter coasting to a stop.
void Station::RaiseAlarm(uint8_t code, Micros now) {
  Advance(now);
  // The older code has to move before it is overwritten. Alarms 0x10 and then 0xB1 read back as
  // 0x10B1.
  previous_alarm_ = latest_alarm_;
  latest_alarm_ = code;
  tripped_ = true;
  run_ = RunCommand::kStop;
  output_ = 0;
}

void Station::Reset(Micros now) {
  Advance(now);
  tripped_ = false;
  power_failure_ = false;
}

uint32_t Station::ReadItem(Item item) const {
  switch (item) {
    case Item::kMode:
      return static_cast<uint32_t>(mode_);
    case Item::kOutputFrequency:
      return OutputFrequency();
    case Item::kOutputCurrent:
      return OutputCurrent();
    case Item::kOutputVoltage:
      return OutputVoltage();
    case Item::kSetFrequency:
      return set_frequency_;
    case Item::kAlarms:
      return static_cast<uint32_t>(previous_alarm_) << 8 | latest_alarm_;
    case Item::kRunCommand:
      return static_cast<uint32_t>(run_);
    case Item::kStatus:
      return StatusByte();
  }
  return 0;
}

char Station::Write(Item item, uint32_t data) {
  switch (item) {
    case Item::kMode:
      return WriteMode(data);
    case Item::kSetFrequency:
      return WriteFrequency(data);
    case Item::kRunCommand:
      return WriteRun(data);
    default:
      return kInstructionError;
  }
}

// The mode may change from any mode, but not while the motor is driven.
char Station::WriteMode(uint32_t data) {
  // Checked before the cast, so mode_ takes no value above kPu; a bad value gets the range error
  // even while the motor runs.
  if (data > static_cast<uint32_t>(OperationMode::kPu)) return kRangeError;
  if (Running()) return kModeError;
  mode_ = static_cast<OperationMode>(data);
  return 0;
}

char Station::WriteFrequency(uint32_t data) {
  // The mode is tested first, so a value too large outside computer link gets the mode error.
  if (mode_ != OperationMode::kComputerLink) return kModeError;
  if (data > params_.max_frequency) return kRangeError;
  set_frequency_ = data;
  return 0;
}

char Station::WriteRun(uint32_t data) {
  if (mode_ != OperationMode::kComputerLink) return kModeError;
  // A value matching no case falls out of the switch to the range error and leaves run_ as it was.
  switch (static_cast<RunCommand>(data)) {
    case RunCommand::kStop:
    case RunCommand::kForward:
    case RunCommand::kReverse:
      run_ = static_cast<RunCommand>(data);
      return 0;
  }
  return kRangeError;
}

bool Station::Running() const {
  // The motor still counts as running after a stop until the ramp has brought the rounded output
  // to 0.
  return run_ != RunCommand::kStop || OutputFrequency() > 0;
}

uint32_t Station::OutputFrequency() const {
  return static_cast<uint32_t>(std::lround(output_));
}

// Magnetising current plus a share that grows with load and speed.
uint32_t Station::OutputCurrent() const {
  // Without this the fixed 30 percent would show at standstill. At load 100 and half the base
  // frequency the result is 30 + 0.7 * 100 * 0.5 = 65 percent of rated current.
  if (OutputFrequency() == 0) return 0;
  const double speed = std::min(1.0, output_ / params_.base_frequency);
  const double percent = 30.0 + 0.7 * load_ * speed;
  return static_cast<uint32_t>(std::lround(params_.rated_current * percent / 100.0));
}

// Constant volts per hertz up to the base frequency.
uint32_t Station::OutputVoltage() const {
  const double speed = std::min(1.0, output_ / params_.base_frequency);
  return static_cast<uint32_t>(std::lround(params_.rated_voltage * speed));
}

uint8_t Station::StatusByte() const {
  const uint32_t output = OutputFrequency();
  const bool driven = !tripped_ && run_ != RunCommand::kStop;
  // The smaller is taken from the larger because unsigned subtraction would wrap. With 6000 set,
  // 5400 is still up to frequency (600 * 10 <= 6000), 5399 is not.
  const uint32_t gap = output > set_frequency_ ? output - set_frequency_ : set_frequency_ - output;
  uint8_t status = 0;
  if (output > 0) status |= kStatusRun;
  if (driven && run_ == RunCommand::kForward) status |= kStatusForward;
  if (driven && run_ == RunCommand::kReverse) status |= kStatusReverse;
  if (driven && output > 0 && gap * 10 <= set_frequency_) status |= kStatusUpToFrequency;
  if (output > 0 && load_ >= params_.overload_percent) status |= kStatusOverload;
  if (power_failure_) status |= kStatusPowerFailure;
  if (output >= params_.detect_frequency) status |= kStatusFrequencyDetect;
  if (tripped_) status |= kStatusAlarm;
  return status;
}

double Station::Rate(int64_t ms) const {
  // Frequency units per second, the time being that from zero to base frequency: 6000 in 5000 ms
  // gives 1200. A time of zero or less gives a rate so high that the target is reached at once.
  return ms <= 0 ? 1e12 : params_.base_frequency * 1000.0 / static_cast<double>(ms);
}

// Moves the output toward the set frequency; a change of direction first brings it to zero.
void Station::Ramp(double seconds) {
  const bool driven = !tripped_ && run_ != RunCommand::kStop;
  const double target = driven ? set_frequency_ : 0.0;
  const double up = Rate(params_.acceleration_ms);
  const double down = Rate(params_.deceleration_ms);
  if (output_ > 0 && driven && direction_ != run_) {
    // At 1200 per second an output of 600 needs 0.5 s to reach zero, so a step of 2 s leaves 1.5 s
    // to speed up the other way.
    const double to_zero = output_ / down;
    if (to_zero >= seconds) {
      output_ -= down * seconds;
      return;
    }
    output_ = 0;
    seconds -= to_zero;
  }
  // The direction changes only at zero output, which is what makes the branch above slow down
  // first after a reversal.
  if (output_ == 0) direction_ = driven ? run_ : RunCommand::kStop;
  if (output_ < target) {
    output_ = std::min(target, output_ + up * seconds);
  } else {
    output_ = std::max(target, output_ - down * seconds);
  }
}

}  // namespace invsim
