#!/usr/bin/env python3
# Reads the command line's CSV, iCalendar and RobinX exports back with parsers of
# their own (csv, icalendar, xml.etree) and re-measures the km from the CSV.
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import icalendar

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "checker"))
from check_rules import broken, load_rules  # noqa: E402

SCENARIOS = ("official", "run", "names", "rules")


def fail(msg):
    raise AssertionError(msg)


def check(cond, msg):
    if not cond:
        fail(msg)


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("cp1252").split("\r\n")


def read_teams(path):
    """Names and the symmetric distance lookup of a well-formed times.txt."""
    lines = read_lines(path)
    names = []
    i = 0
    while i < len(lines) and lines[i] != "":
        names.append(lines[i])
        i += 1
    values = [int(l.split()[0]) for l in lines[i + 1:] if l.strip()]
    n = len(names)
    dist = {}
    pos = 0
    for a in range(n):
        for b in range(a + 1, n):
            dist[(a, b)] = dist[(b, a)] = values[pos]
            pos += 1
    return names, lambda a, b: 0 if a == b else dist[(a, b)]


def round_dates(sources):
    first = {}
    with open(os.path.join(sources, "schedule_2002.csv"), encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f):
            r = int(row["round"])
            first[r] = min(first.get(r, row["date"]), row["date"])
    return first


def remeasure(games, n, dist):
    """The walk rules read afresh: per club, in (round, slot) order, the trip
    from home (or from the last venue) to each away game, the trip home before
    a home game after away games, nothing at the season's end."""
    legs = {}  # (round, slot, club) -> km
    for club in range(n):
        mine = sorted(g for g in games if club in (g[2], g[3]))
        away_run, where = 0, club
        for rnd, slot, host, guest in mine:
            if host != club:
                km = dist(club if away_run == 0 else where, host)
                where, away_run = host, away_run + 1
            else:
                km = dist(where, club) if away_run else 0
                where, away_run = club, 0
            legs[(rnd, slot, club)] = km
    return legs


def run_cli(cli, work, steps):
    out = subprocess.run([cli, "--dir", work, "--json"] + steps + [
        "clubs", "export", "csv", os.path.join(work, "t.csv"), "export", "ics",
        os.path.join(work, "cal"), "export", "robinx", os.path.join(work, "t.xml")],
        check=True, capture_output=True).stdout.decode("utf-8")
    lines = [json.loads(l) for l in out.splitlines()]
    measures = [l for l in lines if "TotalDistance" in l][-1]
    clubs = [l for l in lines if l["step"] == "clubs"][0]["clubs"]
    exports = {l["format"]: l["files"] for l in lines if l["step"] == "export"}
    return measures, clubs, exports


def check_csv(path, names, stadiums, dist, dates, total, clubs):
    raw = open(path, "rb").read()
    check(raw.count(b"\r\n") == raw.count(b"\n"), "CSV lines end in CR LF")
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    check(len(rows) == 325, "325 games, not %d" % len(rows))
    index = {name: i for i, name in enumerate(names)}
    games = []
    for r in rows:
        rnd, slot = int(r["round"]), int(r["slot"])
        check(r["date"] == dates[rnd], "round %d dated %s" % (rnd, r["date"]))
        check(r["host"] in index and r["guest"] in index, "names read back: %r %r" % (r["host"], r["guest"]))
        host, guest = index[r["host"]], index[r["guest"]]
        check(r["stadium"] == stadiums[host], "stadium of %r" % r["host"])
        games.append((rnd, slot, host, guest))
    pairs = {frozenset((g[2], g[3])) for g in games}
    check(len(pairs) == 325, "every pair of clubs meets once")
    legs = remeasure(games, len(names), dist)
    for r, (rnd, slot, host, guest) in zip(rows, games):
        check(int(r["guest_km"]) == legs[(rnd, slot, guest)], "guest km of round %d slot %d" % (rnd, slot))
        check(int(r["host_km"]) == legs[(rnd, slot, host)], "host km of round %d slot %d" % (rnd, slot))
    per_club = [0] * len(names)
    for (rnd, slot, club), km in legs.items():
        per_club[club] += km
    check(sum(per_club) == total, "re-measured %d km, the table has %d" % (sum(per_club), total))
    check(sum(int(r["guest_km"]) + int(r["host_km"]) for r in rows) == total, "CSV km add up")
    check([c["club"] for c in clubs] == names, "clubs step in club order")
    check([c["km"] for c in clubs] == per_club, "clubs step km per club")
    return rows, games


