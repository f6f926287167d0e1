#!/usr/bin/env python3
# The clubs' calendars as a calendar program sees them (python3-icalendar):
# exported, two games moved and a venue changed by the command line, exported
# again into the same folder. Every game keeps its UID, the moved ones carry
# a SEQUENCE one higher, DTSTAMP is the time of writing, and a third export
# of the same table changes no SEQUENCE.
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import icalendar


def check(cond, msg):
    if not cond:
        raise AssertionError(msg)


def export(cli, work, steps):
    subprocess.run([cli, "--dir", work, "--json", "official"] + steps + ["export", "ics", os.path.join(work, "cal")],
                   check=True, capture_output=True)


def read(work):
    """UID -> (start, summary, sequence, stamp) for every event of every calendar, and the calendars' names."""
    events, names = {}, []
    folder = os.path.join(work, "cal")
    for name in sorted(os.listdir(folder)):
        cal = icalendar.Calendar.from_ical(open(os.path.join(folder, name), "rb").read())
        names.append(str(cal["X-WR-CALNAME"]))
        for ev in cal.walk("VEVENT"):
            seen = (ev["DTSTART"].dt, str(ev["SUMMARY"]), int(ev["SEQUENCE"]), ev["DTSTAMP"].dt)
            uid = str(ev["UID"])
            # Both clubs' calendars hold the game alike.
            check(events.setdefault(uid, seen) == seen, "UID %s holds two games" % uid)
    return events, names


def main():
    cli, data = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="zv_calendars_")
    try:
        for f in ("times.txt", "Estadios.txt", "Campeonato_2002.txt"):
            shutil.copy(os.path.join(data, f), work)
        begun = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        export(cli, work, [])
        first, clubs = read(work)
        check(len(first) == 325, "325 games, not %d" % len(first))
        check(all(seq == 0 for _, _, seq, _ in first.values()), "a new calendar starts at SEQUENCE 0")
        ended = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(seconds=1)
        for _, _, _, stamp in first.values():
            check(begun <= stamp <= ended, "DTSTAMP %s is when the file was written" % stamp)
        with open(os.path.join(data, "times.txt"), "rb") as f:
            names = f.read().decode("cp1252").split("\r\n")[:26]
        check(clubs == names, "each calendar is named after its club")

        # Game 1 of round 1 and game 2 of round 5 change rounds; game 3 of round 9 changes ground.
        export(cli, work, ["swap", "1", "1", "5", "2", "flip", "9", "3"])
        second, _ = read(work)
        check(set(second) == set(first), "every game keeps its UID")
        moved = [uid for uid in first if first[uid][:2] != second[uid][:2]]
        check(len(moved) == 3, "three games moved, not %d" % len(moved))
        for uid in first:
            want = first[uid][2] + (uid in moved)
            check(second[uid][2] == want, "SEQUENCE of %s is %d, not %d" % (uid, second[uid][2], want))

        export(cli, work, ["swap", "1", "1", "5", "2", "flip", "9", "3"])
        third, _ = read(work)
        check({u: e[:3] for u, e in third.items()} == {u: e[:3] for u, e in second.items()},
              "the same table again changes no SEQUENCE")
    finally:
        shutil.rmtree(work)
    print("calendars updated: 325 games, UIDs kept, 3 moved games at SEQUENCE 1")
    return 0


if __name__ == "__main__":
    sys.exit(main())
