#!/usr/bin/env python3
# Writes the fuzz targets' seed corpora from the unit test tables' cases.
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
    used = set()
    for name, data in seeds.items():
        file = re.sub(r"[^A-Za-z0-9_.-]+", "-", name).strip("-") or "seed"
        while file in used:
            file += "-"
        used.add(file)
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
    ("FRE_OUTPUT0", "", b"\x02" b"1F" b"1770" b"\x03" b"46" b"\r"),  # another station's reply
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


# The parameter block: changes to the default block, as offset, length and bytes.
TYPE_NAMES = [b"\xC8\xFD\xC1\xE2A500\xCF\xB5\xC1\xD0", b"\xC8\xFD\xC1\xE2E500\xCF\xB5\xC1\xD0",
              b"\xC8\xFD\xC1\xE2F500\xCF\xB5\xC1\xD0"]
DEVICES = 1021
ENTRY_SIZE = 213
EXTRA_PARAMS = 55549
PARAM_SIZE = 113


def change(offset: int, data: bytes) -> bytes:
    return struct.pack("<HB", offset, len(data)) + data


def counted(text: bytes) -> bytes:
    return bytes([len(text)]) + text


def entry(index: int, type_index: int, address: bytes, name: bytes = None) -> bytes:
    start = DEVICES + ENTRY_SIZE * index
    if name is None:
        name = TYPE_NAMES[type_index - 1] if 1 <= type_index <= 3 else b""
    return (change(start, counted(address)) + change(start + 55, bytes([type_index])) +
            change(start + 56, counted(name)))


def port(name: bytes) -> bytes:
    return change(1, counted(name))


def param_block_seeds() -> dict:
    seeds = {
        "default": b"",
        "stale entry": entry(0, 1, b"3") + entry(7, 2, b"12", TYPE_NAMES[0]),
        "every type": entry(10, 1, b"1") + entry(20, 2, b"1") + entry(30, 3, b"1") +
        change(DEVICES + ENTRY_SIZE * 200 + 56, counted(b"not a type")),
        "type index 4": entry(3, 4, b"9", TYPE_NAMES[0]),
        "type index 255": entry(3, 255, b"9", TYPE_NAMES[0]),
        "name length beyond the field": entry(3, 1, b"9") +
        change(DEVICES + ENTRY_SIZE * 3 + 56, bytes([200])),
        "type index 4 and no name": entry(3, 4, b"9", b""),
        "document entries": entry(2, 3, b"1") + entry(7, 2, b"2.1") + entry(255, 1, b"200") +
        change(DEVICES + ENTRY_SIZE * 4, counted(b"not in use")),
        "options and interval": change(1002, b"\x00\x07\x01") + change(1012, b"\xFF\xFF"),
        "times and retries": change(1010, b"\xB8\x0B\x1E\x00\x03\x04"),
    }
    for k in range(6):
        start = EXTRA_PARAMS + PARAM_SIZE * k
        seeds["extra parameter %d" % k] = (
            change(start, counted(b"key%d" % k)) + change(start + 31, counted(b"about")) +
            change(start + 82, counted(b"v%d" % k)))
    for name in [b"COM1", b"COM12", b"", b"\\\\.\\COM10", b"/:*?\"<>|\x01", b"COM\x7F",
                 b"\xC8\xFD\xC1", b"\x81\x5C"]:
        seeds["port " + name.decode("latin-1")] = port(name)
    defaults = {
        "lowest first": [(0, b"3"), (1, b"5")],
        "lowest later": [(0, b"5"), (1, b"3"), (200, b"4")],
        "tie": [(3, b"7"), (9, b"7")],
        "part before the dot": [(0, b"3.9"), (1, b"2.0")],
        "hexadecimal": [(0, b"$10"), (1, b"17")],
        "minus one": [(0, b"3"), (1, b"-1")],
        "65535": [(0, b"65535")],
        "below 65535": [(0, b"70000"), (5, b"65534")],
        "last entry": [(255, b"0")],
        "not a number": [(0, b"3"), (1, b"x")],
        "empty address": [(0, b"3"), (7, b"")],
        "empty before the dot": [(0, b"3"), (1, b".5")],
        "out of range": [(0, b"3"), (1, b"4294967296")],
    }
    for name, entries in defaults.items():
        seeds["default device " + name] = b"".join(entry(i, 1, a) for i, a in entries)
    return seeds


