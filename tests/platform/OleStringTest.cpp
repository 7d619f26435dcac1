// OLE strings and variants: lengths, the terminator and copies that own their string.
#include <gtest/gtest.h>

#include "platform/OleString.h"
#include "platform/VariantOps.h"

namespace kv {
namespace {

// Checks the two lengths an OLE string reports, in characters and in bytes, along with its
// terminator, its null form and the copying of a variant that holds one. Strings allocated here
// are released by the test, either directly or by clearing the variant that holds them.
TEST(OleString, LengthsAndTerminator) {
  const OleChar text[] = {'C', 'O', 'M', '1'};
  Bstr s = BstrAlloc(text, 4);
  EXPECT_EQ(BstrLength(s), 4u);
  EXPECT_EQ(BstrByteLength(s), 8u);
  EXPECT_EQ(s[4], 0);
  EXPECT_EQ(WideFromBstr(s), WideText(text, 4));
  BstrFree(s);

  const unsigned char bytes[] = {1, 2, 3};
  s = BstrAllocBytes(bytes, 3);
  EXPECT_EQ(BstrByteLength(s), 3u);
  // Three bytes hold one whole two-byte character; the odd byte counts only in the byte length but
  // is still stored.
  EXPECT_EQ(BstrLength(s), 1u);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(s)[2], 3);
  BstrFree(s);

  EXPECT_EQ(BstrLength(nullptr), 0u);
  EXPECT_TRUE(WideFromBstr(nullptr).empty());
  EXPECT_EQ(BstrFromWide(WideText()), nullptr);
  BstrFree(nullptr);
}

TEST(Variant, CopyOwnsItsString) {
  Variant a;
  VariantInitialize(&a);
  a.vt = VT_BSTR;
  const OleChar text[] = {'x', 'y'};
  a.bstrVal = BstrAlloc(text, 2);
  Variant b;
  VariantInitialize(&b);
  VariantCopyValue(&b, &a);
  EXPECT_NE(a.bstrVal, b.bstrVal);
  // The original is cleared before the copy is read, so a shared string would already be gone.
  VariantClearValue(&a);
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_EQ(WideFromBstr(b.bstrVal), WideText(text, 2));
  VariantClearValue(&b);
}

}  // namespace
}  // namespace kv