def check_ics(files, names, rows, dates):
    check(len(files) == len(names), "one calendar per club")
    uids = {}
    for club, path in enumerate(files):
        raw = open(path, "rb").read()
        physical = raw.split(b"\r\n")
        check(physical[-1] == b"" and b"\n" not in raw.replace(b"\r\n", b""), "%s: CR LF lines" % path)
        for line in physical:
            check(len(line) <= 75, "%s: line of %d octets" % (path, len(line)))
            line.decode("utf-8")  # a fold inside a character would not decode
        cal = icalendar.Calendar.from_ical(raw)
        events = list(cal.walk("VEVENT"))
        mine = [r for r in rows if names[club] in (r["host"], r["guest"])]
        check(len(events) == len(mine), "%s: %d events for %d games" % (path, len(events), len(mine)))
        for ev, r in zip(events, mine):
            check(str(ev["SUMMARY"]) == "%s x %s" % (r["host"], r["guest"]), "summary %r" % str(ev["SUMMARY"]))
            check(str(ev.get("LOCATION", "")) == r["stadium"], "location %r" % str(ev.get("LOCATION")))
            check(ev["DTSTART"].dt.isoformat() == dates[int(r["round"])], "event date")
            uid = str(ev["UID"])
            key = (r["round"], r["slot"])
            check(uids.setdefault(uid, key) == key, "UID %s names one game" % uid)
    check(len(uids) == 325, "325 distinct games across the calendars, not %d" % len(uids))


def check_fixed(rows, names, rules):
    """The CSV's column fixed: jogo or mando where a rule names the pair, else empty."""
    index = {name: i for i, name in enumerate(names)}
    for r in rows:
        pair = {index[r["host"]], index[r["guest"]]}
        kinds = {k for k, a, b, *_ in rules if {a, b} == pair and k in ("jogo", "mando")}
        want = "jogo" if "jogo" in kinds else ("mando" if kinds else "")
        check(r["fixed"] == want, "fixed of %s x %s is %r, not %r" % (r["host"], r["guest"], r["fixed"], want))


def check_robinx_rules(root, rules, games, ni2, ni3):
    """Each rule as its constraint, and the broken ones in the infeasibility."""
    ga1 = [(c.get("meetings"), c.get("slots"), c.get("min"), c.get("max"))
           for c in root.findall("./Constraints/GameConstraints/GA1")]
    ca1 = [(c.get("teams"), c.get("slots"), c.get("mode"), c.get("max"))
           for c in root.findall("./Constraints/CapacityConstraints/CA1")]
    ca4 = [(c.get("teams1"), c.get("mode1"), c.get("mode2"), c.get("max"), len(c.get("slots").split(";")))
           for c in root.findall("./Constraints/CapacityConstraints/CA4")]
    every = ";".join(str(k) for k in range(29))
    want_ga1, want_ca1, want_ca4 = [], [], []
    for kind, a, b, first, last, _ in rules:
        slots = ";".join(str(k - 1) for k in range(first, last + 1))
        if kind == "jogo":
            want_ga1.append(("%d,%d;" % (a, b), slots, "1", "1"))
        elif kind == "mando":
            want_ga1.append(("%d,%d;" % (a, b), every, "1", "1"))
        elif kind == "sem-casa":
            want_ca1.append((str(a), slots, "H", "0"))
        else:
            want_ca4.append(("%d;%d" % (a, b), "H", "EVERY", "1", 29))
    check(ga1 == want_ga1, "GA1 constraints %s, not %s" % (ga1, want_ga1))
    check(ca1 == want_ca1, "CA1 constraints %s, not %s" % (ca1, want_ca1))
    check(ca4 == want_ca4, "CA4 constraints %s, not %s" % (ca4, want_ca4))
    rounds = {}
    for rnd, _, host, guest in games:
        rounds.setdefault(rnd, []).append((host, guest))
    nr = sum(broken(r, rounds) for r in rules)
    check(nr > 0, "the official table breaks some shipped rules")
    infeasibility = int(root.find("./MetaData/ObjectiveValue").get("infeasibility"))
    check(infeasibility == ni2 + ni3 + nr, "infeasibility %d, not %d + %d + %d" % (infeasibility, ni2, ni3, nr))
    return nr


