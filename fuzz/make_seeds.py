#!/usr/bin/env python3
# Writes the hand-made seed inputs of the harnesses into fuzz/corpus/<harness>/;
# the shipped data files are added as seeds by scripts/fuzz.sh at run time.
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CLUBS = 26


def crlf(lines):
    return b"".join(l + b"\r\n" for l in lines)


def names(n):
    return [b"Clube %d" % i for i in range(1, n + 1)]


def teams_file(n, values=None):
    pairs = n * (n - 1) // 2
    values = values if values is not None else [b"%d" % (100 + i) for i in range(pairs)]
    return crlf(names(n) + [b""] + values)


SEEDS = {
    "teams": {
        "empty": b"",
        "first_line_empty": b"\r\n123\r\n",
        "four_clubs": crlf([b"Alfa", b"Beta", b"Gama", b"Delta", b"", b"120", b"300",
                            b"450 km", b"210", b"380", b"95"]),
        "four_names_then_end": crlf([b"Alfa", b"Beta", b"Gama", b"Delta"]),
        "full_26": teams_file(CLUBS),
        "names_27": teams_file(CLUBS + 1),
        "lf_only": teams_file(4).replace(b"\r\n", b"\n"),
        "cr_only": teams_file(4).replace(b"\r\n", b"\r"),
        "byte_26_inside": teams_file(4)[:30] + b"\x1a" + teams_file(4)[30:],
        "huge_numbers": teams_file(3, [b"2147483647", b"-2147483648", b"99999999999"]),
        "bad_numbers": teams_file(3, [b"350km", b"12.5", b"+-5"]),
        "blanks_and_tabs": crlf([b" A ", b"\tB", b"C", b"", b"", b" \t 5", b"", b"6 7", b"8"]),
        "long_run": teams_file(2, [b"1" * 40]),
    },
    "official": {
        "empty": b"",
        "four_clubs": crlf([b"Vasco", b"Figueirense", b"Santos", b"Goi\xe1s", b"",
                            b"Goi\xe1s", b"Vasco"]),
        "odd_block": crlf([b"Vasco"] * 25 + [b""] + [b"Santos"] * 24),
        "block_28": crlf([b"Vasco", b"Santos"] * 14),
        "rounds_31": crlf([b"Vasco", b"Santos", b""] * 31),
        "first_line_empty": crlf([b"", b"Vasco", b"Santos"]),
        "unmatched": crlf([b"vasco", b"Santos ", b"Nenhum", b"Vasco"]),
        "lf_only": b"Vasco\nSantos\n\nSantos\nVasco\n",
        "cr_only": b"Vasco\rSantos\r\rSantos\rVasco\r",
        "byte_26": crlf([b"Vasco", b"Santos"]) + b"\x1a" + crlf([b"Vasco"]),
        "same_club_both_sides": crlf([b"Vasco", b"Vasco", b"Santos", b"Vasco"]),
    },
    "stadiums": {
        "empty": b"",
        "one": crlf([b"Arena Nova"]),
        "lines_27": crlf([b"Estadio %d" % i for i in range(1, CLUBS + 2)]),
        "lf_only": b"A\nB\nC\n",
        "cr_only": b"A\rB\rC\r",
        "empty_lines": crlf([b"", b"B", b"", b"D"]),
        "byte_26": crlf([b"A"]) + b"\x1a" + crlf([b"B"]),
        "digits_first": b"09:05:07\r\nX\r\n",
    },
    "args": {
        "none": b"",
        "help": b"--help",
        "swap": b"swap\x001\x002\x003\x004",
        "flip": b"flip\x005\x007",
        "moves": b"--json\x00swap\x001\x002\x003\x004\x00flip\x005\x007\x00table",
        "dir": b"--dir\x00/tmp\x00official\x00run",
        "dir_eq": b"--dir=x\x00initial",
        "bad_number": b"swap\x001\x00x\x002\x003",
        "out_of_table": b"flip\x0030\x001\x00swap\x001\x0014\x002\x001",
        "limits": b"flip\x00-2147483648\x00 2147483647\x00flip\x00+1\x0013",
        "short": b"swap\x001\x002\x003",
        "dir_missing": b"--dir",
    },
    # Club names, then stadiums, one a line (LF); Windows-1252 bytes.
    "exports": {
        "plain": b"\n".join(names(CLUBS) + [b"Est\xe1dio %d" % i for i in range(1, CLUBS + 1)]),
        "quotes_and_markup": b"\n".join([b'A "B", C', b"<x>&amp;", b" lead", b"trail ", b"semi;colon\\",
                                         b"tab\there", b"cr\rin", b"\x01\x7f\x1a", b"\xe7\xe3o\x80\x9f"]),
        "long_names": b"\n".join([b"L" * 250, b"\xe9" * 120, b"x" * 300]),
        "empty_names": b"\n" * 60,
    },
}


