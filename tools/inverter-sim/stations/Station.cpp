// One simulated inverter: its settings, its output, its alarms and its side of the link.
#include "stations/Station.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/Hex.h"

namespace invsim {
namespace {

// Simulates an inverter on a timeline supplied by the caller. Entry points that take `now` begin
// with Advance, which ramps the output up to that moment and applies a communication check that
// ran out, and then read or change the state. Handle serves well-formed requests and Refuse the
// faulty ones, both returning the reply frame. The write functions return 0 when they accept and
// otherwise the error character for the NAK. A trip, whatever its cause, goes through Trip and
// lasts until PowerOnReset.
constexpr uint32_t kResetData = 0x9696;
constexpr Micros kWaitUnit = std::chrono::milliseconds(10);
// Must agree with the scale of Pr.122 in kParameters: one stored unit is 0.1 s.
constexpr Micros kCheckUnit = std::chrono::milliseconds(100);
constexpr uint32_t kLastExpansion = 1;  // the parameter codes reach Pr.0 to Pr.199
constexpr int kParametersPerExpansion = 100;

}  // namespace

// `number` replaces whatever station the settings carry. The mode is worked out in the body
// because PowerOnMode reads the stored settings.
Station::Station(int number, ModelParams params, Settings settings)
    : params_(params), settings_(settings) {
  settings_.station = number;
  mode_ = PowerOnMode();
}

// Advance must run before Heard, since Heard restarts the check and would hide one already
// overdue. With a check of 0.5 s and requests at 1.0 s and 1.6 s, the station trips at 1.5 s and
// handles the second request as a tripped one. The request must carry an instruction.
std::string Station::Handle(const Request& request, Micros now) {
  Advance(now);
  Heard(now);
  const Instruction& instruction = *request.instruction;
  if (instruction.item == Item::kReset && request.data == kResetData) {
    PowerOnReset();
    return {};  // gone into reset before it could answer
  }
  const int parameter = ParameterNumber(request);
  if (!instruction.write) {
    const uint32_t value = parameter >= 0 ? ReadParameter(parameter) : ReadItem(instruction.item);
    return DataReply(number(), ToHex(value, instruction.reply_digits), End());
  }
  // The reply goes out as the station was set when the request came.
  const std::string end(End());
  const int answering = number();
  const char error = parameter >= 0 ? WriteParameter(parameter, request.data)
                                    : Write(instruction.item, request.data);
  // Acceptance is the null character, distinct from kRetriesExceeded, which is the digit '0'.
  return error ? NakReply(answering, error, end) : AckReply(answering, end);
}

// Returns -1 for instructions that are not parameter codes. With expansion 1, write code 95 lies
// 15 hexadecimal, or 21, past the block's first code 80 and so means Pr.121.
int Station::ParameterNumber(const Request& request) const {
  if (request.instruction->item != Item::kParameter) return -1;
  return link_expansion_ * kParametersPerExpansion + (request.code - request.instruction->code);
}

std::string Station::Refuse(char error, Micros now) {
  Advance(now);
  // Only sum and protocol errors count toward the retries; another error ends the run. Except for
  // a character error, it also restarts the communication check, as a good request does.
  if (error != kSumError && error != kProtocolError) {
    errors_in_a_row_ = 0;
    if (error != kCharacterError) Heard(now);
    return NakReply(number(), error, End());
  }
  ++errors_in_a_row_;
  // With 1 retry, the first error gets its own code back, while the second in a row makes the
  // count 2, trips the station and is answered with kRetriesExceeded.
  if (settings_.retries == kNotSet || errors_in_a_row_ <= settings_.retries) {
    return NakReply(number(), error, End());
  }
  errors_in_a_row_ = 0;
  // A station already tripped is not tripped again, which would push a repeat into the alarm
  // history.
  if (!tripped_) Trip(kCommunicationAlarm);
  return NakReply(number(), kRetriesExceeded, End());
}

Micros Station::ReplyDelay(int wait_digit) const {
  if (TakesWaitDigit()) return kWaitUnit * wait_digit;
  return std::chrono::milliseconds(settings_.waiting_time);
}

// A communication check that ran out since the last call trips the station at that moment.
void Station::Advance(Micros now) {
  // The output is ramped just to the deadline before the trip cuts it, so the remaining time
  // passes with the station stopped. A request arriving exactly at the deadline is too late.
  if (const auto deadline = CheckDeadline(); deadline && *deadline <= now) {
    MoveTo(*deadline);
    Trip(kCommunicationAlarm);
  }
  MoveTo(now);
}

Readings Station::Read(Micros now) {
  Advance(now);
  return Readings{OutputFrequency(), OutputCurrent(), OutputVoltage(), StatusByte(),
                  ReadItem(Item::kAlarms)};
}

// This setter and those for frequency and run command act directly, without the mode and range
// checks made on link writes. Advancing first lets the time before `now` pass under the old value.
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

// Trips even a station that is already tripped, so the earlier alarm moves back in the history.
void Station::RaiseAlarm(uint8_t code, Micros now) {
  Advance(now);
  Trip(code);
}

void Station::Reset(Micros now) {
  Advance(now);
  PowerOnReset();
}

// Works on a copy, so a bad value or a refused change of Pr.79 throws with the settings intact,
// though time has already advanced. The call is qualified because this member hides the free
// function of the same name.
void Station::SetParameter(int number, std::string_view value, Micros now) {
  Advance(now);
  Settings changed = settings_;
  invsim::SetParameter(changed, number, value);
  const bool new_mode = changed.operation_mode != settings_.operation_mode;
  if (new_mode && Running()) {
    throw std::invalid_argument("Pr.79 cannot change while station " +
                                std::to_string(this->number()) + " drives the motor");
  }
  settings_ = changed;
  // Setting Pr.79 to the value it already has keeps the current mode.
  if (new_mode) mode_ = PowerOnMode();
}

// Pr.340 puts the link in charge at power-on where Pr.79 leaves the choice open.
OperationMode Station::PowerOnMode() const {
  // Pr.340 counts only with Pr.79 = 0; values from 2 up start in external mode, switch-over
  // included.
  if (settings_.operation_mode == 1) return OperationMode::kPu;
  if (settings_.operation_mode == 0 && settings_.link_startup != 0) {
    return OperationMode::kComputerLink;
  }
  return OperationMode::kExternal;
}

// The modes the operation mode write may select under Pr.79; the fixed selections allow none.
bool Station::ModeAllowed(OperationMode mode) const {
  switch (settings_.operation_mode) {
    case 0:
    case 6:
    case 8:
      return true;
    case 7:
      return mode != OperationMode::kPu;
    default:
      return false;
  }
}

// Settings, kept parameters, set frequency, load and alarm history survive. Clearing heard_at_
// disarms the communication check until the next request, and the parameter codes address Pr.0 to
// Pr.99 again.
void Station::PowerOnReset() {
  tripped_ = false;
  power_failure_ = false;
  run_ = RunCommand::kStop;
  output_ = 0;
  direction_ = RunCommand::kStop;
  mode_ = PowerOnMode();
  errors_in_a_row_ = 0;
  heard_at_.reset();
  link_expansion_ = 0;
}

void Station::Heard(Micros now) {
  errors_in_a_row_ = 0;
  heard_at_ = now;
}

// A trip cuts the output at once and drops the run command, as an inverter coasting to a stop.
void Station::Trip(uint8_t code) {
  // The latest alarm must be moved before it is overwritten; two alarms are remembered.
  previous_alarm_ = latest_alarm_;
  latest_alarm_ = code;
  tripped_ = true;
  run_ = RunCommand::kStop;
  output_ = 0;
}

// The check runs from the first good request after power-on until a trip.
std::optional<Micros> Station::CheckDeadline() const {
  const int interval = settings_.check_interval;
  if (tripped_ || !heard_at_ || interval == kNoCheck || interval == kNoCommunication) {
    return std::nullopt;
  }
  // An interval of 5 puts the deadline 500 ms after the last request heard.
  return *heard_at_ + kCheckUnit * interval;
}

// The first call just fixes the starting time, as there is nothing earlier to ramp from. A time
// that is not later than the last one leaves the output and the clock alone.
void Station::MoveTo(Micros now) {
  if (started_ && now > last_) Ramp(static_cast<double>((now - last_).count()) / 1e6);
  if (!started_ || now > last_) last_ = now;
  started_ = true;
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
      // The older alarm takes the high byte: B1 followed by 10 reads as B110.
      return static_cast<uint32_t>(previous_alarm_) << 8 | latest_alarm_;
    case Item::kRunCommand:
      return static_cast<uint32_t>(run_);
    case Item::kStatus:
      return StatusByte();
    case Item::kLinkExpansion:
      return static_cast<uint32_t>(link_expansion_);
    case Item::kReset:
    case Item::kParameter:
      break;
  }
  return 0;
}

