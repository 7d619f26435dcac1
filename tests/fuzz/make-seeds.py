#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (corpus/NAME/) from the cases of the unit test
tables. Run it after changing a table the seeds come from; the files are kept in the tree.
Usage: tests/fuzz/make-seeds.py"""
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def sum_check(body: bytes) -> bytes:
    return b"%02X" % (sum(body) & 0xFF)


def read_reply(station: int, data: bytes) -> bytes:
    summed = b"%02X" % station + data
    return b"\x02" + summed + b"\x03" + sum_check(summed) + b"\r"


def ack(station: int) -> bytes:
    return b"\x06" + b"%02X" % station + b"\r"


def write_corpus(target: str, seeds: dict) -> None:
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    for name, data in seeds.items():
        file = re.sub(r"[^A-Za-z0-9_.-]+", "-", name).strip("-")
        with open(os.path.join(folder, file), "wb") as out:
            out.write(data)


GOOD_1770 = read_reply(1, b"1770")

# Replies of the reply check and decoding tables.
REPLIES = {
    "good": GOOD_1770,
    "empty": b"",
    "NAK alone": b"\x15",
    "NAK before a good reply": b"\x15" + GOOD_1770,
    "NAK inside STX and CR": b"\x02" b"01" b"17" b"\x15" b"\x03" b"30" b"\r",
    "NAK to a write": b"\x15" b"01" b"1" b"\r",
    "NAK with ACK": b"\x15" b"\x06" b"01" b"\r",
    "STX without CR": b"\x02" b"01" b"1770" b"\x03" b"30",
    "CR without STX": b"*" b"01" b"1770" b"\x03" b"30" b"\r",
    "STX and CR alone": b"\x02" b"\r",
    "wrong sum": b"\x02" b"01" b"1770" b"\x03" b"31" b"\r",
    "trailing line feed": GOOD_1770 + b"\n",
    "leading noise": b"\x00" + GOOD_1770,
    "sum digits in lower case": b"\x02" b"01" b"05" b"\x03" b"c6" b"\r",
    "another station": b"\x02" b"02" b"1770" b"\x03" b"31" b"\r",
    "station 31": read_reply(31, b"1770"),
    "station 31 in lower case": b"\x02" b"1f" b"1770" b"\x03" b"66" b"\r",
    "STS reply": read_reply(1, b"05"),
    "STS reply station 31": read_reply(31, b"05"),
    "ACK": ack(1),
    "ACK from station 31 in lower case": b"\x06" b"1f" b"\r",
    "ACK from another station": ack(2),
    "ACK without CR": b"\x06" b"01",
    "ACK and a line feed": ack(1) + b"\n",
    "ACK cut short": b"\x06" b"\r",
    "CR alone": b"\r",
    "ALM 1020": read_reply(1, b"1020"),
    "FFFF": read_reply(1, b"FFFF"),
    "ffff lower case": read_reply(1, b"ffff"),
    "00aB mixed case": read_reply(1, b"00aB"),
    "12G4 not hexadecimal": read_reply(1, b"12G4"),
    "leading blank": read_reply(1, b" 123"),
    "sign": read_reply(1, b"+123"),
    "ALM 1G20": read_reply(1, b"1G20"),
    "ALM 10 2": read_reply(1, b"10 2"),
    "STS 0G": read_reply(1, b"0G"),
    "STS FF": read_reply(1, b"FF"),
    "two data digits": b"\x02" b"01" b"17",
    "no data": b"\x02" b"01",
    "ALM second cut": b"\x02" b"01" b"177",
    "STS one digit": b"\x02" b"01" b"5",
    "garbage": b"garbage",
}

# Values the tags hold before a reply: the fallbacks of the decoding table.
BEFORE = ["", "r8 12.5", "r8 13.5", "r8 -2.5", "i4 7", "r8 7.5", "r8 nan", "r8 inf", "r8 1e300",
          "r8 3e9", "bstr fast", "i4 -99"]


def reply_seeds() -> dict:
    seeds = {}
    for name, reply in REPLIES.items():
        seeds[name] = b"r8 12.5\n" + reply
    for value in BEFORE:
        seeds["before " + value] = value.encode() + b"\n" + read_reply(1, b"12G4")
    return seeds


# Tag-to-value cases: address, write value (empty for a read), reply.
TAG_TO_VALUE = [
    ("FRE_OUTPUT0", "", GOOD_1770),
    ("cur_output0", "", read_reply(1, b"0123")),
    ("ALM1", "", read_reply(1, b"1020")),
    ("sts3:1", "", read_reply(31, b"05")),
    ("STS3:2", "", read_reply(31, b"05")),
    ("FRE_SET0", "i4 5000", ack(1)),
    ("POWER0:0", "i4 2", ack(1)),
    ("MODE0", "i4 2", ack(1)),
    ("FRE_OUTPUT0", "", b"\x02" b"1F" b"1770" b"\x03" b"6E" b"\r"),  # another station's reply
]
# Addresses of the tag check and link-status tables, each with a reply from station 1.
ADDRESSES = [
    "STS3", "sts1:3", "STS3:7", "STS0", "MODE1:0", "mode0", "Cur_Output0", "VOL_OUTPUT1:0",
    "FRE_SET0", "ALM0", "POWER0", "STS01:07", "STS3.", "FRE_OUTPUT1", "ALM2", "STS8", "STS-1",
    "STS3.0", "STS:", "STS:3", "STS3x", "STS", "STS1:", "STS3.0.1", "STS3.-1.5", "STS1:3.0.0",
    "STS2:3", "STS300:3", "STS256:3", "STS-1:3", "STSx:3", "XYZ0", "COMMLINK1", " STS3", "",
    "COMMLINK", "commlink", "ENCOMMLINK", "DEVICELINK4:", "devicelink03:", "ENDEVICELINK0:",
    "DEVICELINK255:", "DEVICELINK300:", "DEVICELINK:", "DEVICELINKx:", "DEVICELINK-1:",
    "DEVICELINK4::", "XDEVICELINK4:", "DEVICELINK4", "FRE_OUTPUT5:0", "MODE5:0",
]
# Write values of the request frame tables.
WRITES = [
    ("MODE0", "r8 2.5"), ("MODE0", "r8 3.5"), ("MODE0", "r8 0.5"), ("MODE0", "r8 -0.4"),
    ("MODE0", "r8 2.6"), ("FRE_SET0", "r8 65535.4"), ("FRE_SET0", "bstr 12.5"),
    ("POWER0", "r8 254.5"), ("POWER0", "i4 255"), ("POWER0", "i4 0"), ("POWER0", "bool 0"),
    ("MODE0", "i4 -1"), ("MODE0", "r8 -0.6"), ("MODE0", "i4 65536"), ("FRE_SET0", "r8 65535.5"),
    ("FRE_SET0", "i4 70000"), ("POWER0", "i4 256"), ("POWER0", "r8 255.5"),
    ("POWER0", "bool -1"), ("FRE_SET0", "r8 nan"), ("FRE_SET0", "r8 inf"),
    ("FRE_SET0", "r8 -inf"), ("FRE_SET0", "r8 1e300"), ("FRE_SET0", "r8 3e9"),
    ("MODE0", "bstr fast"), ("MODE0", "bstr "), ("FRE_OUTPUT0", "i4 1"), ("STS0", "i4 1"),
    ("FRE_SET3:0", "r4 49.5"), ("MODE0", "i2 2"), ("POWER0", "ui1 4"), ("MODE0", "empty"),
    ("MODE0", "null"), ("MODE0", "nullbstr"), ("MODE0", "vt 20 0100000000000000"),
]


def tag_to_value_seeds() -> dict:
    seeds = {}
    for address, write, reply in TAG_TO_VALUE:
        seeds["%s %s %d" % (address, write, len(seeds))] = (
            address.encode() + b"\n" + write.encode() + b"\n" + reply)
    for address in ADDRESSES:
        seeds["check " + address] = address.encode() + b"\n\n" + GOOD_1770
    for address, write in WRITES:
        seeds["write %s %s" % (address, write)] = (
            address.encode() + b"\n" + write.encode() + b"\n" + ack(1))
    return seeds


def main() -> None:
    write_corpus("tag_to_value", tag_to_value_seeds())
    write_corpus("replies", reply_seeds())


if __name__ == "__main__":
    main()
