// Request bodies parsed as an inverter checks them.
#include <gtest/gtest.h>

#include <string>

#include "common/Hex.h"
#include "stations/Frame.h"

namespace invsim {
namespace {

// The characters between ENQ and CR of a whole request frame.
std::string Body(const std::string& frame) {
  // EXPECT records a failure but does not return, so a frame with a wrong first or last character
  // is still cut below. The frame must not be empty.
  EXPECT_EQ(frame.front(), kEnq);
  EXPECT_EQ(frame.back(), kCr);
  // The length is two less than the frame's: 9 characters with ENQ and CR leave the 7 of
  // "016F512".
  return frame.substr(1, frame.size() - 2);
}

// A correct sum lets a case test one other error without the sum check getting in first.
std::string WithSum(const std::string& chars) {
  return chars + SumCheck(chars);
}

// The sum adds the character codes as sent, not the values of the digits. "016F5" gives 48 + 49 +
// 54 + 70 + 53 = 274 = 0x112, sent as "12". Lower-case letters have other codes and so give
// another sum.
TEST(SumCheck, LowByteOfTheCharacterSum) {
  struct Case {
    const char* name;
    const char* chars;
    const char* sum;
  };
  const Case cases[] = {
      {"manual write example", "01E1107AD", "F4"},  // 0x1F4
      {"manual read reply", "011770", "30"},
      {"read 6F at station 1", "016F5", "12"},
      {"sum a multiple of 256", "00745", "00"},
      {"lower-case digits count as sent", "01ee51388", "34"},
      {"nothing", "", "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SumCheck(c.chars), c.sum);
  }
}

// clang-format off
TEST(ParseFrame, ReadsTheRequestsOfTheDriver) {
  // data stays 0 for a read, which carries none.
  struct Case {
    const char* name;
    std::string frame;
    int station;
    uint8_t code;
    uint32_t data;
  };
  // Station numbers are two hex digits, so 31 is sent as 1F. Write data has a width set by its
  // code: two digits for FA, four for EE and FB.
  const Case cases[] = {
      {"read 6F station 1", "\x05" "01" "6F" "5" "12" "\r", 1, 0x6F, 0},
      {"read 7A station 31", "\x05" "1F" "7A" "5" "24" "\r", 31, 0x7A, 0},
      {"read 74 station 0", "\x05" "00" "74" "5" "00" "\r", 0, 0x74, 0},
      {"write EE 5000", "\x05" "01" "EE" "5" "1388" "F4" "\r", 1, 0xEE, 5000},
      {"write FA 02", "\x05" "01" "FA" "5" "02" "7F" "\r", 1, 0xFA, 2},
      {"write FB 0002", "\x05" "01" "FB" "5" "0002" "E0" "\r", 1, 0xFB, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedFrame parsed = ParseFrame(Body(c.frame));
    // The ASSERT leaves the test before the instruction pointer is followed for a body that was
    // not read as a request.
    ASSERT_EQ(parsed.kind, ParsedFrame::Kind::kRequest);
    EXPECT_EQ(parsed.station, c.station);
    EXPECT_EQ(parsed.wait_digit, 5);
    EXPECT_EQ(parsed.request.instruction->code, c.code);
    EXPECT_EQ(parsed.request.data, c.data);
  }
}

TEST(ParseFrame, RefusesWithTheInvertersErrorCodes) {
  struct Case {
    const char* name;
    std::string body;
    char error;
  };
  // Several rows hold more than one fault and so pin the order of the checks. An unknown code is
  // reported before a bad length or sum: "01E5107" gives the instruction error although it ends
  // early. Lower case is a character error even where the value is right, as with "0e" for a sum
  // of 0x10E.
  const Case cases[] = {
      {"station only", "01", kProtocolError},
      {"no sum room", "016F5", kProtocolError},
      {"wrong sum", "016F5" "13", kSumError},
      {"sum not hex", "016F5" "1G", kCharacterError},
      {"sum of another body", "016F5" "F4", kSumError},
      {"write code unknown here", WithSum("01E5107AD"), kInstructionError},
      {"unknown write code ended early", "01E5107", kInstructionError},
      {"unknown read code with data", WithSum("01735" "00"), kInstructionError},
      {"code not hex", WithSum("01XY5"), kCharacterError},
      {"waiting time not hex", WithSum("016FZ"), kCharacterError},
      {"read with data", WithSum("016F5" "00"), kProtocolError},
      {"write data too short", WithSum("01EE5" "138"), kProtocolError},
      {"write data not hex", WithSum("01EE5" "13G8"), kCharacterError},
      {"run command with 4 digits", WithSum("01FA5" "0002"), kProtocolError},
      {"mode write with 2 digits", WithSum("01FB5" "02"), kProtocolError},
      {"code in lower case", WithSum("016f5"), kCharacterError},
      {"data in lower case", WithSum("01EE5" "13a8"), kCharacterError},
      {"sum in lower case", "017A5" "0e", kCharacterError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedFrame parsed = ParseFrame(c.body);
    ASSERT_EQ(parsed.kind, ParsedFrame::Kind::kError);
    // The station is filled in for errors too, since the NAK has to carry it.
    EXPECT_EQ(parsed.station, 1);
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(ParseFrame, NoStationMeansBroken) {
  // Each body is too short for a station number or has something other than two upper-case hex
  // digits there. Without the number no NAK can be addressed, so the result is a kind of its own,
  // not an error code.
  const char* const bodies[] = {
      "", "0", ("G1" "6F5" "12"), (" 1" "6F5" "12"), ("1f" "7A5" "44"), ("\x02" "1"),
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(Printable(body));
    EXPECT_EQ(ParseFrame(body).kind, ParsedFrame::Kind::kBroken);
  }
}

// The sum covers the station and data characters but neither STX nor ETX: "1F1388" adds up to
// 0x14B, hence 4B. ACK and NAK carry no sum.
TEST(Replies, AreFramedAsTheInverterSendsThem) {
  EXPECT_EQ(DataReply(1, "1770"), "\x02" "01" "1770" "\x03" "30" "\r");
  EXPECT_EQ(DataReply(31, "1388"), "\x02" "1F" "1388" "\x03" "4B" "\r");
  EXPECT_EQ(DataReply(1, "00"), "\x02" "01" "00" "\x03" "C1" "\r");
  EXPECT_EQ(AckReply(1), "\x06" "01" "\r");
  EXPECT_EQ(NakReply(31, kRangeError), "\x15" "1F" "C" "\r");
}

TEST(Printable, SpellsOutControlBytes) {
  EXPECT_EQ(Printable("\x05" "01" "6F" "5" "12" "\r"), "<ENQ>016F512<CR>");
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end. The "a" stands apart so that it is not read as part of the hex escape.
  EXPECT_EQ(Printable(std::string("\x00\xFF" "a", 3)), "<00><FF>a");
}
// clang-format on

}  // namespace
}  // namespace invsim
