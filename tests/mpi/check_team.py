#!/usr/bin/env python3
"""The search over a team of processes under mpirun, on this machine.

Usage: check_team.py CLI MPIRUN TTP_DIR CHECKER CASE
  alone      three processes find the table one process finds with the same
             width (the team's beam is the same beam), on several instances
  repeat     two runs of the team with the same seed and width: the same table
  kill       kill -9 of one process mid-run ends the run naming it, and the
             best table kept on disk is whole and keeps every rule
  resume     a run from a kept table never ends worse than that table, and
             a width-1 run from it keeps it where width 1 alone is worse
  population the annealing over the team for a move budget: the same valid
             table twice, no worse than rank 0's seed annealing alone

Every table is re-measured apart from the program: CHECKER (ttp_check.py)
reads the instance and the table as RobinX XML, for the kept table written
here from the kept file's club names."""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

CLI, MPIRUN, TTP, CHECKER, CASE = sys.argv[1:6]
TEAM = 3
# Root in containers, more processes than cores on small machines; the
# launcher never needs a remote shell here.
LAUNCH = [MPIRUN, "--allow-run-as-root", "--oversubscribe", "--mca", "plm_rsh_agent", "false"]


def env():
    e = dict(os.environ)
    e["LC_ALL"] = "C"
    return e


def run(args, timeout=120, check=True):
    p = subprocess.run(args, capture_output=True, text=True, timeout=timeout, env=env())
    if check and p.returncode != 0:
        sys.exit(f"FAIL: {' '.join(args)} exited {p.returncode}\n{p.stdout}\n{p.stderr}")
    return p


def team(n, args, **kw):
    return run(LAUNCH + ["-n", str(n), CLI] + args, **kw)


def optimize_line(p):
    for line in p.stdout.splitlines():
        if line.startswith("{"):
            d = json.loads(line)
            if d.get("step") == "optimize":
                return d
    sys.exit(f"FAIL: no optimize line in\n{p.stdout}\n{p.stderr}")


def league(work, name):
    folder = os.path.join(work, name)
    run([CLI, "import", "robinx", os.path.join(TTP, name + ".xml"), folder])
    return folder


def checked_km(instance, solution):
    """The travel the independent checker measures; fails on a broken rule."""
    p = run([sys.executable, CHECKER, instance, solution], check=False)
    if p.returncode != 0:
        sys.exit(f"FAIL: {solution} breaks a rule: {p.stdout}{p.stderr}")
    return int(re.search(r"\d+", p.stdout).group(0))


def games(solution):
    return sorted((m.get("home"), m.get("away"), m.get("slot")) for m in ET.parse(solution).getroot().iter("ScheduledMatch"))


def kept_as_robinx(kept, instance, out):
    """The kept file (a table in the league's file format: per round, host
    line then guest line, an empty line between rounds, Windows-1252) as a
    RobinX solution, the clubs by the instance's names."""
    ids = {t.get("name"): int(t.get("id")) for t in ET.parse(instance).getroot().iter("team")}
    text = open(kept, "rb").read().decode("cp1252")
    rounds = text.replace("\r\n", "\n").split("\n\n")
    matches = []
    for slot, block in enumerate(r for r in rounds if r.strip()):
        lines = [l for l in block.split("\n") if l]
        if len(lines) % 2:
            sys.exit(f"FAIL: round {slot + 1} of {kept} has a host without a guest")
        for i in range(0, len(lines), 2):
            matches.append(f'<ScheduledMatch home="{ids[lines[i]]}" away="{ids[lines[i + 1]]}" slot="{slot}"/>')
    open(out, "w").write("<Solution><Games>" + "".join(matches) + "</Games></Solution>")
    return out


