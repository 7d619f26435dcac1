// An inverter event sink over a default parameter block, reached as the kernel reaches it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "event/MyEvent.h"
#include "model/ParamBlock.h"

namespace kv::test {

class SinkTest : public ::testing::Test {
 protected:
  SinkTest() : sink(std::make_unique<TMyEvent>(nullptr)) { FillDefaultBlock(sink->PDB()); }

  IDrEvent* Event() { return sink->EventInterface(); }

  std::unique_ptr<TMyEvent> sink;
};

}  // namespace kv::test
