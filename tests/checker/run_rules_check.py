#!/usr/bin/env python3
"""Runs the command line on a copy of data/ with its rules file and checks the
report with check_rules.py.

Usage: run_rules_check.py CLI DATA_DIR run|optimize
  run       the run does not know the rules: the checker and the program's own
            rules step must name the same broken rules of the run's table.
  optimize  the optimizer keeps every rule: NR is 0 and the checker agrees."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    cli, data, mode = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="zv_rules_")
    try:
        for f in ("times.txt", "Estadios.txt", "Campeonato_2002.txt", "restricoes.txt"):
            shutil.copy(os.path.join(data, f), work)
        steps = ["run", "rules"] if mode == "run" else ["--threads", "2", "--moves", "400000", "optimize", "rules"]
        out = subprocess.run([cli, "--dir", work, "--json"] + steps, check=True, capture_output=True)
        lines = [json.loads(l) for l in out.stdout.decode("utf-8").splitlines()]
        result, rules = lines[-2], lines[-1]
        said = sorted(r["line"] for r in rules["rules"] if r["broken"])
        check = subprocess.run([sys.executable, os.path.join(HERE, "check_rules.py"),
                                os.path.join(work, "times.txt"), os.path.join(work, "restricoes.txt"),
                                os.path.join(work, result["report"])], capture_output=True, text=True)
        found = sorted(int(l.split()[2]) for l in check.stderr.splitlines() if l.startswith("broken: line "))
        print(check.stdout.strip())
        if found != said or result["NR"] != len(said):
            print("the program says lines %s are broken (NR %d), the checker finds %s"
                  % (said, result["NR"], found), file=sys.stderr)
            return 1
        if mode == "optimize" and (result["NR"] != 0 or check.returncode != 0):
            print("the optimizer broke rules on lines %s" % found, file=sys.stderr)
            return 1
        if mode == "run" and not found:
            print("the run kept every rule; the check compares nothing", file=sys.stderr)
            return 1
        return 0
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
