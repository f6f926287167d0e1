#!/usr/bin/env python3
"""Where a table's km are: its travel against re-paired trips, venues kept.

Usage: breakdown.py TIMES_TXT REPORT_TXT. Reads a report (a run's, the
optimizer's or a kept best table) and splits its travel, club by club:

  ideal     each club's away games re-paired into the cheapest trips of one or
            two venues with rounds ignored, one of them open (nothing is charged
            after the last game), as the lower bound counts them;
  own end   the same, but the club's last run of away games kept as it is (no
            open trip when it ends at home) and only the other trips re-paired;
  closed    every trip closed: what a club would travel if it came home at the end.

table - own end is what the order of the games loses in pairing trips; closed -
own end is what the season's end saves, closed - ideal what it could save if
every club ended at its best place at once, which no table can do: only the
hosts of later games can receive a club's last game."""
import os
import sys
from functools import lru_cache

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "checker"))
from check_report import lines_of, load_teams, measure, read_rounds  # noqa: E402


def report_rounds(names, report):
    lines = lines_of(open(report, "rb").read())
    return read_rounds(names, lines[next(i for i, l in enumerate(lines) if l.startswith(b"Inicio:")):])


def club_measures(club, hosts, dist):
    """(ideal, own end, closed, ends away) for one club; hosts in order."""
    d = lambda a, b: 0 if a == b else dist[(a, b)]
    away = [h for h in hosts if h != club]
    last_run = []
    for h in reversed(hosts):
        if h == club:
            break
        last_run.append(h)
    last_run.reverse()

    @lru_cache(maxsize=None)
    def trips(mask, may_open):
        # The cheapest trips covering the away games in mask, at most one open.
        if mask == 0:
            return 0
        i = (mask & -mask).bit_length() - 1
        a, rest = away[i], mask & ~(1 << i)
        best = 2 * d(club, a) + trips(rest, may_open)
        if may_open:
            best = min(best, d(club, a) + trips(rest, False))
        m = rest
        while m:
            j = (m & -m).bit_length() - 1
            m &= m - 1
            b, rest2 = away[j], rest & ~(1 << j)
            best = min(best, d(club, a) + d(a, b) + d(b, club) + trips(rest2, may_open))
            if may_open:
                best = min(best, min(d(club, a), d(club, b)) + d(a, b) + trips(rest2, False))
        return best

    everything = (1 << len(away)) - 1
    others = everything
    for k in range(len(away) - len(last_run), len(away)):
        others &= ~(1 << k)  # the last run's games are the last away games
    run_cost = 0
    if last_run:
        run_cost = d(club, last_run[0]) + sum(d(x, y) for x, y in zip(last_run, last_run[1:]))
    own_end = run_cost + trips(others, False)
    return trips(everything, True), own_end, trips(everything, False), bool(last_run)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    names, dist = load_teams(sys.argv[1])
    rounds = report_rounds(names, sys.argv[2])
    totals = [0, 0, 0]
    ends_away = 0
    for club in range(len(names)):
        hosts = [h for games in rounds for h, g in games if club in (h, g)]
        *measures, away_end = club_measures(club, hosts, dist)
        totals = [t + m for t, m in zip(totals, measures)]
        ends_away += away_end
    table = measure(names, dist, rounds)[2]
    ideal, own_end, closed = totals
    print(f"table                    {table:>9,} km")
    print(f"ideal (bound's count)    {ideal:>9,} km")
    print(f"own end, trips re-paired {own_end:>9,} km   pairing loss {table - own_end:,} km")
    print(f"all trips closed         {closed:>9,} km")
    print(f"season's end saves {closed - own_end:,} km of an ideal {closed - ideal:,} km; "
          f"{ends_away} of {len(names)} clubs end away")
    # Re-pairing never costs more than the table, with or without its own end.
    return 0 if ideal <= own_end <= table and own_end <= closed else 1


if __name__ == "__main__":
    sys.exit(main())
