#!/usr/bin/env python3
"""Independent check of a report against the planner's rules file.

Usage: check_rules.py TIMES_TXT RULES_TXT REPORT_TXT. Reads the clubs, the
rules (jogo, mando, sem-casa, nao-juntos; Windows-1252 or UTF-8) and the
table the report prints, and tells each rule kept or broken. Exit status 0
when every rule is kept."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_report import lines_of, load_teams  # noqa: E402


def decode(raw):
    try:
        return raw.decode("utf-8").lstrip("\ufeff")
    except UnicodeDecodeError:
        return raw.decode("cp1252")


def load_rules(path, names):
    """(kind, a, b, first, last, line) per rule; clubs 0-based."""
    index = {n.decode("cp1252"): i for i, n in reversed(list(enumerate(names)))}
    rules = []
    for number, raw in enumerate(lines_of(open(path, "rb").read()), 1):
        text = decode(raw).split("#", 1)[0].strip()
        if not text:
            continue
        f = [x.strip() for x in text.split(";")]
        kind = "nao-juntos" if f[0] == "não-juntos" else f[0]
        if kind == "jogo":
            rules.append((kind, index[f[1]], index[f[2]], int(f[3]), int(f[3]), number))
        elif kind in ("mando", "nao-juntos"):
            rules.append((kind, index[f[1]], index[f[2]], 0, 0, number))
        elif kind == "sem-casa":
            first, _, last = f[2].partition("-")
            rules.append((kind, index[f[1]], None, int(first), int(last or first), number))
        else:
            raise ValueError("line %d: unknown rule %r" % (number, f[0]))
    return rules


def load_report(path, names):
    """Round number -> list of (host, guest), clubs 0-based."""
    index = {n: i for i, n in reversed(list(enumerate(names)))}
    rounds, current, sep = {}, None, b"   X   "
    for line in lines_of(open(path, "rb").read())[12:]:
        if line.startswith(b"Rodada "):
            current = int(line[7:])
            rounds[current] = []
        elif sep in line:
            host, rest = line.split(sep, 1)
            rounds[current].append((index[host], index[rest.split(b" " * 11)[0]]))
    return rounds


def broken(rule, rounds):
    kind, a, b, first, last, _ = rule
    hosts = {k: {h for h, _ in games} for k, games in rounds.items()}
    meetings = [(k, h) for k, games in rounds.items() for h, g in games if {h, g} == {a, b}]
    if kind == "jogo":
        return (first, a) not in meetings
    if kind == "mando":
        return not meetings or any(h != a for _, h in meetings)
    if kind == "sem-casa":
        return any(a in hosts.get(k, ()) for k in range(first, last + 1))
    return any(a in hs and b in hs for hs in hosts.values())


def main():
    names, _ = load_teams(sys.argv[1])
    rules = load_rules(sys.argv[2], names)
    rounds = load_report(sys.argv[3], names)
    bad = [r for r in rules if broken(r, rounds)]
    for r in bad:
        print("broken: line %d (%s)" % (r[5], r[0]), file=sys.stderr)
    print("%d rules, %d kept" % (len(rules), len(rules) - len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
