#!/usr/bin/env python3
# Re-measures a travelling tournament table apart from the program: reads an
# instance and a solution (RobinX XML), checks the rules and sums the travel.
"""Usage: ttp_check.py INSTANCE.xml SOLUTION.xml [--mirrored]

Prints the travel of the solution's games under the instance's rules (every
team starts at home, goes venue to venue along a run of away games, home
before a home game and after its last game) and exits 1 with the first rule
broken: each ordered pair exactly once, every team once a slot, runs of
home or away games no longer than the CA3 limits, no pair in two slots in a
row (SE1); with --mirrored also slot s + slots/2 holding slot s's games with
the venues exchanged (a mirrored league, which RobinX instances do not state)."""

import sys
import xml.etree.ElementTree as ET


def main(instance_path, solution_path, mirrored=False):
    inst = ET.parse(instance_path).getroot()
    sol = ET.parse(solution_path).getroot()
    teams = len(inst.findall("./Resources/Teams/team"))
    slots = len(inst.findall("./Resources/Slots/slot"))
    dist = {}
    for d in inst.iter("distance"):
        dist[(int(d.get("team1")), int(d.get("team2")))] = int(d.get("dist"))
    runs = {"H": None, "A": None}
    for c in inst.iter("CA3"):
        runs[c.get("mode1")] = int(c.get("max"))
    no_repeat = any(True for _ in inst.iter("SE1"))
    by_slot = [[] for _ in range(slots)]
    seen = set()
    for m in sol.iter("ScheduledMatch"):
        h, a, s = int(m.get("home")), int(m.get("away")), int(m.get("slot"))
        if (h, a) in seen:
            return fail(f"{h}-{a} twice")
        seen.add((h, a))
        by_slot[s].append((h, a))
    if len(seen) != teams * (teams - 1):
        return fail(f"{len(seen)} games, not {teams * (teams - 1)}")
    if mirrored:
        half = slots // 2
        for s in range(half):
            if sorted((a, h) for h, a in by_slot[s]) != sorted(by_slot[s + half]):
                return fail(f"slot {s + half} is not slot {s} mirrored")
    total = 0
    for t in range(teams):
        at, home_run, away_run, last_opponent = t, 0, 0, None
        for s in range(slots):
            games = [(h, a) for h, a in by_slot[s] if t in (h, a)]
            if len(games) != 1:
                return fail(f"team {t} plays {len(games)} games in slot {s}")
            h, a = games[0]
            opponent = a if h == t else h
            if no_repeat and opponent == last_opponent:
                return fail(f"team {t} meets {opponent} in two slots in a row ({s})")
            last_opponent = opponent
            total += dist[(at, h)]
            at = h
            if h == t:
                home_run, away_run = home_run + 1, 0
            else:
                home_run, away_run = 0, away_run + 1
            if runs["H"] is not None and home_run > runs["H"]:
                return fail(f"team {t}: {home_run} home games in a row")
            if runs["A"] is not None and away_run > runs["A"]:
                return fail(f"team {t}: {away_run} away games in a row")
        total += dist[(at, t)]
    print(total)
    return 0


def fail(message):
    print("broken: " + message)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], "--mirrored" in sys.argv[3:]))
