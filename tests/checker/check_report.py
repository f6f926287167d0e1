#!/usr/bin/env python3
"""Independent check of a run's report: re-measures the table it prints.

Usage: check_report.py TIMES_TXT REPORT_TXT. Reads the clubs and distances,
rebuilds the table from the report's game lines (host first, round by round,
in slot order), walks every club and compares FO, distance, NI2 and NI3 with
the report's header. Exit status 0 when they agree. Lines before the header
(a kept best table says there what it is) are skipped."""
import re
import sys


def lines_of(data):
    # CR ends a line, one LF right after it belongs to it; byte 26 ends the text.
    data = data.split(b"\x1a", 1)[0]
    out, cur, i = [], bytearray(), 0
    while i < len(data):
        b = data[i]
        if b == 13:
            out.append(bytes(cur))
            cur = bytearray()
            if i + 1 < len(data) and data[i + 1] == 10:
                i += 1
        else:
            cur.append(b)
        i += 1
    if cur:
        out.append(bytes(cur))
    return out


def load_teams(path):
    lines = lines_of(open(path, "rb").read())
    names = []
    while lines and lines[0]:
        names.append(lines.pop(0))
    lines.pop(0)
    values = [int(l.split()[0]) for l in lines if l.strip()]
    n, dist, it = len(names), {}, iter(values)
    for i in range(n):
        for j in range(i + 1, n):
            dist[(i, j)] = dist[(j, i)] = next(it)
    return names, dist


def read_rounds(names, lines):
    """The games of a report, lines from its header on: per round (host, guest)
    as indexes into names, in slot order."""
    index = {n: i for i, n in reversed(list(enumerate(names)))}
    rounds, sep = [], b"   X   "
    for l in lines[12:]:
        if l.startswith(b"Rodada "):
            rounds.append([])
        elif sep in l:
            host, rest = l.split(sep, 1)
            guest = rest.split(b" " * 11)[0]
            rounds[-1].append((index[host], index[guest]))
    return rounds


def measure(names, dist, rounds):
    ni2 = ni3 = total = 0
    for club in range(len(names)):
        travel, streak, loc = 0, 0, club
        for games in rounds:
            mine = [(h, g) for h, g in games if club in (h, g)]
            ni2 += max(0, len(mine) - 1)
            for host, _ in mine:
                if host != club:
                    if streak == 0:
                        loc = club
                    travel += dist.get((loc, host), 0)
                    loc, streak = host, streak + 1
                    ni3 += streak > 2
                else:
                    if streak:
                        travel += dist.get((loc, club), 0)
                    streak, loc = 0, club
        total += travel
    return ni2, ni3, total


def main():
    names, dist = load_teams(sys.argv[1])
    lines = lines_of(open(sys.argv[2], "rb").read())
    start = next(i for i, l in enumerate(lines) if l.startswith(b"Inicio:"))
    # A kept best table states its km above the report ("265329 km com ..."):
    # that figure must be the table's too.
    stated = [int(l.split()[0]) for l in lines[:start] if re.match(rb"\d+ km com ", l)]
    lines = lines[start:]
    header = {l.split(b":")[0]: l.split(b":", 1)[1].strip() for l in lines[:9]}
    rounds = read_rounds(names, lines)
    ni2, ni3, total = measure(names, dist, rounds)
    fo = ni2 * 10**8 + ni3 * 10**7 + total
    got = (int(header[b"NI2"]), int(header[b"NI3"]), int(header[b"Dist\xe2ncia total percorrida"].split()[0]),
           int(header[b"FO_temp"]))
    want = (ni2, ni3, total, fo)
    games = sum(len(r) for r in rounds)
    print(f"{games} games in {len(rounds)} rounds: NI2={ni2} NI3={ni3} distance={total} FO={fo}")
    if got != want:
        print(f"report says NI2, NI3, distance, FO = {got}", file=sys.stderr)
        return 1
    if any(km != total for km in stated):
        print(f"the header says {stated[0]} km", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
