#!/usr/bin/env python3
# Regenerates times.txt, Estadios.txt, cidades.txt, Campeonato_2024.txt and rodadas.txt from the CSV facts in
# serie-a-2024/sources/. Output is Windows-1252 with CR LF on every line, as the program's
# text-file reader expects.
"""Build the input files of the 2024 Série A from serie-a-2024/sources/*.csv.

Usage: python3 serie-a-2024/make_data.py   (from any directory; writes next to this script)

Besides writing the files it checks the facts (a double round robin of 20 clubs, scores that
give the published final table) and prints figures about the table as played: whether the
second turn mirrors the first, the longest home and away runs, and the km travelled.
"""

import csv
import datetime
import sys
import unicodedata
from itertools import combinations
from pathlib import Path

DATA_DIR = Path(__file__).resolve().parent
SOURCES_DIR = DATA_DIR / "sources"

# The file rules (Windows-1252, CR LF) and the distance rule (haversine, mean
# Earth radius, rounded half up) are those of the 2002 data's script.
sys.dont_write_bytecode = True  # nothing left behind in data/
sys.path.insert(0, str(DATA_DIR.parent / "data"))
from make_data import LINE_END, DataError, encode_line, haversine_km, round_half_up, write_lines  # noqa: E402


CLUB_COUNT = 20
TURN_ROUNDS = CLUB_COUNT - 1  # 19 rounds in each turn
ROUND_COUNT = 2 * TURN_ROUNDS  # 38
GAMES_PER_ROUND = CLUB_COUNT // 2  # 10
GAME_COUNT = CLUB_COUNT * (CLUB_COUNT - 1)  # 380: every ordered pair once
# Dates of one round closer than this many days belong to the same block of play; a round's
# games in a block other than its main one were postponed or brought forward.
BLOCK_GAP_DAYS = 2


