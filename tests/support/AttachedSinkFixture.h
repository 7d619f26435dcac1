// An event sink attached to an owner bridge, over a default parameter block. The owner is a
// stand-in the sink never dereferences: only its presence counts.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "event/EventImp.h"
#include "model/ParamBlock.h"

namespace kv::test {

inline TDriverBridge* StandInOwner() {
  static int bridge = 0;
  return reinterpret_cast<TDriverBridge*>(&bridge);
}

template <typename Sink>
class AttachedSinkTest : public ::testing::Test {
 protected:
  AttachedSinkTest() : sink(std::make_unique<Sink>(StandInOwner())) {
    FillDefaultBlock(sink->PDB());
  }

  IDrEvent* Event() { return sink->EventInterface(); }
  TPDB& Block() { return sink->PDB(); }

  std::unique_ptr<Sink> sink;
};

}  // namespace kv::test
