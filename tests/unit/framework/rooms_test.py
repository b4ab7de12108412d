#!/usr/bin/env python3
"""The rooms of framework/ depend one way, and the build holds them to it.

Reads the rooms as the build declares them (each room's dependencies and include roots) and
checks that the declared graph has no cycle, that every include in a room's sources names a room
below it, and that the preprocessor, given a room's include roots, finds the headers of the rooms
below it and of no other room.
"""
import argparse
import json
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

ARGS = None
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.MULTILINE)


def rooms():
    return json.loads(pathlib.Path(ARGS.rooms).read_text())


def below(declared, room):
    """The rooms that `room` may include, itself among them."""
    seen, todo = {room}, [room]
    while todo:
        for dep in declared[todo.pop()]["deps"]:
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def found_by_preprocessor(roots, header):
    """Whether `#include "header"` resolves with these include roots and no other."""
    with tempfile.TemporaryDirectory() as folder:
        source = pathlib.Path(folder) / "probe.cpp"
        source.write_text(f'#include "{header}"\n')
        # -MG takes every header it cannot find for one still to be made, so system headers that
        # these roots do not hold pass, and an unresolved room header stays a bare name.
        command = [ARGS.compiler, "-std=c++23", "-M", "-MG", str(source)]
        command += [f"-I{root}" for root in roots]
        listed = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    return any(root in listed for root in roots)


class Rooms(unittest.TestCase):
    def test_the_declared_rooms_have_no_cycle(self):
        declared = rooms()
        done, active = set(), []

        def visit(room):
            self.assertNotIn(room, active, "cycle: " + " -> ".join(active + [room]))
            if room in done:
                return
            active.append(room)
            for dep in declared[room]["deps"]:
                visit(dep)
            active.pop()
            done.add(room)

        for room in declared:
            visit(room)

    def test_every_include_of_a_room_names_a_room_below_it(self):
        declared = rooms()
        framework = pathlib.Path(ARGS.framework)
        wrong = []
        for room in declared:
            allowed = below(declared, room)
            for path in sorted((framework / room).rglob("*.[ch]pp")):
                for named in INCLUDE.findall(path.read_text()):
                    if named in declared and named not in allowed:
                        wrong.append(f"{path.relative_to(framework)} includes {named}/")
        self.assertEqual(wrong, [])

    def test_a_rooms_include_roots_reach_the_rooms_below_it_and_no_other(self):
        declared = rooms()
        framework = pathlib.Path(ARGS.framework)
        headers = {
            room: f"{room}/{next(iter(sorted((framework / room).glob('*.hpp')))).name}"
            for room in declared
        }
        for room, record in declared.items():
            allowed = below(declared, room)
            for other, header in headers.items():
                with self.subTest(room=room, includes=header):
                    self.assertEqual(found_by_preprocessor(record["roots"], header),
                                     other in allowed)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--rooms", required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--framework", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