// A parameter that is neither simulated nor written yet reads as 0.
uint32_t Station::ReadParameter(int number) const {
  if (IsSimulated(number)) return ParameterData(settings_, number);
  const auto it = kept_.find(number);
  return it == kept_.end() ? 0 : it->second;
}

// Parameters are written in computer-link mode only; the simulated ones within their ranges,
// Pr.79 not while the motor is driven; the others are kept as written.
char Station::WriteParameter(int number, uint32_t data) {
  if (mode_ != OperationMode::kComputerLink) return kModeError;
  if (!IsSimulated(number)) {
    kept_[number] = data;
    return 0;
  }
  Settings changed = settings_;
  // Range is checked before motion, so a bad Pr.79 value gives a range error even while the motor
  // is driven.
  if (!SetParameterData(changed, number, data)) return kRangeError;
  const bool new_mode = changed.operation_mode != settings_.operation_mode;
  if (new_mode && Running()) return kModeError;
  settings_ = changed;
  // This can take the station out of computer-link mode: after Pr.79 = 1 is written, further
  // parameter writes are refused.
  if (new_mode) mode_ = PowerOnMode();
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
    case Item::kReset:
      return kRangeError;  // only 9696 resets
    case Item::kLinkExpansion:
      if (data > kLastExpansion) return kRangeError;
      link_expansion_ = static_cast<int>(data);
      return 0;
    default:
      return kInstructionError;
  }
}

