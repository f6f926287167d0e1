#!/usr/bin/env python3
"""Where a table's km are, against the end-aware bound.

Usage: end_breakdown.py CLI DATA_DIR REPORT_TXT. Runs CLI's `bound` three
times on copies of DATA_DIR without its rules file:

  free        the end-aware bound itself: no table travels less;
  venues      every pair's venue pinned as the table has it (a `mando` rule
              per pair): no table with these venues travels less;
  venues+end  the same and each club's last game pinned to its round (a
              `jogo` rule per last game): no table with these venues and
              these last games travels less.

venues - free is what the table's venues cost at least, venues+end - venues
what its season's end costs at least given them, and table - venues+end what
is left to the order of the other games (or to the relaxation's slack).
Each `bound` takes up to a minute of one core."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "checker"))
from check_report import lines_of, load_teams, measure, read_rounds  # noqa: E402


def report_rounds(names, report):
    lines = lines_of(open(report, "rb").read())
    return read_rounds(names, lines[next(i for i, l in enumerate(lines) if l.startswith(b"Inicio:")):])


def bound(cli, data, rules):
    with tempfile.TemporaryDirectory() as tmp:
        for f in os.listdir(data):
            if f != "restricoes.txt" and os.path.isfile(os.path.join(data, f)):
                shutil.copy(os.path.join(data, f), tmp)
        if rules:
            with open(os.path.join(tmp, "restricoes.txt"), "wb") as out:
                out.write(b"".join(line + b"\r\n" for line in rules))
        out = subprocess.run([cli, "--dir", tmp, "--json", "bound"], check=True,
                             capture_output=True).stdout.decode()
        line = json.loads(out.strip().splitlines()[-1])
        return line["LowerBound"], line["Bound"], line["RootBound"]


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    cli, data, report = sys.argv[1:]
    names, dist = load_teams(os.path.join(data, "times.txt"))
    rounds = report_rounds(names, report)
    table = measure(names, dist, rounds)[2]
    venues = [b"mando; " + names[h] + b"; " + names[g] for games in rounds for h, g in games]
    last = {}
    for r, games in enumerate(rounds, 1):
        for h, g in games:
            last[h] = last[g] = (h, g, r)
    ends = sorted(set(last.values()), key=lambda x: x[2])
    end_rules = [b"jogo; " + names[h] + b"; " + names[g] + b"; " + str(r).encode() for h, g, r in ends]
    free, kind, root = bound(cli, data, [])
    pinned = bound(cli, data, venues)[0]
    pinned_end = bound(cli, data, venues + end_rules)[0]
    print(f"table                      {table:>9,} km")
    print(f"root bound                 {root:>9,} km")
    print(f"end-aware bound ({kind})  {free:>9,} km   table {100 * (table - free) / free:.1f} % above")
    print(f"  with the table's venues  {pinned:>9,} km   venues cost at least {pinned - free:,} km")
    print(f"  and its last games       {pinned_end:>9,} km   its end at least {pinned_end - pinned:,} km more")
    print(f"left to the order of the other games (or the relaxation's slack): {table - pinned_end:,} km")
    return 0 if free <= pinned <= pinned_end <= table else 1


if __name__ == "__main__":
    sys.exit(main())