def check_robinx(path, names, dist, games, total):
    root = ET.parse(path).getroot()
    teams = root.findall("./Resources/Teams/team")
    check([t.get("name") for t in teams] == names, "team names read back")
    check([int(t.get("id")) for t in teams] == list(range(len(names))), "team ids 0..25")
    check(len(root.findall("./Resources/Slots/slot")) == 29, "29 slots")
    check(root.findtext("./Structure/Format/numberRoundRobin") == "1", "single round robin")
    check(root.findtext("./ObjectiveFunction/Objective") == "TR", "travel objective")
    ds = root.findall("./Data/Distances/distance")
    check(len(ds) == len(names) ** 2, "all distances")
    for d in ds:
        check(int(d.get("dist")) == dist(int(d.get("team1")), int(d.get("team2"))), "distance")
    ca3 = root.findall("./Constraints/CapacityConstraints/CA3")
    check(len(ca3) == 1 and ca3[0].get("mode1") == "A" and ca3[0].get("max") == "2"
          and ca3[0].get("intp") == "3", "at most two away games in a row")
    matches = {(int(m.get("home")), int(m.get("away")), int(m.get("slot")))
               for m in root.findall("./Games/ScheduledMatch")}
    check(len(root.findall("./Games/ScheduledMatch")) == 325, "325 scheduled matches")
    check(matches == {(h, g, r - 1) for r, s, h, g in games}, "the CSV's games, zero-based")
    check(int(root.find("./MetaData/ObjectiveValue").get("objective")) == total, "objective value")
    return root


def hostile_fixture(work):
    """26 clubs whose names and stadiums hold quotes, commas, ampersands,
    semicolons, backslashes, accents and Windows-1252 punctuation."""
    names = ['Atlético "Mineiro"', "Vasco, da Gama", "Tom & Jerry <FC>", "Semi;colon\\Back",
             "O'Higgins", "Grêmio Foot-Ball Porto Alegrense", "€uro “Curly” – Clube",
             "Associação Atlética Ponte Preta de Campinas e da Região Metropolitana Ç"]
    names += ["Clube %02d São José" % i for i in range(len(names) + 1, 27)]
    stadiums = ['Estádio "%s", <%d> & ;' % (n, i) for i, n in enumerate(names, 1)]
    lines = names + [""] + [str((a * 37 + b * 101) % 3000) for a in range(26) for b in range(a + 1, 26)]
    with open(os.path.join(work, "times.txt"), "wb") as f:
        f.write("\r\n".join(lines).encode("cp1252") + b"\r\n")
    with open(os.path.join(work, "Estadios.txt"), "wb") as f:
        f.write("\r\n".join(stadiums).encode("cp1252") + b"\r\n")


def main():
    cli, data, scenario = sys.argv[1], sys.argv[2], sys.argv[3]
    check(scenario in SCENARIOS, "scenario is one of %s" % (SCENARIOS,))
    work = tempfile.mkdtemp(prefix="zv_exports_")
    try:
        if scenario == "names":
            hostile_fixture(work)
            steps = ["run"]
        else:
            for f in ("times.txt", "Estadios.txt", "Campeonato_2002.txt"):
                shutil.copy(os.path.join(data, f), work)
            steps = ["official"] if scenario in ("official", "rules") else ["run"]
            if scenario == "rules":
                shutil.copy(os.path.join(data, "restricoes.txt"), work)
        names, dist = read_teams(os.path.join(work, "times.txt"))
        stadiums = read_lines(os.path.join(work, "Estadios.txt"))
        dates = round_dates(os.path.join(data, "sources"))
        measures, clubs, exports = run_cli(cli, work, steps)
        total = int(measures["TotalDistance"])
        if scenario in ("official", "rules"):
            check(total == 475297, "the official table's km")
        rows, games = check_csv(exports["csv"][0], names, stadiums, dist, dates, total, clubs)
        if scenario == "official":
            with open(os.path.join(data, "sources", "schedule_2002.csv"), encoding="utf-8", newline="") as f:
                real = {(int(r["round"]), r["host"], r["guest"]) for r in csv.DictReader(f)}
            check({(int(r["round"]), r["host"], r["guest"]) for r in rows} == real, "the 2002 fixtures")
        rules = load_rules(os.path.join(work, "restricoes.txt"), [n.encode("cp1252") for n in names]) \
            if scenario == "rules" else []
        check_fixed(rows, names, rules)
        check_ics(exports["ics"], names, rows, dates)
        root = check_robinx(exports["robinx"][0], names, dist, games, total)
        if scenario == "rules":
            nr = check_robinx_rules(root, rules, games, int(measures["NI2"]), int(measures["NI3"]))
            check(measures["NR"] == nr, "the program's NR %s, the checker's %d" % (measures["NR"], nr))
        else:
            check("NR" not in measures, "no NR without a rules file")
            check(not root.findall("./Constraints/GameConstraints/GA1"), "no rule constraints")
    finally:
        shutil.rmtree(work)
    print("exports of the %s table read back: 325 games, %d km" % (scenario, total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