// The mode may change as Pr.79 allows, and while the motor is driven only in switch-over.
char Station::WriteMode(uint32_t data) {
  // Checked before the cast, so that larger numbers never become a mode.
  if (data > static_cast<uint32_t>(OperationMode::kPu)) return kRangeError;
  const auto mode = static_cast<OperationMode>(data);
  if (Running() && settings_.operation_mode != 6) return kModeError;
  if (!ModeAllowed(mode)) return kModeError;
  mode_ = mode;
  return 0;
}

char Station::WriteFrequency(uint32_t data) {
  if (mode_ != OperationMode::kComputerLink) return kModeError;
  if (data > params_.max_frequency) return kRangeError;
  set_frequency_ = data;
  return 0;
}

char Station::WriteRun(uint32_t data) {
  if (mode_ != OperationMode::kComputerLink) return kModeError;
  // Data matching none of the three commands falls out of the switch and is refused, leaving run_
  // as it was.
  switch (static_cast<RunCommand>(data)) {
    case RunCommand::kStop:
    case RunCommand::kForward:
    case RunCommand::kReverse:
      run_ = static_cast<RunCommand>(data);
      return 0;
  }
  return kRangeError;
}

// Counts a run command before the output has risen, and an output still ramping down after a stop.
bool Station::Running() const {
  return run_ != RunCommand::kStop || OutputFrequency() > 0;
}

uint32_t Station::OutputFrequency() const {
  return static_cast<uint32_t>(std::lround(output_));
}

// Magnetising current plus a share that grows with load and speed.
uint32_t Station::OutputCurrent() const {
  // Current is zero at standstill but at least 30 % of rated once turning. A load of 100 gives 100
  // % from the base frequency up, and 65 % at half of it.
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
  // Subtracts the smaller from the larger because the values are unsigned and would wrap.
  const uint32_t gap = output > set_frequency_ ? output - set_frequency_ : set_frequency_ - output;
  uint8_t status = 0;
  if (output > 0) status |= kStatusRun;
  if (driven && run_ == RunCommand::kForward) status |= kStatusForward;
  if (driven && run_ == RunCommand::kReverse) status |= kStatusReverse;
  // Up to frequency means within 10 %: for a set value of 5000, outputs from 4500 to 5500 qualify.
  if (driven && output > 0 && gap * 10 <= set_frequency_) status |= kStatusUpToFrequency;
  if (output > 0 && load_ >= params_.overload_percent) status |= kStatusOverload;
  if (power_failure_) status |= kStatusPowerFailure;
  if (output >= params_.detect_frequency) status |= kStatusFrequencyDetect;
  if (tripped_) status |= kStatusAlarm;
  return status;
}

// The time is that from zero to the base frequency: 6000 in 5000 ms gives 1200 per second. Zero or
// less would not divide, so it yields a rate high enough to act as an immediate change.
double Station::Rate(int64_t ms) const {
  return ms <= 0 ? 1e12 : params_.base_frequency * 1000.0 / static_cast<double>(ms);
}

// Moves the output toward the set frequency; a change of direction first brings it to zero.
void Station::Ramp(double seconds) {
  const bool driven = !tripped_ && run_ != RunCommand::kStop;
  const double target = driven ? set_frequency_ : 0.0;
  const double up = Rate(params_.acceleration_ms);
  const double down = Rate(params_.deceleration_ms);
  // A reversal may use up part of the step. From 3000 at 1200 per second, zero is reached after
  // 2.5 s, so a 4 s step leaves 1.5 s to accelerate the other way.
  if (output_ > 0 && driven && direction_ != run_) {
    const double to_zero = output_ / down;
    if (to_zero >= seconds) {
      output_ -= down * seconds;
      return;
    }
    output_ = 0;
    seconds -= to_zero;
  }
  // The new direction is taken up only at zero output, so direction_ can lag behind run_.
  if (output_ == 0) direction_ = driven ? run_ : RunCommand::kStop;
  if (output_ < target) {
    // Clamping to the target prevents overshoot, however long the step.
    output_ = std::min(target, output_ + up * seconds);
  } else {
    output_ = std::max(target, output_ - down * seconds);
  }
}

}  // namespace invsim
