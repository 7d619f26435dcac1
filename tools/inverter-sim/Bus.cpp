/*
 * Simulates the timing of a serial line shared by several stations, without sleeping. Receive
 * gives incoming bytes their arrival times, Take gathers them into frames, and Dispatch passes a
 * frame to its station and that station's faults. Schedule then queues the reply byte by byte with
 * due times, which the caller collects through NextDue and TakeDue. `rx_free_` and `tx_free_` hold
 * when each direction is next idle, so bytes never overlap.
 */
#include "Bus.h"

#include <algorithm>
#include <stdexcept>

#include "Frame.h"

namespace invsim {
namespace {

// Longer than any request; a frame that grows past it is dropped.
constexpr size_t kMaxBody = 32;
constexpr Micros kWaitUnit = std::chrono::milliseconds(10);

}  // namespace

Bus::Bus(const Clock& clock, Micros byte_time) : clock_(clock), byte_time_(byte_time) {}

Station& Bus::AddStation(int number, ModelParams params) {
  if (number < 0 || number > kMaxStation) {
    throw std::invalid_argument("station " + std::to_string(number) + " is outside 0-31");
  }
  const auto [it, added] = nodes_.try_emplace(number, Node{Station(number, params), FaultSet()});
  if (!added) throw std::invalid_argument("station " + std::to_string(number) + " given twice");
  // Brings the new station's own time up to the clock before it handles a request.
  it->second.station.Advance(clock_.Now());
  return it->second.station;
}

Station* Bus::FindStation(int number) {
  const auto it = nodes_.find(number);
  return it == nodes_.end() ? nullptr : &it->second.station;
}

FaultSet* Bus::FindFaults(int number) {
  const auto it = nodes_.find(number);
  return it == nodes_.end() ? nullptr : &it->second.faults;
}

std::vector<int> Bus::StationNumbers() const {
  std::vector<int> numbers;
  for (const auto& [number, node] : nodes_) numbers.push_back(number);
  return numbers;
}

void Bus::Receive(std::string_view bytes) {
  const Micros now = clock_.Now();
  for (char c : bytes) {
    // Bytes handed over together still arrive one byte time apart: three bytes at time 0 with 1 ms
    // each arrive at 1, 2 and 3 ms. A burst that comes while the line is busy queues behind the
    // earlier one.
    rx_free_ = std::max(now, rx_free_) + byte_time_;
    Take(c, rx_free_);
  }
}

std::optional<Micros> Bus::NextDue() const {
  if (out_.empty()) return std::nullopt;
  // The front is the earliest, since Schedule appends in time order.
  return out_.front().due;
}

std::string Bus::TakeDue() {
  const Micros now = clock_.Now();
  std::string bytes;
  while (!out_.empty() && out_.front().due <= now) {
    bytes += out_.front().byte;
    out_.pop_front();
  }
  return bytes;
}

// ENQ starts a frame (dropping any unfinished one), CR ends it; bytes outside frames are noise.
void Bus::Take(char c, Micros at) {
  if (c == kEnq) {
    if (collecting_) Log("dropped unfinished frame <ENQ>" + Printable(body_));
    collecting_ = true;
    body_.clear();
  } else if (!collecting_) {
    return;
  } else if (c == kCr) {
    collecting_ = false;
    Dispatch(body_, at);
    body_.clear();
  } else if (body_.size() >= kMaxBody) {
    // CR is tested first, so a body of exactly 32 characters is still dispatched; a 33rd drops it,
    // and the rest is ignored until the next ENQ.
    Log("dropped overlong frame <ENQ>" + Printable(body_));
    collecting_ = false;
    body_.clear();
  } else {
    body_ += c;
  }
}

void Bus::Dispatch(const std::string& body, Micros at) {
  const std::string shown = "<ENQ>" + Printable(body) + "<CR>";
  const ParsedFrame frame = ParseFrame(body);
  const auto it =
      frame.kind == ParsedFrame::Kind::kBroken ? nodes_.end() : nodes_.find(frame.station);
  // Broken frames and unknown stations get silence, not a NAK, as nobody on the line is addressed.
  if (it == nodes_.end()) {
    Log("rx " + shown + " (no answer)");
    return;
  }
  Node& node = it->second;
  std::string reply = frame.kind == ParsedFrame::Kind::kError
                          ? NakReply(frame.station, frame.error)
                          : node.station.Handle(frame.request, at);
  SpoiltReply spoilt = node.faults.Apply(std::move(reply), frame.station);
  Log("rx " + shown + " tx " + (spoilt.bytes.empty() ? "(nothing)" : Printable(spoilt.bytes)));
  // Counted from the arrival of CR: at 20 ms with wait digit 3 and no fault delay, the reply is
  // due at 50 ms.
  Schedule(spoilt.bytes, at + kWaitUnit * frame.wait_digit + spoilt.delay);
}

void Bus::Schedule(const std::string& bytes, Micros due) {
  if (bytes.empty()) return;
  // A reply waits for the one before it: due at 50 ms with the line busy until 52 ms, its first
  // byte is out at 53 ms if a byte takes 1 ms.
  Micros at = std::max(due, tx_free_);
  for (char c : bytes) {
    at += byte_time_;
    out_.push_back(Outgoing{at, c});
  }
  tx_free_ = at;
}

void Bus::Log(const std::string& text) const {
  if (log_) log_(text);
}

}  // namespace invsim