def case_alone(work):
    # Widths that fill the beam at some steps and not at others, on two
    # distance kinds; the table must be the one the process alone finds.
    # Narrow searches run whole on every process (rank 0's result for all),
    # from 8192 on they are shared out: nl10 and nl12 meet equal partial
    # tables built on two processes (a team that kept both, or ranked them
    # by anything but the parent's place in the whole beam, ends elsewhere).
    for name, width, seed in [("nl6", 40, 1), ("circ8", 2000, 2), ("nl10", 9000, 2), ("nl12", 9000, 1)]:
        folder = league(work, name)
        instance = os.path.join(TTP, name + ".xml")
        a, b = os.path.join(work, name + "-alone.xml"), os.path.join(work, name + "-team.xml")
        alone = optimize_line(run([CLI, "--dir", folder, "--json", "--seed", str(seed), "--width", str(width), "--threads", "2",
                                   "optimize", "export", "robinx", a]))
        together = optimize_line(team(TEAM, ["--dir", folder, "--json", "--seed", str(seed), "--width", str(width), "--threads", "1",
                                             "optimize", "export", "robinx", b]))
        if together.get("Processes") != TEAM:
            sys.exit(f"FAIL: {name}: the team's line says {together.get('Processes')} processes")
        if games(a) != games(b):
            sys.exit(f"FAIL: {name} width {width}: the team's table differs from the one process's")
        km = checked_km(instance, b)
        if km != alone["TotalDistance"] or km != together["TotalDistance"]:
            sys.exit(f"FAIL: {name}: checker {km} km, alone {alone['TotalDistance']}, team {together['TotalDistance']}")
        # The table kept at the end is the one reported.
        kept = together.get("kept")
        if not kept or checked_km(instance, kept_as_robinx(kept, instance, os.path.join(work, name + "-kept.xml"))) != km:
            sys.exit(f"FAIL: {name}: the kept table is not the one reported ({kept})")
        print(f"{name} width {width}: {km} km alone and in the team")


def case_repeat(work):
    folder = league(work, "nl10")
    tables = []
    for i in range(2):
        out = os.path.join(work, f"repeat-{i}.xml")
        team(TEAM, ["--dir", folder, "--seed", "11", "--width", "9000", "--threads", "2", "optimize", "export", "robinx", out])
        tables.append(games(out))
    if tables[0] != tables[1]:
        sys.exit("FAIL: two runs of the team gave two tables")
    print("nl10: the same table twice")