# Numbers and texts: a variant line, then a text. The texts of the integer tables, the variants
# of the rounding tables.
INTEGER_TEXTS = [
    "12", "", "1A", "$1A", "$1a", "-1", "+7", "-25", "007", "2147483647", "2147483648",
    "-2147483648", "-2147483649", "$7FFFFFFF", "$80000000", "$FFFFFFFF", "$", "-", "+-1", "-+1",
    "--1", " 1", "1 ", "$-1", "$+1", "0x10", "99999999999999999999", "12.3", ".12", "4294967297",
    "  +7", "\xA3\xB1\xA3\xB2", "1e3", " 13.5 ", "1,5", "&H10", "1e", "1.2.3", "1e400", "1e-400",
    "\x01 text \x1F", "Korvadine.dll", "FFFF", "ffff", "12G4",
]
VARIANTS = [
    "i2 -3", "i4 70000", "r4 2.5", "r8 2.5", "r8 3.5", "r8 -2.5", "r8 -3.5", "r8 2.4999",
    "r8 2147483647.4", "r8 -2147483648", "bool -1", "bool 0", "ui1 200", "bstr 12.5",
    "bstr  13.5 ", "bstr -7", "bstr +3", "bstr 1e3", "r8 nan", "r8 inf", "r8 1e300", "r8 3e9",
    "r8 2147483647.5", "r8 -2147483648.6", "bstr fast", "bstr 0x10", "bstr  ", "bstr 1e400",
    "null", "empty", "bstr 1,5", "bstr &H10", "bstr 1e", "bstr 1.2.3", "bstr -", "bstr +-1",
    "nullbstr", "vt 20 0000000000000000", "r8 65535.5", "r8 254.5", "i4 65536", "i4 256",
]


def number_seeds() -> dict:
    seeds = {}
    for text in INTEGER_TEXTS:
        seeds["text " + text] = b"i4 1\n" + text.encode("latin-1")
    for variant in VARIANTS:
        seeds["variant " + variant] = variant.encode() + b"\n"
    return seeds


# Registry files of the registry file tests.
def utf16_file(text: str) -> bytes:
    return b"\xFF\xFE" + text.encode("utf-16-le")


REGISTRY_KEY = b"[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n"
REGISTRY_FILES = {
    "string value": b"REGEDIT4\r\n\r\n" + REGISTRY_KEY + b'"PATH"="C:\\\\KAVRI\\\\"\r\n',
    "escaped quote": b"REGEDIT4\n" + REGISTRY_KEY + b'"PATH"="say \\"hi\\""\n',
    "version 5 header in 8 bits": b"Windows Registry Editor Version 5.00\r\n" + REGISTRY_KEY +
    b'"PATH"="D:\\\\x"\r\n',
    "empty string": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATH"=""\r\n',
    "dword": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATH"=dword:00000001\r\n',
    "binary": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATH"=hex:43,3a,5c\r\n',
    "binary over two lines": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATH"=hex:43,3a,\\\r\n  5c\r\n',
    "expandable string": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATH"=hex(2):43,3a,5c,\\\r\n  00\r\n',
    "multi-string": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATH"=hex(7):41,00,00\r\n',
    "names without regard to case":
    b'REGEDIT4\r\n[hkey_local_machine\\SOFTWARE\\kavri]\r\n"path"="x"\r\n',
    "later value wins": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATH"="a"\r\n' + REGISTRY_KEY +
    b'"PATH"="b"\r\n',
    "deleted value": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATH"="a"\r\n"PATH"=-\r\n',
    "other value only": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATHS"="a"\r\n',
    "sub-key": b'REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI\\Sub]\r\n"PATH"="a"\r\n',
    "other root": b'REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\KAVRI]\r\n"PATH"="a"\r\n',
    "deleted key": b'REGEDIT4\r\n[-HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n"PATH"="a"\r\n',
    "no header line": REGISTRY_KEY + b'"PATH"="a"\r\n',
    "unterminated string": b"REGEDIT4\r\n" + REGISTRY_KEY + b'"PATH"="a\r\n',
    "empty file": b"",
    "default value": b'REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n@="main"\r\n',
    "version 5 in UTF-16": utf16_file(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n"
        '"PATH"="C:\\\\组态\\\\"\r\n'
        '"Expand"=hex(2):25,00,41,00,25,00,5c,00,00,00\r\n'),
    "code page 936 name": b'REGEDIT4\r\n' + REGISTRY_KEY + b'"PATH"="C:\\\\\xD7\xE9\xCC\xAC"\r\n',
}


