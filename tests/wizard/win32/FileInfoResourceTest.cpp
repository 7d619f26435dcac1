// The module information reader on version resources that do not keep to their own lengths:
// small libraries beside the test program that hold nothing but such a resource.
#include <gtest/gtest.h>

#include "base/Error.h"
#include "support/ScratchRegistry.h"
#include "wizard/getfileinfo.h"

namespace kv {
namespace {

using test::ScratchRegistry;

TEST(ReadFileInfo, TranslationShorterThanLanguageAndCodePageIsNone) {
  ScratchRegistry registry;
  TfileInfo info;
  EXPECT_THROW(ReadFileInfo("ShortTranslation.dll", info), Error);
}

TEST(ReadFileInfo, TextsEndAtTheLengthTheVersionServiceGives) {
  ScratchRegistry registry;
  TfileInfo info;
  ASSERT_TRUE(ReadFileInfo("BoundedTexts.dll", info));
  EXPECT_EQ(info.Text[SlotFixedFileVersion], "5.0.3.0");
  EXPECT_EQ(info.Text[SlotFileVersion], "5.0");  // the bytes on file go on: ".3.0"
  EXPECT_EQ(info.Text[SlotProductVersion], "1.2");
}

}  // namespace
}  // namespace kv
