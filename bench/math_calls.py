#!/usr/bin/env python3
"""Counts the float math calls of a program run recorded by callgrind.

    math_calls.py CALLGRIND_OUT BINARY

CALLGRIND_OUT must come from `valgrind --tool=callgrind --dump-instr=yes`.
For every math function of the C library (pow, exp, log, sin, cos, sincos,
tan, acos in their float forms) called from BINARY it prints the number of
calls and the instructions they cost (inclusive).  Square roots are not
calls: the compiler emits one sqrtss instruction for each, so they are
counted as the executions of the sqrtss instructions of BINARY (found with
objdump), at one instruction each.

Output, one line per function, tab-separated: name, calls, instructions.
"""

import re
import subprocess
import sys

MATH = re.compile(r"^(?:__)?(pow|exp|log|sincos|sin|cos|tan|acos)f(?:_[a-z0-9]+)*(?:@.*)?$")


def sqrt_addresses(binary):
    dump = subprocess.run(["objdump", "-d", "--no-show-raw-insn", binary], check=True, capture_output=True,
                          text=True).stdout
    found = set()
    for line in dump.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\s+sqrtss\b", line)
        if m:
            found.add(int(m.group(1), 16))
    return found


def subposition(text, last):
    if text == "*":
        return last
    if text.startswith("+"):
        return last + int(text[1:], 0)
    if text.startswith("-"):
        return last - int(text[1:], 0)
    return int(text, 0)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out_file, binary = sys.argv[1], sys.argv[2]
    sqrts = sqrt_addresses(binary)
    target = binary.split("/")[-1]

    names = {"ob": {}, "fn": {}}
    current_ob = ""
    called = None  # callee name of the next calls= block
    call_count = 0
    after_calls = False
    last_address = 0
    last_line = 0
    positions = ["line"]
    calls = {}
    cost = {}
    sqrt_count = 0

    def named(kind, value):
        m = re.match(r"^\((\d+)\)(?:\s+(.*))?$", value)
        if not m:
            return value
        key, name = m.group(1), m.group(2)
        table = names["ob" if kind in ("ob", "cob") else "fn"]
        if name is not None:
            table[key] = name
        return table.get(key, "")

    with open(out_file) as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("positions:"):
                positions = line.split(":", 1)[1].split()
                continue
            m = re.match(r"^(ob|fl|fi|fe|fn|cob|cfi|cfl|cfn)=(.*)$", line)
            if m:
                kind, value = m.group(1), m.group(2)
                if kind == "ob":
                    current_ob = named("ob", value)
                elif kind == "cob":
                    named("cob", value)
                elif kind in ("fn", "cfn"):
                    name = named(kind, value)
                    if kind == "cfn":
                        called = name
                continue
            if line.startswith("calls="):
                call_count = int(line.split("=", 1)[1].split()[0])
                after_calls = True
                continue
            if re.match(r"^[a-z]+:", line) or "=" in line.split()[0]:
                continue
            fields = line.split()
            if len(fields) < len(positions) + 1:
                continue
            values = {}
            for i, p in enumerate(positions):
                if p == "instr":
                    last_address = subposition(fields[i], last_address)
                    values["instr"] = last_address
                else:
                    last_line = subposition(fields[i], last_line)
            ir = int(fields[len(positions)])
            if after_calls:
                after_calls = False
                if current_ob.endswith("/" + target) and called is not None:
                    m = MATH.match(called)
                    if m:
                        key = m.group(1)
                        calls[key] = calls.get(key, 0) + call_count
                        cost[key] = cost.get(key, 0) + ir
                continue
            if current_ob.endswith("/" + target) and values.get("instr") in sqrts:
                sqrt_count += ir

    for key in sorted(calls):
        print(f"{key}\t{calls[key]}\t{cost[key]}")
    print(f"sqrt\t{sqrt_count}\t{sqrt_count}")


if __name__ == "__main__":
    main()