# The simulator: control lines, NUL, then the bytes of the line (the bus and frame tables).
def request(body: bytes) -> bytes:
    return b"\x05" + body + sum_check(body) + b"\r"


SIM_FRAMES = {
    "read 6F station 1": request(b"016F5"),
    "read 7A station 31": request(b"1F7A5"),
    "read 74 station 0": request(b"00745"),
    "write EE 5000": request(b"01EE51388"),
    "write EE at station 2": request(b"02EE51388"),
    "write FA 02": request(b"01FA502"),
    "write FB 0002": request(b"01FB50002"),
    "lower case everywhere": b"\x05" b"01" b"ee" b"5" b"1388" b"34" b"\r",
    "wrong sum": b"\x05" b"01" b"6F" b"5" b"13" b"\r",
    "too short": b"\x05" b"01" b"6F" b"\r",
    "unknown instruction": b"\x05" b"01" b"E1" b"1" b"07AD" b"F4" b"\r",
    "bad data": b"\x05" b"01" b"EE" b"5" b"13 8" b"DC" b"\r",
    "data out of range": request(b"01FA501"),
    "waiting time not hex": request(b"016FZ"),
    "read with data": request(b"016F500"),
    "run command with 4 digits": request(b"01FA50002"),
    "broken station": b"\x05" b"G16F512" b"\r",
    "noise around": b"\xFF\x00" + request(b"016F5") + b"zz\x05" b"01",
    "two requests": request(b"016F5") + request(b"027A5"),
    "overlong": b"\x05" + b"0" * 40 + b"\r",
}
SIM_CONTROLS = {
    "none": [],
    "model": ["set 1 freq 6000", "set 1 run fwd", "set 1 load 100", "alarm 1 0x10", "reset 1",
              "set 1 mode 2", "set 1 ipf 1", "status", "status 1"],
    "faults": ["fault 1 no-reply", "fault 2 nak=C", "fault 31 bad-sum"],
    "fault kinds": ["fault 1 short=3", "fault 2 garbage=0x10", "fault 31 delay=50*3"],
    "cleared": ["fault 1 no-reply", "clear 1", "fault 2 bad-sum", "clear all"],
    "refused": ["explode", "fault 1", "fault 3 no-reply", "fault 1 sleep", "clear", "clear 9",
                "alarm 1 0", "alarm 1 256", "alarm x 16", "reset", "set 1 freq",
                "set 1 freq 70000", "set 1 mode 3", "set 1 run back", "set 1 load 301",
                "set 1 speed 5", "status 1 2", "status 7", "set 300 freq 1"],
    "blank and comments": ["", "   \t", "# fault 1 no-reply", "help", "quit"],
}


def simulator_seeds() -> dict:
    seeds = {}
    for name, frame in SIM_FRAMES.items():
        seeds["frame " + name] = b"\0" + frame
    for name, lines in SIM_CONTROLS.items():
        seeds["control " + name] = "\n".join(lines).encode() + b"\0" + b"".join(
            request(body) for body in [b"016F5", b"027A5", b"1F745", b"01FA502"])
    return seeds


