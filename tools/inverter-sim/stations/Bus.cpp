// The stations sharing one line: requests cut from the bytes, replies scheduled on the line.
#include "stations/Bus.h"

#include <algorithm>
#include <stdexcept>

#include "stations/Frame.h"

namespace invsim {
namespace {

// Data check time of a refused request: the check that found the fault.
constexpr Micros kRefusalCheck = std::chrono::milliseconds(12);
constexpr int kStationParameter = 117;

}  // namespace

Bus::Bus(const Clock& clock, Micros byte_time) : clock_(clock), byte_time_(byte_time) {}

Station& Bus::AddStation(int number, ModelParams params, Settings settings) {
  if (number < 0 || number > kMaxStation) {
    throw std::invalid_argument("station " + std::to_string(number) + " is outside 0-31");
  }
  const auto [it, added] =
      nodes_.try_emplace(number, Node{Station(number, params, settings), FaultSet()});
  if (!added) throw std::invalid_argument("station " + std::to_string(number) + " given twice");
  it->second.station.Advance(clock_.Now());
  return it->second.station;
}

void Bus::SetParameter(int station, int number, std::string_view value) {
  const auto it = nodes_.find(station);
  if (it == nodes_.end()) {
    throw std::invalid_argument("no station " + std::to_string(station) + " on this line");
  }
  if (number != kStationParameter) {
    it->second.station.SetParameter(number, value, clock_.Now());
    return;
  }
  Settings probe = it->second.station.settings();
  invsim::SetParameter(probe, number, value);
  if (probe.station != station && nodes_.count(probe.station)) {
    throw std::invalid_argument("station " + std::to_string(probe.station) +
                                " is already on this line");
  }
  auto node = nodes_.extract(it);
  node.mapped().station.SetParameter(number, value, clock_.Now());
  node.key() = probe.station;
  nodes_.insert(std::move(node));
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
  TimeOut(now);
  for (char c : bytes) {
    rx_free_ = std::max(now, rx_free_) + byte_time_;
    Take(c, rx_free_);
  }
}

void Bus::Drop() {
  collecting_ = false;
  body_.clear();
  out_.clear();
  tx_free_ = clock_.Now();
}

std::optional<Micros> Bus::NextDue() const {
  std::optional<Micros> due;
  if (!out_.empty()) due = out_.front().due;
  if (collecting_ && receive_timeout_ > Micros{0}) {
    const Micros expiry = rx_last_ + receive_timeout_;
    due = due ? std::min(*due, expiry) : expiry;
  }
  return due;
}

std::string Bus::TakeDue() {
  const Micros now = clock_.Now();
  TimeOut(now);
  std::string bytes;
  while (!out_.empty() && out_.front().due <= now) {
    bytes += out_.front().byte;
    out_.pop_front();
  }
  return bytes;
}

// ENQ starts a frame (dropping any unfinished one); it ends when it reaches the length its
// station expects, or early at a CR. Bytes outside frames, such as the CR or CR LF a client
// puts after a request, are taken and ignored.
void Bus::Take(char c, Micros at) {
  rx_last_ = at;
  if (c == kEnq) {
    if (collecting_) Log("dropped unfinished frame <ENQ>" + Printable(body_));
    collecting_ = true;
    body_.clear();
    return;
  }
  if (!collecting_) return;
  if (c == kCr) {
    collecting_ = false;
    Dispatch(body_, at);
    return;
  }
  body_ += c;
  if (body_.size() < 2) return;
  const Node* node = Addressee(body_);
  if (!node) {
    Log("rx <ENQ>" + Printable(body_) + " (for no station here: ignored)");
    collecting_ = false;
    return;
  }
  const auto length = RequestLength(body_, node->station.TakesWaitDigit());
  if (length && body_.size() >= *length) {
    collecting_ = false;
    Dispatch(body_, at);
  }
}

// A request still open after the receive time-out ends there, short: its station answers it
// as one ended early by a CR.
void Bus::TimeOut(Micros now) {
  if (!collecting_ || receive_timeout_ <= Micros{0}) return;
  const Micros expiry = rx_last_ + receive_timeout_;
  if (expiry > now) return;
  collecting_ = false;
  Log("rx <ENQ>" + Printable(body_) + " (incomplete after " +
      std::to_string(receive_timeout_.count() / 1000) + " ms)");
  Dispatch(body_, expiry);
}

// The data check time a reply waits for, when check times are on.
Micros Bus::CheckTime(const ParsedFrame& frame) const {
  if (!check_times_) return Micros{0};
  if (frame.kind != ParsedFrame::Kind::kRequest) return kRefusalCheck;
  return std::chrono::milliseconds(frame.request.instruction->check_ms);
}

Bus::Node* Bus::Addressee(std::string_view body) {
  const auto station = RequestStation(body);
  const auto it = station ? nodes_.find(*station) : nodes_.end();
  return it == nodes_.end() ? nullptr : &it->second;
}

void Bus::Dispatch(const std::string& body, Micros at) {
  const std::string shown = "<ENQ>" + Printable(body);
  Node* node = Addressee(body);
  if (!node) {
    Log("rx " + shown + " (no answer)");
    return;
  }
  Station& station = node->station;
  if (!station.Listens()) {
    Log("rx " + shown + " (no answer: station " + std::to_string(station.number()) +
        " has Pr.122 = 0)");
    return;
  }
  const ParsedFrame frame = ParseFrame(body, station.TakesWaitDigit());
  if (frame.kind == ParsedFrame::Kind::kBroken) {
    Log("rx " + shown + " (no answer)");
    return;
  }
  std::string reply;
  if (frame.kind != ParsedFrame::Kind::kRequest) {
    reply = station.Refuse(frame.error, at);
  } else if (node->faults.Refuses()) {
    // A refused request is not carried out; the fault puts its own code in the NAK.
    reply = NakReply(station.number(), kRangeError, ReplyEnd(station.settings()));
  } else if (NumberInUse(station, frame.request)) {
    reply = station.Refuse(kRangeError, at);
  } else {
    reply = station.Handle(frame.request, at);
    if (station.number() != frame.station) Renumber(frame.station);
  }
  if (answered_ && frame.kind == ParsedFrame::Kind::kRequest) answered_(station, at);
  SpoiltReply spoilt;
  if (!reply.empty()) {
    spoilt = node->faults.Apply(std::move(reply), station.number(), ReplyEnd(station.settings()));
  }
  Log("rx " + shown + " tx " + (spoilt.bytes.empty() ? "(nothing)" : Printable(spoilt.bytes)));
  Schedule(spoilt.bytes,
           at + station.ReplyDelay(frame.wait_digit) + CheckTime(frame) + spoilt.delay);
}

// Whether the request sets Pr.117 to a number another station here has: the simulator keeps
// one station per number.
bool Bus::NumberInUse(const Station& station, const Request& request) const {
  return station.ParameterNumber(request) == kStationParameter && request.instruction->write &&
         static_cast<int>(request.data) != station.number() &&
         nodes_.count(static_cast<int>(request.data)) != 0;
}

// Files a station that took a new Pr.117 under its new number.
void Bus::Renumber(int old_number) {
  auto node = nodes_.extract(old_number);
  node.key() = node.mapped().station.number();
  nodes_.insert(std::move(node));
}

void Bus::Schedule(const std::string& bytes, Micros due) {
  if (bytes.empty()) return;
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
