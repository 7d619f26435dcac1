// Which of the kernel's listed commands may send a given request, so that a new read is compared
// with those alone instead of with the whole list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/ComPtr.h"
#include "host/TagObjects.h"

namespace kv {

// Knows the request the sink last gave each command, and the commands of one kernel list by
// position, so that it finds what a scan of the whole list would find.
//
// The list is learned as it grows at its end. It is learned again from the start after a
// shorter list, another list, a changed first or last command, a changed request of a listed
// command, a compared command that is no longer where it was, or a read left to serve its tag
// that did not turn up at the end of the list. A listed command the sink gave no request is
// compared every time. The kernel's SameRequest stays the judge: a command is merged only when
// it answers true, and a command listed with the request asked about that answers false makes
// the caller scan the whole list.
//
// What it relies on, as the kernel's interface has it: the kernel sets up through the sink
// every command it lists (commands are known by their address, which a new command may reuse),
// SameRequest compares requests, and the kernel changes its list between set-ups by adding new
// commands, removing, reordering or emptying; it does not list one command twice nor put back
// in the middle one it removed before.
class TReadIndex {
 public:
  // The sink gave `command` its only request, `frame`.
  void Remember(ICommand* command, std::string_view frame);
  // The sink will not see `command` in a list as a read: one merged into others, or a write.
  void Forget(ICommand* command);
  // `command` serves its tag itself; the kernel is expected to add it to the end of its list.
  void ExpectListed(ICommand* command);
  void Clear();

  // Puts into `equal` the listed commands other than `command` that send the request the sink
  // gave `command`, asked through SameRequest, in list order. False, with `equal` to be
  // emptied, when the caller must scan the list itself.
  bool EqualReads(ICommandList* list, ICommand* command, std::vector<ComPtr<ICommand>>& equal);

 private:
  struct Candidate {
    int32_t position;
    bool known;  // listed with the request asked about
  };

  bool StillAsLearned(ICommandList* list, int32_t count);
  void Unlearn();
  bool ExpectedAllListed() const;
  void Learn(ICommandList* list, int32_t count);
  void LearnPosition(int32_t position, ICommand* command);
  // Fills candidates_.
  void FindCandidates(const std::string& frame);
  // Forgets the requests of commands not learned at a position, but that of `kept`.
  void PruneUnlisted(ICommand* kept);

  std::unordered_map<ICommand*, std::string> frames_;
  ICommandList* list_ = nullptr;
  bool stale_ = true;
  std::vector<ICommand*> listed_;
  std::unordered_map<ICommand*, int32_t> firstPosition_;
  std::unordered_map<std::string, std::vector<int32_t>> positionsByFrame_;
  std::vector<int32_t> unknown_;
  std::vector<Candidate> candidates_;
  std::vector<ICommand*> expected_;  // reads left to serve their tags, not yet seen listed
};

}  // namespace kv