# Wizard scripts of the DLLEdDev tests.
A500, E500, F500 = "三菱A500系列", "三菱E500系列", "三菱F500系列"
WIZARD_SCRIPTS = {
    "no wizard object": ["noobject"],
    "declined": ["confirm 0", "arg 77"],
    "confirmed edit": [
        "confirm -1", "device 3 %s|7" % A500, "device 9 Unknown type|4", "device 300 %s|1" % A500,
        "device -5 %s|1" % A500, "leave 6 %s|5" % A500, "device 3 %s|12" % E500,
        "device 255 %s|%s" % (F500, "A" * 60), "device 2 %s|8" % (E500 + "x" * 40), "device 1 |",
        "param timeout|ignored|70000", "param interval|ignored| 25", "param readretry|ignored|300",
        "param writeretry|ignored|-1", "param baud|ignored|9600",
        "param |ignored|012345678901234567890123456789ABCDEFGHIJ", "param Timeout|ignored|six",
        "param parity|ignored|中文", "param interval|ignored|30", "param x9|ignored|nine",
        "param foo|ignored|no record", "options 0 -1 5", "settings 10"],
    "no devices": ["confirm 1"],
    "entry 256 and keys outside the extra records": [
        "device 256 %s|1" % A500, "device 0 %s|2" % A500, "param a|d|0", "param b|d|1",
        "param c|d|2", "param d|d|3", "param e|d|4", "param f|d|5", "param g|d|6", "param h|d|7",
        "param i|d|8", "param j|d|9", "param k|d|10"],
    "more listed than reported": ["devices 1", "device 4 %s|1" % A500, "device 5 %s|2" % A500,
                                  "params 20", "param timeout|t|100"],
    "document calls": [
        "init 1 1", "init 1 2", "init 5 0", "init 6 1", "init 8 2", "init 14 0", "init 9 0",
        "init 10 0", "init 12 0", "init 4 0 %s|300" % A500, "init 11 0", "init 3 0", "exec 13 0",
        "exec 14 4", "exec 6 3", "exec 2 0", "exec 7 0", "exec 4 0 nothing|1.2.3",
        "exec 6 -1", "exec 6 256", "exec 8 3", "exec 14 -1", "exec 14 10"],
    "default block": ["block default", "device 0 %s|1" % A500],
}
for units in [0, 10, 500, 501, 600]:
    WIZARD_SCRIPTS["settings %d" % units] = ["settings %d" % units]
for key, value in [("timeout", "70000"), ("timeout", "-1"), ("timeout", "2147483647"),
                   ("interval", "65536"), ("interval", "  +7"), ("readretry", "300"),
                   ("readretry", "-2147483648"), ("writeretry", "511")]:
    WIZARD_SCRIPTS["%s %s" % (key, value)] = ["param %s|x|%s" % (key, value)]
for value in ["12x", "", " ", "1 ", "0x10", "$10", "2147483648", "1.5", "１２"]:
    WIZARD_SCRIPTS["not a decimal integer " + value] = [
        "device 2 %s|1" % A500, "param interval|x|9", "param readretry|x|" + value]


def wizard_seeds() -> dict:
    return {name: "\n".join(lines).encode() + b"\n" for name, lines in WIZARD_SCRIPTS.items()}


