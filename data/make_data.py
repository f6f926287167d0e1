#!/usr/bin/env python3
# Regenerates times.txt, Estadios.txt and Campeonato_2002.txt from the CSV facts in data/sources/.
# Output is Windows-1252 with CR LF on every line, as the program's text-file reader expects.
"""Build the three input files of the program from data/sources/*.csv.

Usage: python3 data/make_data.py   (from any directory; writes next to this script)
"""

import csv
import math
import sys
from itertools import combinations
from pathlib import Path

DATA_DIR = Path(__file__).resolve().parent
SOURCES_DIR = DATA_DIR / "sources"

ENCODING = "cp1252"
LINE_END = b"\r\n"
EARTH_RADIUS_KM = 6371.0

CLUB_COUNT = 26
ROUND_COUNT = 29
GAME_COUNT = CLUB_COUNT * (CLUB_COUNT - 1) // 2  # 325: single round robin
GAMES_PER_CLUB = CLUB_COUNT - 1
MAX_GAMES_PER_ROUND = CLUB_COUNT // 2


class DataError(Exception):
    pass


def read_csv(name):
    with open(SOURCES_DIR / name, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def encode_line(text, what):
    try:
        return text.encode(ENCODING) + LINE_END
    except UnicodeEncodeError as e:
        raise DataError(f"{what}: {text!r} cannot be written in {ENCODING}: {e}") from e


def haversine_km(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dp = p2 - p1
    dl = math.radians(lon2 - lon1)
    a = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * EARTH_RADIUS_KM * math.asin(math.sqrt(a))


def round_half_up(x):
    # Python's round() goes to even on .5; a distance rounds half up.
    return int(math.floor(x + 0.5))


def load_clubs():
    clubs = read_csv("clubs.csv")
    if len(clubs) != CLUB_COUNT:
        raise DataError(f"clubs.csv: {len(clubs)} clubs, expected {CLUB_COUNT}")
    names = [c["club"] for c in clubs]
    if len(set(names)) != CLUB_COUNT:
        raise DataError("clubs.csv: a club name appears twice")
    for c in clubs:
        if not c["club"] or c["club"] != c["club"].strip():
            raise DataError(f"clubs.csv: bad club name {c['club']!r}")
        if not c["stadium_2002"]:
            raise DataError(f"clubs.csv: {c['club']} has no stadium")
    return clubs


def load_capitals():
    capitals = {}
    for row in read_csv("capitals.csv"):
        if row["state"] in capitals:
            raise DataError(f"capitals.csv: state {row['state']} twice")
        capitals[row["state"]] = (float(row["lat"]), float(row["lon"]))
    return capitals


def distance_table(clubs, capitals):
    """Distances in row order of the upper triangle, between the clubs' home-state capitals."""
    values = []
    for a, b in combinations(clubs, 2):
        for c in (a, b):
            if c["state"] not in capitals:
                raise DataError(f"capitals.csv: no capital for state {c['state']} of {c['club']}")
        if a["state"] == b["state"]:
            values.append(0)
        else:
            values.append(round_half_up(haversine_km(*capitals[a["state"]], *capitals[b["state"]])))
    return values


def load_rounds(names):
    known = set(names)
    rounds = {r: [] for r in range(1, ROUND_COUNT + 1)}
    for line_no, row in enumerate(read_csv("schedule_2002.csv"), start=2):
        for side in ("host", "guest"):
            if row[side] not in known:
                raise DataError(f"schedule_2002.csv line {line_no}: {side} {row[side]!r} is not in clubs.csv")
        r = int(row["round"])
        if r not in rounds:
            raise DataError(f"schedule_2002.csv line {line_no}: round {r} outside 1..{ROUND_COUNT}")
        rounds[r].append((row["host"], row["guest"]))
    return rounds


def check_schedule(names, rounds):
    games = [g for r in rounds.values() for g in r]
    if len(games) != GAME_COUNT:
        raise DataError(f"schedule: {len(games)} games, expected {GAME_COUNT}")
    pairs = {}
    for host, guest in games:
        if host == guest:
            raise DataError(f"schedule: {host} plays itself")
        key = frozenset((host, guest))
        pairs[key] = pairs.get(key, 0) + 1
    expected = {frozenset(p) for p in combinations(names, 2)}
    if set(pairs) != expected or any(n != 1 for n in pairs.values()):
        bad = sorted(" - ".join(sorted(k)) for k, n in pairs.items() if n != 1)
        missing = sorted(" - ".join(sorted(k)) for k in expected - set(pairs))
        raise DataError(f"schedule: pairs not played exactly once; repeated {bad}, missing {missing}")
    for name in names:
        n = sum(name in g for g in games)
        if n != GAMES_PER_CLUB:
            raise DataError(f"schedule: {name} plays {n} games, expected {GAMES_PER_CLUB}")
    for r, games_of_round in rounds.items():
        if not games_of_round:
            raise DataError(f"schedule: round {r} is empty")
        if len(games_of_round) > MAX_GAMES_PER_ROUND:
            raise DataError(f"schedule: round {r} has {len(games_of_round)} games")
        seen = [c for g in games_of_round for c in g]
        twice = {c for c in seen if seen.count(c) > 1}
        if twice:
            raise DataError(f"schedule: round {r}: {sorted(twice)} play twice")


def write_lines(path, lines):
    path.write_bytes(b"".join(lines))


def main():
    clubs = load_clubs()
    names = [c["club"] for c in clubs]
    capitals = load_capitals()
    distances = distance_table(clubs, capitals)
    rounds = load_rounds(names)
    check_schedule(names, rounds)

    times = [encode_line(n, "club name") for n in names]
    times.append(LINE_END)  # the empty line that ends the names
    times += [encode_line(str(d), "distance") for d in distances]
    write_lines(DATA_DIR / "times.txt", times)

    write_lines(DATA_DIR / "Estadios.txt", [encode_line(c["stadium_2002"], "stadium") for c in clubs])

    table = []
    for r in range(1, ROUND_COUNT + 1):
        if r > 1:
            table.append(LINE_END)  # one empty line between rounds
        for host, guest in rounds[r]:
            table.append(encode_line(host, "club name"))
            table.append(encode_line(guest, "club name"))
    write_lines(DATA_DIR / "Campeonato_2002.txt", table)

    print(f"wrote {len(times)} + {len(clubs)} + {len(table)} lines to {DATA_DIR}")


if __name__ == "__main__":
    try:
        main()
    except (DataError, OSError, KeyError, ValueError) as e:
        print(f"make_data.py: error: {e}", file=sys.stderr)
        sys.exit(1)
