// One read and one write as the kernel runs them on the line: the command's set-up, the reply
// check and the decoding; and the refused read of an item that can only be written.
#include <memory>

#include "bench/Cases.h"
#include "bench/KernelCalls.h"

namespace kv::bench {
namespace {

constexpr int32_t kEntry = 3;
constexpr int32_t kValue = 6000;  // 60.00 Hz, 0x1770

// The tag, checked once, and its command on an empty list.
class Transaction : public Case {
 protected:
  Transaction(IDrEvent* event, const char* item, bool write, const std::string& reply)
      : event_(event), tag_(AddressOf(item, kEntry, 0)), command_(&tag_, write), reply_(reply) {
    checked_ = CheckedTag(event_, tag_);
  }

  // Set-up, reply check and decoding; the flags as the check left them.
  void RunTransaction() {
    setup_ = event_->SetupCommand(&tag_, &command_, &list_, &TagManager());
    accepted_ = refused_ = kFalse16;
    event_->CheckReply(reply_.Get(), &command_, &accepted_, &refused_, nullptr);
    decoded_ = event_->DecodeReply(reply_.Get(), &command_);
  }

  std::string TransactionFault() const {
    if (!checked_) return "tag refused";
    if (setup_ != 0 || !IsTrue(command_.valid)) return "no request built";
    if (!IsTrue(accepted_) || IsTrue(refused_)) return "reply not accepted";
    if (decoded_ != 0 || tag_.value != kValue) return "value not stored";
    return {};
  }

  IDrEvent* event_;
  LeanTag tag_;
  LeanCommand command_;
  LeanCommandList list_;
  ReplyText reply_;
  bool checked_ = false;
  int32_t setup_ = 1;
  int32_t decoded_ = 1;
  Bool16 accepted_ = kFalse16;
  Bool16 refused_ = kFalse16;
};

class ReadTransaction final : public Transaction {
 public:
  explicit ReadTransaction(IDrEvent* event)
      : Transaction(event, "FRE_OUTPUT", false, ReadReply(kEntry, "1770")) {}
  void Run() override { RunTransaction(); }
  std::string Fault() const override { return TransactionFault(); }
};

class WriteTransaction final : public Transaction {
 public:
  explicit WriteTransaction(IDrEvent* event)
      : Transaction(event, "FRE_SET", true, WriteAcknowledgement(kEntry)) {
    tag_.writeValue = kValue;
  }
  void Run() override {
    tag_.value = 0;
    RunTransaction();
  }
  std::string Fault() const override { return TransactionFault(); }
};

class RefusedRead final : public Case {
 public:
  explicit RefusedRead(IDrEvent* event)
      : event_(event), tag_(AddressOf("FRE_SET", kEntry, 0)), command_(&tag_) {
    checked_ = CheckedTag(event_, tag_);
  }
  void Run() override { setup_ = event_->SetupCommand(&tag_, &command_, &list_, &TagManager()); }
  std::string Fault() const override {
    if (!checked_) return "tag refused";
    return setup_ == 1 ? "" : "read of a write-only item set up";
  }

 private:
  IDrEvent* event_;
  LeanTag tag_;
  LeanCommand command_;
  LeanCommandList list_;
  bool checked_ = false;
  int32_t setup_ = 0;
};

template <typename T>
CaseEntry Entry(const char* name) {
  return {name, [](IDrEvent* event) { return std::make_unique<T>(event); }};
}

}  // namespace

std::vector<CaseEntry> TransactionCases() {
  return {Entry<ReadTransaction>("ReadTransaction"), Entry<WriteTransaction>("WriteTransaction"),
          Entry<RefusedRead>("RefusedRead/FRE_SET")};
}

}  // namespace kv::bench