def robinx(n, turns, slots, constraints=b"", games=b"", name=b"L"):
    """A RobinX instance of n teams on a line, one apart, with optional games."""
    d = b"".join(b'<distance dist="%d" team1="%d" team2="%d"/>' % (abs(a - b), a, b)
                 for a in range(n) for b in range(n))
    t = b"".join(b'<team id="%d" league="0" name="T%d" teamGroups="0"/>' % (i, i) for i in range(n))
    s = b"".join(b'<slot id="%d" name="S%d"/>' % (i, i) for i in range(slots))
    return (b'<?xml version="1.0" encoding="UTF-8"?><Instance><MetaData><InstanceName>' + name +
            b"</InstanceName></MetaData><Structure><Format leagueIds=\"0\"><numberRoundRobin>%d"
            b"</numberRoundRobin></Format></Structure><Data><Distances>" % turns + d +
            b"</Distances></Data><Resources><TeamGroups><teamGroup id=\"0\" name=\"all\"/></TeamGroups><Teams>" + t +
            b"</Teams><Slots>" + s + b"</Slots></Resources><Constraints>" + constraints +
            b"</Constraints><Games>" + games + b"</Games></Instance>")


def circle(n, turns):
    """The games of a round robin by the circle method, second turn after the first."""
    out = []
    for r in range(n - 1):
        for k in range(n // 2):
            a, b = (r + k) % (n - 1), (r - k) % (n - 1)
            if k == 0:
                b = n - 1
            out.append((a, b, r))
    if turns == 2:
        out += [(b, a, r + n - 1) for a, b, r in out]
    return b"".join(b'<ScheduledMatch home="%d" away="%d" slot="%d"/>' % g for g in out)


CA3 = (b'<CapacityConstraints><CA3 intp="4" max="3" min="0" mode1="A" mode2="GAMES" penalty="1" '
       b'teamGroups1="0" teamGroups2="0" type="HARD"/><CA3 intp="4" max="3" min="0" mode1="H" mode2="GAMES" '
       b'penalty="1" teams1="0;1;2;3" teams2="0;1;2;3" type="HARD"/></CapacityConstraints>'
       b'<SeparationConstraints><SE1 min="1" mode1="SLOTS" penalty="1" teamGroups="0" type="HARD"/>'
       b"</SeparationConstraints>")
SEEDS["robinx"] = {
    "four_two_turns": robinx(4, 2, 6, CA3, circle(4, 2)),
    "four_spare_rounds": robinx(4, 2, 10, b"", circle(4, 2)),
    "six_one_turn": robinx(6, 1, 5, b"", circle(6, 1)),
    "five_no_games": robinx(5, 2, 10, CA3),
    "unsupported": robinx(4, 2, 6, b'<GameConstraints><GA1 max="0" meetings="0,1;" min="0" slots="0" type="HARD"/>'
                                    b"</GameConstraints>"),
}

for harness, seeds in SEEDS.items():
    d = os.path.join(HERE, "corpus", harness)
    os.makedirs(d, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