def read_csv(name):
    with open(SOURCES_DIR / name, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def sort_key(name):
    # Alphabetical with accents ignored: "Grêmio" sorts as "gremio".
    plain = unicodedata.normalize("NFKD", name)
    return "".join(ch for ch in plain if not unicodedata.combining(ch)).casefold()


def parse_date(text, where):
    try:
        return datetime.date.fromisoformat(text)
    except ValueError as e:
        raise DataError(f"{where}: bad date {text!r}") from e


# ---------------------------------------------------------------- clubs and distances

def load_clubs():
    clubs = read_csv("clubs.csv")
    if len(clubs) != CLUB_COUNT:
        raise DataError(f"clubs.csv: {len(clubs)} clubs, expected {CLUB_COUNT}")
    names = [c["club"] for c in clubs]
    if len(set(names)) != CLUB_COUNT:
        raise DataError("clubs.csv: a club name appears twice")
    if names != sorted(names, key=sort_key):
        raise DataError("clubs.csv: clubs are not in alphabetical order (accents ignored)")
    for c in clubs:
        if not c["club"] or c["club"] != c["club"].strip():
            raise DataError(f"clubs.csv: bad club name {c['club']!r}")
        for field in ("state", "city", "stadium_2024", "source"):
            if not c[field]:
                raise DataError(f"clubs.csv: {c['club']} has no {field}")
        try:
            c["lat"], c["lon"] = float(c["lat"]), float(c["lon"])
        except ValueError as e:
            raise DataError(f"clubs.csv: {c['club']}: bad coordinates") from e
        if not (-35 < c["lat"] < 6 and -74 < c["lon"] < -34):
            raise DataError(f"clubs.csv: {c['club']}: coordinates {c['lat']}, {c['lon']} are not in Brazil")
    for a, b in combinations(clubs, 2):
        if a["city"] == b["city"] and (a["lat"], a["lon"]) != (b["lat"], b["lon"]):
            raise DataError(f"clubs.csv: {a['club']} and {b['club']} share {a['city']} but not its coordinates")
    return clubs


def distance_matrix(clubs):
    """Whole km between the clubs' cities; 0 for two clubs of one city."""
    n = len(clubs)
    dist = [[0] * n for _ in range(n)]
    for i, j in combinations(range(n), 2):
        a, b = clubs[i], clubs[j]
        if a["city"] != b["city"]:
            dist[i][j] = dist[j][i] = round_half_up(haversine_km(a["lat"], a["lon"], b["lat"], b["lon"]))
    return dist


# ---------------------------------------------------------------- schedule and results

def load_games(file_name, names):
    known = set(names)
    games = []
    for line_no, row in enumerate(read_csv(file_name), start=2):
        where = f"{file_name} line {line_no}"
        for side in ("host", "guest"):
            if row[side] not in known:
                raise DataError(f"{where}: {side} {row[side]!r} is not in clubs.csv")
        try:
            r = int(row["round"])
        except ValueError as e:
            raise DataError(f"{where}: bad round {row['round']!r}") from e
        if not 1 <= r <= ROUND_COUNT:
            raise DataError(f"{where}: round {r} outside 1..{ROUND_COUNT}")
        row["round"] = r
        row["date"] = parse_date(row["date"], where)
        games.append(row)
    return games


def rounds_of(games):
    rounds = {r: [] for r in range(1, ROUND_COUNT + 1)}
    for g in games:
        rounds[g["round"]].append(g)
    return rounds


def check_double_round_robin(names, games, rounds):
    if len(games) != GAME_COUNT:
        raise DataError(f"schedule: {len(games)} games, expected {GAME_COUNT}")
    seen = {}
    for g in games:
        if g["host"] == g["guest"]:
            raise DataError(f"schedule: {g['host']} plays itself in round {g['round']}")
        key = (g["host"], g["guest"])
        seen[key] = seen.get(key, 0) + 1
    twice = sorted(f"{h} v {a}" for (h, a), n in seen.items() if n > 1)
    missing = sorted(f"{h} v {a}" for h in names for a in names if h != a and (h, a) not in seen)
    if twice or missing:
        raise DataError(f"schedule: ordered pairs not exactly once; repeated {twice}, missing {missing}")
    for name in names:
        home = sum(g["host"] == name for g in games)
        away = sum(g["guest"] == name for g in games)
        if home != TURN_ROUNDS or away != TURN_ROUNDS:
            raise DataError(f"schedule: {name} has {home} home and {away} away games, expected {TURN_ROUNDS} and {TURN_ROUNDS}")
    for r, games_of_round in rounds.items():
        if len(games_of_round) != GAMES_PER_ROUND:
            raise DataError(f"schedule: round {r} has {len(games_of_round)} games, expected {GAMES_PER_ROUND}")
        playing = [c for g in games_of_round for c in (g["host"], g["guest"])]
        doubled = sorted({c for c in playing if playing.count(c) > 1})
        if doubled:
            raise DataError(f"schedule: round {r}: {doubled} play twice")


def check_results(schedule, results, names):
    """results_2024.csv must repeat the schedule row for row and give the published final table."""
    if len(results) != len(schedule):
        raise DataError(f"results_2024.csv has {len(results)} rows, schedule_2024.csv {len(schedule)}")
    for line_no, (s, r) in enumerate(zip(schedule, results), start=2):
        if any(s[k] != r[k] for k in ("round", "date", "host", "guest")):
            raise DataError(f"results_2024.csv line {line_no} differs from schedule_2024.csv")
    table = {n: dict(played=0, won=0, drawn=0, lost=0, goals_for=0, goals_against=0, points=0) for n in names}
    for line_no, r in enumerate(results, start=2):
        try:
            hg, gg = int(r["host_goals"]), int(r["guest_goals"])
        except ValueError as e:
            raise DataError(f"results_2024.csv line {line_no}: bad score") from e
        for club, scored, conceded in ((r["host"], hg, gg), (r["guest"], gg, hg)):
            t = table[club]
            t["played"] += 1
            t["goals_for"] += scored
            t["goals_against"] += conceded
            outcome = "won" if scored > conceded else "drawn" if scored == conceded else "lost"
            t[outcome] += 1
            t["points"] += {"won": 3, "drawn": 1, "lost": 0}[outcome]
    published = read_csv("table_2024.csv")
    if sorted(p["club"] for p in published) != sorted(names):
        raise DataError("table_2024.csv does not list the 20 clubs of clubs.csv")
    for p in published:
        mine = table[p["club"]]
        for k, v in mine.items():
            if int(p[k]) != v:
                raise DataError(f"table_2024.csv: {p['club']} {k} is {p[k]}, the scores give {v}")
    return sum(t["goals_for"] for t in table.values())


# ---------------------------------------------------------------- round dates

def date_blocks(dates):
    """Distinct dates split wherever two consecutive ones are more than BLOCK_GAP_DAYS apart."""
    ordered = sorted(set(dates))
    blocks = [[ordered[0]]]
    for before, after in zip(ordered, ordered[1:]):
        if (after - before).days > BLOCK_GAP_DAYS:
            blocks.append([after])
        else:
            blocks[-1].append(after)
    return blocks


def round_start(games_of_round):
    """First date of the block of dates holding most of the round's games (the earlier on a tie)."""
    dates = [g["date"] for g in games_of_round]
    blocks = date_blocks(dates)
    main = max(blocks, key=lambda b: (sum(d in b for d in dates), -b[0].toordinal()))
    return main[0], main


# ---------------------------------------------------------------- figures about the table

def mirror_exceptions(rounds):
    """Rounds r of the first turn whose games, venues exchanged, are not those of round r + 19."""
    bad = []
    for r in range(1, TURN_ROUNDS + 1):
        first = {(g["guest"], g["host"]) for g in rounds[r]}
        second = {(g["host"], g["guest"]) for g in rounds[r + TURN_ROUNDS]}
        if first != second:
            bad.append(r)
    return bad


def venues_by_round(name, rounds):
    """'H' or 'A' and the host of club name's game in each round, in round order."""
    out = []
    for r in range(1, ROUND_COUNT + 1):
        for g in rounds[r]:
            if name in (g["host"], g["guest"]):
                out.append(("H" if g["host"] == name else "A", g["host"]))
    return out


def venues_by_date(name, games):
    """As venues_by_round, but in the order of the dates the games were played."""
    mine = sorted((g for g in games if name in (g["host"], g["guest"])), key=lambda g: g["date"])
    return [("H" if g["host"] == name else "A", g["host"]) for g in mine]


def longest_runs(names, sequences):
    """For 'H' and 'A': the longest run of that letter and the clubs that had it."""
    best = {}
    for kind in "HA":
        length, clubs = 0, []
        for name in names:
            run = longest = 0
            for k, _ in sequences[name]:
                run = run + 1 if k == kind else 0
                longest = max(longest, run)
            if longest > length:
                length, clubs = longest, [name]
            elif longest == length:
                clubs.append(name)
        best[kind] = (length, clubs)
    return best


def travel_km(name, index, sequence, dist):
    """km club name travels: from home to each game's host city in turn, home again after an away
    run when it next plays at home. Returns (without, with) the trip home after its last game."""
    here = index[name]
    total = 0
    for _, host in sequence:
        total += dist[here][index[host]]
        here = index[host]
    return total, total + dist[here][index[name]]


# ---------------------------------------------------------------- main

def main():
    clubs = load_clubs()
    names = [c["club"] for c in clubs]
    index = {n: i for i, n in enumerate(names)}
    dist = distance_matrix(clubs)

    schedule = load_games("schedule_2024.csv", names)
    rounds = rounds_of(schedule)
    check_double_round_robin(names, schedule, rounds)
    goals = check_results(schedule, load_games("results_2024.csv", names), names)

    times = [encode_line(n, "club name") for n in names]
    times.append(LINE_END)  # the empty line that ends the names
    times += [encode_line(str(dist[i][j]), "distance") for i, j in combinations(range(CLUB_COUNT), 2)]
    write_lines(DATA_DIR / "times.txt", times)

    write_lines(DATA_DIR / "Estadios.txt", [encode_line(c["stadium_2024"], "stadium") for c in clubs])

    # Where each club plays at home, for the program's map of a club's trips.
    write_lines(DATA_DIR / "cidades.txt",
                [encode_line(f"{c['club']}; {c['city']}; {c['state']}; {c['lat']:.4f}; {c['lon']:.4f}", "city")
                 for c in clubs])

    table = []
    for r in range(1, ROUND_COUNT + 1):
        if r > 1:
            table.append(LINE_END)  # one empty line between rounds
        for g in rounds[r]:
            table.append(encode_line(g["host"], "club name"))
            table.append(encode_line(g["guest"], "club name"))
    write_lines(DATA_DIR / "Campeonato_2024.txt", table)

    starts, displaced = [], []
    for r in range(1, ROUND_COUNT + 1):
        start, main_block = round_start(rounds[r])
        starts.append(start)
        for g in rounds[r]:
            if g["date"] not in main_block:
                when = "early" if g["date"] < start else "late"
                displaced.append(f"{r}:{g['host']}-{g['guest']} {g['date'].isoformat()} ({when})")
    for r in range(1, ROUND_COUNT):
        if starts[r] <= starts[r - 1]:
            raise DataError(f"round {r + 1} begins {starts[r]}, not after round {r} ({starts[r - 1]})")
    write_lines(DATA_DIR / "rodadas.txt", [encode_line(d.isoformat(), "date") for d in starts])

    print(f"wrote {len(times)} + {len(clubs)} + {len(table)} + {len(starts)} lines to {DATA_DIR}")
    print(f"checked: double round robin of {CLUB_COUNT} clubs, {GAME_COUNT} games in {ROUND_COUNT} rounds; "
          f"the scores ({goals} goals) give the published final table")

    pairs = [dist[i][j] for i, j in combinations(range(CLUB_COUNT), 2)]
    nonzero = [d for d in pairs if d]
    print(f"distances: {len(pairs) - len(nonzero)} pairs at 0 km (same city), the others {min(nonzero)} to {max(nonzero)} km")
    print(f"rounds begin {starts[0]} .. {starts[-1]}; {len(displaced)} games played outside their round's dates:")
    print("  " + "; ".join(displaced))

    bad = mirror_exceptions(rounds)
    if bad:
        print(f"second turn mirrors the first: no; rounds r whose games are not those of round r + {TURN_ROUNDS} "
              f"with venues exchanged: {', '.join(map(str, bad))}")
    else:
        print(f"second turn mirrors the first: yes, round r + {TURN_ROUNDS} is round r with venues exchanged for every r")

    sequences = {n: venues_by_round(n, rounds) for n in names}
    by_date = {n: venues_by_date(n, schedule) for n in names}
    for label, seqs in (("in round order", sequences), ("in the order of the dates played", by_date)):
        best = longest_runs(names, seqs)
        for kind, word in (("A", "away"), ("H", "home")):
            length, who = best[kind]
            who = "every club" if len(who) == CLUB_COUNT else ", ".join(who)
            print(f"longest run of consecutive {word} games, {label}: {length} ({who})")

    km = {n: travel_km(n, index, sequences[n], dist) for n in names}
    total_open = sum(a for a, _ in km.values())
    total_closed = sum(b for _, b in km.values())
    print(f"km travelled as played, starting at home and going home after each away run: {total_open}")
    print(f"  the same, every club also going home after its last game: {total_closed}")
    print("  per club (without / with the last trip home): "
          + "; ".join(f"{n} {a}/{b}" for n, (a, b) in km.items()))


if __name__ == "__main__":
    try:
        main()
    except (DataError, OSError, KeyError, ValueError) as e:
        print(f"make_data.py: error: {e}", file=sys.stderr)
        sys.exit(1)
