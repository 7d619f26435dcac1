// The index of listed commands by request, for merging equal reads.
#include "event/ReadIndex.h"

#include <iterator>

namespace kv {
namespace {

// Requests of commands never seen in a list are dropped beyond this many.
constexpr size_t kUnlistedFrames = 4096;

ComPtr<ICommand> CommandAt(ICommandList* list, int32_t position) {
  ComPtr<ICommand> command;
  list->GetCommand(position, command.Out());
  return command;
}

}  // namespace

void TReadIndex::Remember(ICommand* command, std::string_view frame) {
  if (frames_.size() > kUnlistedFrames + listed_.size()) PruneUnlisted(nullptr);
  std::string& known = frames_[command];
  if (known == frame) return;
  known = frame;
  if (firstPosition_.count(command) != 0) stale_ = true;
}

void TReadIndex::Forget(ICommand* command) {
  if (firstPosition_.count(command) == 0) frames_.erase(command);
}

void TReadIndex::ExpectListed(ICommand* command) {
  if (firstPosition_.count(command) != 0) return;
  // A kernel that never lists them: the list is learned again rather than the room grown.
  if (expected_.size() >= kUnlistedFrames) {
    expected_.clear();
    stale_ = true;
  }
  expected_.push_back(command);
}

void TReadIndex::Clear() {
  *this = TReadIndex();
}

bool TReadIndex::EqualReads(ICommandList* list, ICommand* command,
                            std::vector<ComPtr<ICommand>>& equal) {
  const auto frame = frames_.find(command);
  if (frame == frames_.end()) return false;
  const int32_t count = list->GetCommandCount();
  if (count <= 0) {
    // Nothing to merge into, and nothing learned stays true.
    Unlearn();
    list_ = list;
    stale_ = false;
    expected_.clear();
    return true;
  }
  bool relearned = !StillAsLearned(list, count);
  if (relearned) Unlearn();
  list_ = list;
  stale_ = false;
  Learn(list, count);
  // A read that did not come at the end may have taken the place of another.
  if (!ExpectedAllListed()) {
    Unlearn();
    Learn(list, count);
    relearned = true;
  }
  expected_.clear();
  // A command no longer listed may be gone, and another may come at its address.
  if (relearned) PruneUnlisted(command);

  FindCandidates(frame->second);
  for (const Candidate& candidate : candidates_) {
    ComPtr<ICommand> listed = CommandAt(list, candidate.position);
    if (listed.Get() != listed_[static_cast<size_t>(candidate.position)]) {
      stale_ = true;
      return false;
    }
    if (!listed || listed.Get() == command) continue;
    if (listed->SameRequest(command) != 0) {
      equal.push_back(std::move(listed));
    } else if (candidate.known) {
      // It no longer sends what the sink gave it.
      frames_.erase(listed.Get());
      stale_ = true;
      return false;
    }
  }
  return true;
}

bool TReadIndex::StillAsLearned(ICommandList* list, int32_t count) {
  if (stale_ || list != list_ || count < static_cast<int32_t>(listed_.size())) return false;
  if (listed_.empty()) return true;
  const auto last = static_cast<int32_t>(listed_.size()) - 1;
  return CommandAt(list, 0).Get() == listed_.front() &&
         CommandAt(list, last).Get() == listed_.back();
}

void TReadIndex::Unlearn() {
  if (listed_.empty()) return;
  listed_.clear();
  firstPosition_.clear();
  positionsByFrame_.clear();
  unknown_.clear();
}

bool TReadIndex::ExpectedAllListed() const {
  for (ICommand* command : expected_)
    if (firstPosition_.count(command) == 0) return false;
  return true;
}

void TReadIndex::Learn(ICommandList* list, int32_t count) {
  for (auto position = static_cast<int32_t>(listed_.size()); position < count; ++position)
    LearnPosition(position, CommandAt(list, position).Get());
}

void TReadIndex::LearnPosition(int32_t position, ICommand* command) {
  listed_.push_back(command);
  const auto known = command ? frames_.find(command) : frames_.end();
  if (known == frames_.end()) {
    unknown_.push_back(position);
    return;
  }
  firstPosition_.emplace(command, position);
  positionsByFrame_[known->second].push_back(position);
}

// The positions listed with `frame` and those of unknown request, in list order.
void TReadIndex::FindCandidates(const std::string& frame) {
  static const std::vector<int32_t> kNone;
  const auto same = positionsByFrame_.find(frame);
  const std::vector<int32_t>& known = same == positionsByFrame_.end() ? kNone : same->second;
  candidates_.clear();
  auto k = known.begin();
  auto u = unknown_.begin();
  while (k != known.end() || u != unknown_.end()) {
    const bool takeKnown = u == unknown_.end() || (k != known.end() && *k < *u);
    candidates_.push_back({takeKnown ? *k++ : *u++, takeKnown});
  }
}

void TReadIndex::PruneUnlisted(ICommand* kept) {
  for (auto it = frames_.begin(); it != frames_.end();) {
    const bool keep = it->first == kept || firstPosition_.count(it->first) != 0;
    it = keep ? std::next(it) : frames_.erase(it);
  }
}

}  // namespace kv
