// Values as a person reads them: alarm codes with their names, status bits by signal, and
// every value that is not good with its reason beside it.
#include <gtest/gtest.h>

#include <cstring>

#include "values/TagFormat.h"
#include "values/TagReasons.h"

namespace kvhost {
namespace {

// strncpy writes no closing zero when the text fills its count. The zeroed record and the count of
// one less than the field keep the last byte zero.
KvTagRecord Tag(const char* name, const char* address, int32_t device, int32_t quality) {
  KvTagRecord tag{};
  std::strncpy(tag.name, name, sizeof tag.name - 1);
  std::strncpy(tag.address, address, sizeof tag.address - 1);
  tag.device = device;
  tag.quality = quality;
  return tag;
}

TEST(TagValues, AlarmCodesShowInHexWithTheirName) {
  // Codes show as two upper-case hex digits. A code without a known name, such as 0x33 or 0xFF,
  // shows its number alone rather than a wrong name.
  const std::pair<double, const char*> rows[] = {
      {0, "0x00 none"},
      {0x10, "0x10 E.OC1 overcurrent while accelerating"},
      {0x11, "0x11 E.OC2 overcurrent at constant speed"},
      {0x12, "0x12 E.OC3 overcurrent while decelerating"},
      {0x20, "0x20 E.OV1 overvoltage while accelerating"},
      {0x22, "0x22 E.OV3 overvoltage while decelerating"},
      {0x30, "0x30 E.THT inverter overload"},
      {0x31, "0x31 E.THM motor overload"},
      {0x40, "0x40 E.FIN heat sink overheat"},
      {0x50, "0x50 E.IPF instantaneous power failure"},
      {0x51, "0x51 E.UVT undervoltage"},
      {0x60, "0x60 E.OLT stall prevention"},
      {0x70, "0x70 E.BE brake transistor"},
      {0x80, "0x80 E.GF ground fault"},
      {0x90, "0x90 E.OHT external thermal relay"},
      {0xA0, "0xA0 E.OPT option"},
      {0xB0, "0xB0 E.PE parameter storage"},
      {0xB1, "0xB1 E.PUE PU disconnection"},
      {0xB2, "0xB2 E.RET retry count exceeded"},
      {0xC0, "0xC0 E.CPU CPU"},
      {0x33, "0x33"},
      {255, "0xFF"},
  };
  for (const auto& [code, shown] : rows) {
    EXPECT_EQ(FormatValue("ALM1:1", code), shown);
    // The same table has to serve an address in lower case, without a device entry and with the
    // other sub-address: the item's name alone selects it.
    EXPECT_EQ(FormatValue("alm0", code), shown);
  }
}

TEST(TagValues, StatusBitsReadAsSignalOnOrOff) {
  // The digit before the colon is the device entry and the one after it the status bit. Without a
  // colon the number is the bit itself, so "sts3" means bit 3, SU.
  EXPECT_EQ(FormatValue("STS1:0", 1), "RUN: on");
  EXPECT_EQ(FormatValue("STS1:0", 0), "RUN: off");
  EXPECT_EQ(FormatValue("STS2:7", 1), "ABC: on");
  EXPECT_EQ(FormatValue("sts3", 0), "SU: off");
}

TEST(TagValues, ScaledValuesCarryTheirUnit) {
  // Raw values are whole numbers in the item's step: frequency and current count hundredths,
  // voltage tenths. So 523 reads 5.23 A, and 1000 reads 10.00 Hz as a frequency but 100.0 V as a
  // voltage.
  EXPECT_EQ(FormatValue("FRE_OUTPUT1:0", 60), "0.60 Hz");
  EXPECT_EQ(FormatValue("FRE_SET1:0", 3000), "30.00 Hz");
  EXPECT_EQ(FormatValue("CUR_OUTPUT1:0", 523), "5.23 A");
  EXPECT_EQ(FormatValue("VOL_OUTPUT1:0", 1000), "100.0 V");
  EXPECT_EQ(FormatValue("MODE1:0", 2), "2 PU");
  EXPECT_EQ(FormatValue("POWER1:0", 4), "4 reverse");
}

TEST(TagReasons, EachBadTagTakesTheReasonOfItsRequest) {
  // The device number ties a tag to its inverter's entry, and the address to its request. Each
  // record here takes a different path to its reason, or has none.
  const std::vector<KvTagRecord> tags = {
      Tag("freq", "FRE_OUTPUT1:0", 1, KV_QUALITY_NOT_READ),
      Tag("cur", "CUR_OUTPUT1:0", 1, KV_QUALITY_BAD),
      Tag("run", "STS2:0", 2, KV_QUALITY_BAD),
      Tag("fwd", "STS2:1", 2, KV_QUALITY_BAD),  // the same request as run: "and 1 more"
      Tag("f2", "FRE_OUTPUT2:0", 2, KV_QUALITY_GOOD),
      Tag("mode3", "MODE3:0", 3, KV_QUALITY_OUT_OF_SERVICE),
      Tag("stale", "VOL_OUTPUT2:0", 2, KV_QUALITY_BAD),  // named nowhere
  };
  // The text names only the first tag of a failed request, so fwd is not in it. Its reason must
  // come from run, which shares its item and device entry: STS2:0 and STS2:1 are bits of one
  // reply.
  const std::string scan =
      "scan 2: 4 requests, 1 good; failed: freq (FRE_OUTPUT1:0): no reply (time-out); cur "
      "(CUR_OUTPUT1:0): skipped, the device did not answer; run (STS2:0) and 1 more: refused "
      "(NAK A)";
  const std::vector<std::string> reasons =
      TagReasons(scan, "Mitsubishi on COM1: line up, scans 2\nentry 3: not polled", tags);
  // The reasons stand in the order of the tags, one for each, with an empty text where there is
  // none. The lines below rely on that when they index both lists alike.
  ASSERT_EQ(reasons.size(), tags.size());
  EXPECT_EQ(QualityText(tags[0], reasons[0]), "not read: no reply (time-out)");
  EXPECT_EQ(QualityText(tags[1], reasons[1]), "BAD: skipped, the device did not answer");
  const std::string nak =
      "BAD: refused (NAK A: mode error: not in computer-link mode, or the motor runs)";
  EXPECT_EQ(QualityText(tags[2], reasons[2]), nak);
  EXPECT_EQ(QualityText(tags[3], reasons[3]), nak);
  EXPECT_EQ(QualityText(tags[4], reasons[4]), "good");
  EXPECT_EQ(QualityText(tags[5], reasons[5]), "off: its inverter's polling is off (ENDEVICELINK)");
  EXPECT_EQ(QualityText(tags[6], reasons[6]), "BAD (no reason given; see the log)");
  // A good scan names nothing; the line's polling off names the line.
  EXPECT_EQ(TagReasons("scan 3: 4 requests, 4 good", "", tags)[0], "");
  // The same mode3 tag now gets the line's switch as its reason: with the whole line off, turning
  // on its inverter's own polling would not help.
  EXPECT_EQ(TagReasons("", "Mitsubishi on COM1: line down, not polled, scans 1", tags)[5],
            "the line's polling is off (ENCOMMLINK)");
}

// A record with the kernel's own reason field: it is taken as it comes.
struct RecordWithReason {
  // The field's name is all that matters here; the type has nothing else in common with the
  // kernel's record.
  char reason[64];
};

TEST(TagReasons, TheKernelsOwnReasonIsTakenWhereItsRecordHasOne) {
  RecordWithReason record{};
  std::strncpy(record.reason, "demoted", sizeof record.reason - 1);
  EXPECT_EQ(KernelReason(record), "demoted");
  // This type has no reason field, so the choice has to be made when the code is compiled; naming
  // the field in a common path would not build. The answer is then an empty text.
  struct Plain {
    int quality;
  };
  EXPECT_EQ(KernelReason(Plain{1}), "");
}

TEST(TagValues, WriteStatesNameTheirOutcome) {
  struct Case {
    int32_t state;
    const char* message;
    const char* shown;
  };
  // Only the done state may read as "wrote". The others put the outcome in capitals before the
  // value and the message after it, with the NAK code explained.
  const Case cases[] = {
      {KV_WRITE_REFUSED, "refused (NAK C)", "REFUSED 30.00 Hz: refused (NAK C: data range error)"},
      {KV_WRITE_EXPIRED, "expired: not sent within 5 s",
       "EXPIRED 30.00 Hz: expired: not sent within 5 s"},
      {KV_WRITE_DONE, "", "wrote 30.00 Hz"},
      // A state this program does not know is no acknowledgement.
      {99, "refused (NAK C)",
       "NOT DONE 30.00 Hz (write state 99): refused (NAK C: data range error)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    KvTagRecord tag = Tag("set", "FRE_SET1:0", 1, KV_QUALITY_GOOD);
    // The raw 3000 is formatted by the tag's address, FRE_SET, and so shows as 30.00 Hz.
    tag.writeValue = 3000;
    tag.writeState = c.state;
    std::strncpy(tag.writeMessage, c.message, sizeof tag.writeMessage - 1);
    EXPECT_EQ(FormatWrite(tag), c.shown);
  }
}

TEST(TagReasons, NakCodesAreExplained) {
  EXPECT_EQ(ExplainFailure("refused (NAK C)"), "refused (NAK C: data range error)");
  // Every code in the text is explained, not just the first. A NAK without a code, or a text
  // without a NAK, comes back unchanged.
  EXPECT_EQ(ExplainFailure("refused (NAK 2); refused (NAK 2)"),
            "refused (NAK 2: sum check error); refused (NAK 2: sum check error)");
  EXPECT_EQ(ExplainFailure("refused (NAK)"), "refused (NAK)");
  EXPECT_EQ(ExplainFailure("no reply (time-out)"), "no reply (time-out)");
}

}  // namespace
}  // namespace kvhost
