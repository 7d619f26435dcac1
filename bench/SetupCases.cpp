// Command set-up: one new read against lists of kernel commands, and the set-up of a whole
// channel, where the kernel checks each tag, sets up a read for each readable one and keeps the
// command when the read was not merged into one it already holds.
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "bench/Cases.h"
#include "bench/KernelCalls.h"
#include "bench/LoadedDriver.h"

namespace kv::bench {
namespace {

// The access code the tag check gives an item that can only be written.
constexpr int32_t kWriteOnly = 1;

struct TagKind {
  std::string_view item;
  int32_t subAddresses;  // values the address level takes, 0 upwards
  bool readable;         // write-only items get a tag check only
};

// Tag n has kind n % kinds, entry (n / kinds) % entries, and its level counts up once all
// entries have had each kind.
struct Layout {
  const char* name;
  int32_t entries;
  std::vector<TagKind> kinds;
};

const Layout kMerged = {"merged",
                        32,
                        {{"MODE", 1, true},
                         {"FRE_OUTPUT", 1, true},
                         {"CUR_OUTPUT", 1, true},
                         {"VOL_OUTPUT", 1, true},
                         {"FRE_SET", 1, false},
                         {"ALM", 2, true},
                         {"POWER", 1, false},
                         {"STS", 8, true}}};
const Layout kDistinct = {"distinct",
                          kInverters,
                          {{"MODE", 1, true},
                           {"FRE_OUTPUT", 1, true},
                           {"CUR_OUTPUT", 1, true},
                           {"VOL_OUTPUT", 1, true},
                           {"ALM", 2, true},
                           {"STS", 8, true}}};

// The tags of a channel and a command for each, as the kernel makes them.
class Channel {
 public:
  Channel(IDrEvent* event, const Layout& layout, int32_t tags)
      : event_(event), list_(static_cast<size_t>(tags)) {
    const auto kinds = static_cast<int32_t>(layout.kinds.size());
    std::set<std::pair<int32_t, int32_t>> reads;
    for (int32_t n = 0; n < tags; ++n) {
      const TagKind& kind = layout.kinds[static_cast<size_t>(n % kinds)];
      const int32_t entry = n / kinds % layout.entries;
      const int32_t sub = n / (kinds * layout.entries) % kind.subAddresses;
      tags_.push_back(std::make_unique<LeanTag>(AddressOf(kind.item, entry, sub)));
      commands_.push_back(std::make_unique<LeanCommand>(tags_.back().get()));
      if (kind.readable)
        reads.emplace(entry, n % kinds);
      else
        ++expectedWriteOnly_;
    }
    expectedCommands_ = reads.size();
  }

  void Reset() {
    for (auto& tag : tags_) tag->Reset();
    for (auto& command : commands_) command->Reset();
    list_.commands.clear();
    refusedTags_ = refusedReads_ = writeOnly_ = 0;
  }

  void SetUp() {
    for (size_t n = 0; n < tags_.size(); ++n) {
      LeanTag& tag = *tags_[n];
      if (!CheckedTag(event_, tag)) {
        ++refusedTags_;
        continue;
      }
      if (tag.access == kWriteOnly) {
        ++writeOnly_;
        continue;
      }
      LeanCommand& command = *commands_[n];
      if (event_->SetupCommand(&tag, &command, &list_, &TagManager()) != 0) {
        ++refusedReads_;
        continue;
      }
      if (IsTrue(command.valid)) list_.commands.push_back(&command);
    }
  }

  std::string Fault() const {
    if (refusedTags_ != 0) return std::to_string(refusedTags_) + " tags refused";
    if (refusedReads_ != 0) return std::to_string(refusedReads_) + " reads refused";
    if (writeOnly_ != expectedWriteOnly_)
      return std::to_string(writeOnly_) + " write-only tags, " +
             std::to_string(expectedWriteOnly_) + " expected";
    if (list_.commands.size() != expectedCommands_)
      return std::to_string(list_.commands.size()) + " commands kept, " +
             std::to_string(expectedCommands_) + " expected";
    return {};
  }

  int64_t Tags() const { return static_cast<int64_t>(tags_.size()); }
  LeanCommandList& List() { return list_; }
  const LeanCommandList& List() const { return list_; }

 private:
  IDrEvent* event_;
  std::vector<std::unique_ptr<LeanTag>> tags_;
  std::vector<std::unique_ptr<LeanCommand>> commands_;
  LeanCommandList list_;
  int64_t refusedTags_ = 0;
  int64_t refusedReads_ = 0;
  int64_t writeOnly_ = 0;
  int64_t expectedWriteOnly_ = 0;
  size_t expectedCommands_ = 0;
};

class ChannelSetup final : public Case {
 public:
  ChannelSetup(IDrEvent* event, const Layout& layout, int32_t tags)
      : channel_(event, layout, tags) {}
  bool NeedsReset() const override { return true; }
  void Reset() override { channel_.Reset(); }
  void Run() override { channel_.SetUp(); }
  std::string Fault() const override { return channel_.Fault(); }
  int64_t Tags() const override { return channel_.Tags(); }

 private:
  Channel channel_;
};

// A new read of the same station and item as the last listed command, which it merges into.
class SetupAgainstList final : public Case {
 public:
  SetupAgainstList(IDrEvent* event, int32_t listed)
      : event_(event), channel_(event, kDistinct, listed) {
    channel_.Reset();
    channel_.SetUp();
    fault_ = channel_.Fault();
    const int32_t last = listed > 0 ? listed - 1 : 0;
    const TagKind& kind = kDistinct.kinds[static_cast<size_t>(last) % kDistinct.kinds.size()];
    tag_ = LeanTag(AddressOf(kind.item, last / static_cast<int32_t>(kDistinct.kinds.size()), 0));
    command_ = LeanCommand(&tag_);
    if (fault_.empty() && !CheckedTag(event_, tag_)) fault_ = "tag refused";
  }
  void Run() override {
    setup_ = event_->SetupCommand(&tag_, &command_, &channel_.List(), &TagManager());
  }
  std::string Fault() const override {
    if (!fault_.empty()) return fault_;
    if (setup_ != 0) return "read refused";
    const auto& listed = channel_.List().commands;
    const bool merged = !listed.empty() && listed.back()->tagsOffered > 0;
    if (merged != !listed.empty() || IsTrue(command_.valid) == merged) return "merge missed";
    return {};
  }

 private:
  IDrEvent* event_;
  Channel channel_;
  LeanTag tag_;
  LeanCommand command_;
  std::string fault_;
  int32_t setup_ = 1;
};

}  // namespace

std::vector<CaseEntry> SetupCases() {
  std::vector<CaseEntry> cases;
  for (int32_t listed : {0, 192, 1536})
    cases.push_back({"SetupCommand/list:" + std::to_string(listed), [listed](IDrEvent* event) {
                       return std::make_unique<SetupAgainstList>(event, listed);
                     }});
  for (const Layout* layout : {&kMerged, &kDistinct})
    for (int32_t tags : {100, 1000, 2300, 10000})
      cases.push_back(
          {std::string("ChannelSetup/") + layout->name + "/tags:" + std::to_string(tags),
           [layout, tags](IDrEvent* event) {
             return std::make_unique<ChannelSetup>(event, *layout, tags);
           }});
  return cases;
}

}  // namespace kv::bench