def rank_pid(parent, rank):
    """The process of the given rank among the launcher's children."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            environ = open(f"/proc/{pid}/environ", "rb").read().split(b"\0")
            stat = open(f"/proc/{pid}/stat").read()
        except OSError:
            continue
        ppid = int(stat.rsplit(")", 1)[1].split()[1])
        if ppid == parent and f"OMPI_COMM_WORLD_RANK={rank}".encode() in environ:
            return int(pid)
    return None


def kill_mid_run(work, folder, kept, victim):
    args = LAUNCH + ["-n", str(TEAM), CLI, "--dir", folder, "--seconds", "60", "--threads", "1", "--keep", kept,
                     "--keep-every", "0.2", "optimize"]
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env())
    try:
        # Wait until a table is kept and the beam has widened a while.
        deadline = time.monotonic() + 60
        while not os.path.exists(kept) and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(1.5)
        pid = rank_pid(p.pid, victim)
        if pid is None or p.poll() is not None:
            sys.exit("FAIL: the team was not running when it should be killed")
        os.kill(pid, signal.SIGKILL)
        out, err = p.communicate(timeout=60)
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
    return p.returncode, err


def case_kill(work):
    name = "nl10"
    folder = league(work, name)
    instance = os.path.join(TTP, name + ".xml")
    for victim in (1, 0):
        kept = os.path.join(work, f"kept-{victim}.txt")
        code, err = kill_mid_run(work, folder, kept, victim)
        if code == 0:
            sys.exit(f"FAIL: the run went on as if rank {victim} had not been killed")
        if f"rank {victim}" not in err:
            sys.exit(f"FAIL: the end of the run does not name rank {victim}:\n{err}")
        km = checked_km(instance, kept_as_robinx(kept, instance, os.path.join(work, f"kept-{victim}.xml")))
        leftovers = [f for f in os.listdir(work) if f.startswith(f"kept-{victim}.txt") and f != f"kept-{victim}.txt"]
        if leftovers:
            sys.exit(f"FAIL: temporary files left beside the kept table: {leftovers}")
        print(f"rank {victim} killed: the kept table holds {km} km and keeps every rule")


def case_resume(work):
    name = "nl10"
    folder = league(work, name)
    instance = os.path.join(TTP, name + ".xml")
    kept = os.path.join(work, "kept.txt")
    # A kept table from a wider search than width 1.
    first = optimize_line(team(TEAM, ["--dir", folder, "--json", "--width", "4000", "--threads", "1", "--keep", kept, "optimize"]))
    kept_km = checked_km(instance, kept_as_robinx(kept, instance, os.path.join(work, "kept.xml")))
    if kept_km != first["TotalDistance"]:
        sys.exit(f"FAIL: the kept table holds {kept_km} km, the run said {first['TotalDistance']}")
    narrow = optimize_line(run([CLI, "--dir", folder, "--json", "--width", "1", "optimize"]))["TotalDistance"]
    if narrow <= kept_km:
        sys.exit(f"FAIL: the fixture needs width 1 ({narrow} km) worse than the kept table ({kept_km} km)")
    for launch in ("team", "alone"):
        out = os.path.join(work, f"resumed-{launch}.xml")
        args = ["--dir", folder, "--json", "--width", "1", "--threads", "1", "--resume", kept, "optimize", "export", "robinx", out]
        line = optimize_line(team(TEAM, args) if launch == "team" else run([CLI] + args))
        km = checked_km(instance, out)
        if km != line["TotalDistance"] or km > kept_km:
            sys.exit(f"FAIL: resumed ({launch}) at {km} km, the kept table holds {kept_km} km")
        print(f"resumed ({launch}) from {kept_km} km: {km} km (width 1 alone: {narrow} km)")
    # A kept table that is no table of this league is refused by name.
    bad = os.path.join(work, "bad.txt")
    open(bad, "wb").write(b"NOBODY\r\nNOONE\r\n")
    p = team(TEAM, ["--dir", folder, "--width", "1", "--resume", bad, "optimize"], check=False)
    if p.returncode == 0 or "bad.txt" not in p.stderr:
        sys.exit(f"FAIL: a bad kept table was not refused by name:\n{p.stderr}")


def case_population(work):
    name = "nl8"
    folder = league(work, name)
    instance = os.path.join(TTP, name + ".xml")
    args = ["--dir", folder, "--json", "--seed", "5", "--threads", "1", "--moves", "400000", "--search", "anneal", "optimize",
            "export", "robinx"]
    tables = []
    for i in range(2):
        out = os.path.join(work, f"population-{i}.xml")
        line = optimize_line(team(TEAM, args + [out]))
        if line.get("Processes") != TEAM or line.get("Search") != "anneal":
            sys.exit(f"FAIL: the population's line: {line}")
        km = checked_km(instance, out)
        if km != line["TotalDistance"]:
            sys.exit(f"FAIL: the population says {line['TotalDistance']} km, the checker {km}")
        tables.append(games(out))
    if tables[0] != tables[1]:
        sys.exit("FAIL: two runs of the population gave two tables")
    # Rank 0 runs the run's own seed; on this small league three members
    # sharing their best must do at least as well as that seed alone.
    out = os.path.join(work, "population-alone.xml")
    run([CLI] + args + [out])
    alone = checked_km(instance, out)
    if km > alone:
        sys.exit(f"FAIL: the population ends at {km} km, its rank 0's seed alone at {alone} km")
    print(f"{name}: the population's table twice, {km} km (the seed alone: {alone} km)")


def main():
    work = tempfile.mkdtemp(prefix="zv-team-")
    try:
        {"alone": case_alone, "repeat": case_repeat, "kill": case_kill, "resume": case_resume, "population": case_population}[CASE](work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