CONFIG_LINE = b'[line]\nport = "COM1"\nbaud = 19200\ndata-bits = 8\nparity = "even"\nstop-bits = 2\n'
CONFIG_INVERTER = b'[[inverter]]\nentry = 1\ntype = "E500"\nstation = 1\n'
CONFIG_FILES = {
    "whole": b'tags = [ { name = "speed1", address = "FRE_OUTPUT1:0" }, "DEVICELINK1:" ]\n'
             + CONFIG_LINE + b'[protocol]\ntimeout = 300\ninterval = 200\nread-retry = 1\n'
             b'write-retry = 1\n' + CONFIG_INVERTER,
    "lead byte": b"'\xe0'",
    "no utf-8": b"'\xff'",
    "nested": b"a = " + b"[" * 300,
    "misspelt key": b"tags = []\n[line]\nbuad = 9600\n" + CONFIG_INVERTER,
    "misspelt section": CONFIG_LINE + b"[protocl]\ntimeout = 1\n" + CONFIG_INVERTER,
    "name with equals": b'tags = [{ name = "a=b", address = "STS0" }]\n' + CONFIG_LINE + CONFIG_INVERTER,
    "address with line": b'tags = [{ name = "x", address = "STS0\\nEvil = FRE_SET0" }]\n'
                         + CONFIG_LINE + CONFIG_INVERTER,
    "escape in name": b'tags = [{ name = "\\u001b]0;pwned\\u0007", address = "STS0" }]\n'
                      + CONFIG_LINE + CONFIG_INVERTER,
    "two inverters": CONFIG_LINE + CONFIG_INVERTER + b'[[inverter]]\nentry = 2\ntype = "A500"\n'
                     b'station = "+32"\n',
    "dotted keys": b"a.b.c.d.e.f = 1\n" + CONFIG_LINE + CONFIG_INVERTER,
}
PROJECT_FILES = {
    "readme": b"# two inverters on COM1\n[channel 1]\nMode1      = MODE0\nSpeed1     = FRE_OUTPUT0\n"
              b"SetSpeed2  = FRE_SET1:0\nLastAlarm2 = ALM1:1\nRunning1   = STS0\nLine = COMMLINK\n"
              b"Link2      = DEVICELINK1:\nPoll2      = ENDEVICELINK1:\n",
    "two channels": b"[channel 1]\nA = MODE0\n; note\n[channel 2]\nA = MODE1:0\nSTS0\n",
    "other section": b"[channel 1]\nA = MODE0\n[other]\nB = STS0\n",
    "negative channel": b"[channel -1]\nA = MODE0\n[channel 1]\nB = STS0\n",
    "long line": b"[channel 1]\n" + b"A" * 2000 + b" = MODE0\n",
    "name twice": b"[channel 1]\nA = MODE0\nA = STS0\n",
    "utf-8 name": "[channel 1]\nDrehzahl_\u00fc = FRE_OUTPUT0\n\u9891\u7387 = FRE_SET0\r\n".encode(),
    "control in name": b"[channel 1]\nA\x1b = MODE0\n",
}
HOST_COMMANDS = {
    "script": b"scans 1\nfreq set 30\nfwd power\nwrite nosuch 1\nscans 2\nshow\nquit\n",
    "numbers": b"wait nan\nwait 1e400\nwait 1.5\nscans 99999999999\nscans 0\nfreq T 3e33\n"
               b"freq T -inf\nwrite T 0x10\nmode T 2\nwrite T on\n",
    "escapes": b"freq \x1b]0;pwned\x07 1\nhelp\ndevices\n",
}
ANSWERS_FILES = {
    "configure": b"COM1\n19200\n8\nE\n2\n300\n0\n1\n1\n1\n2\n1\n2\n1\n256\n2\n\nyes\n",
    "comments": b"# port\nCOM1\r\n\n\nno\n",
    "nul": b"COM1\x00\x00\x00",
    "long": b"x" * 5000 + b"\n",
}


def main() -> None:
    write_corpus("tag_to_value", tag_to_value_seeds())
    write_corpus("replies", reply_seeds())
    write_corpus("param_block", param_block_seeds())
    write_corpus("numbers", number_seeds())
    write_corpus("registry_file", REGISTRY_FILES)
    write_corpus("simulator", simulator_seeds())
    write_corpus("wizard_edit", wizard_seeds())
    write_corpus("config_file", CONFIG_FILES)
    write_corpus("project_file", PROJECT_FILES)
    write_corpus("host_commands", HOST_COMMANDS)
    write_corpus("answers_file", ANSWERS_FILES)


if __name__ == "__main__":
    main()
