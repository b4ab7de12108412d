"""The program and its desktop module: what each holds, and a start without the module.

The program holds the framework's core and exports it; the module, beside it, takes the core
from the program and holds everything that needs the web engine. A definition in both would be
state that exists twice."""

import re
import shutil
import subprocess
from pathlib import Path

import harness

ENGINE = ("libwebkit2gtk-4.1.so", "libjavascriptcoregtk-4.1.so")
# nm's letters for definitions that the dynamic loader may merge: weak ones and unique globals.
MERGED = set("WwVvu")
# What the linker defines in every program and library for itself.
LINKER_MARKERS = {"__bss_start", "_edata", "_end"}


def defined(path: Path) -> dict[str, str]:
    """The dynamic symbols that `path` defines, with nm's letter for each."""
    lines = subprocess.run(["nm", "-D", "--defined-only", str(path)], capture_output=True,
                           text=True, check=True).stdout.splitlines()
    symbols = {}
    for line in lines:
        parts = line.split()
        if len(parts) == 3:
            symbols[parts[2]] = parts[1]
    return symbols


def needed(path: Path) -> list[str]:
    dynamic = subprocess.run(["readelf", "-d", str(path)], capture_output=True, text=True,
                             check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)


class ProgramAndModule(harness.EndToEndTest):
    def halves(self, option):
        program = Path(self.program(option))
        modules = list(program.parent.glob(program.name + "-desktop.so"))
        self.assertEqual(len(modules), 1, f"no module beside {program}")
        return program, modules[0]

    def test_the_program_needs_no_web_engine_and_the_module_does(self):
        for option in ("--program", "--faults-program"):
            with self.subTest(option=option):
                program, module = self.halves(option)
                self.assertEqual([name for name in needed(program) if name.startswith(ENGINE)],
                                 [])
                self.assertTrue(any(name.startswith(ENGINE[0]) for name in needed(module)))

    def test_no_definition_is_in_both_halves(self):
        for option in ("--program", "--faults-program"):
            with self.subTest(option=option):
                program, module = self.halves(option)
                in_program = defined(program)
                in_module = defined(module)
                shared = (in_program.keys() & in_module.keys()) - LINKER_MARKERS
                both = sorted(name for name in shared
                              if not {in_program[name], in_module[name]} <= MERGED)
                self.assertEqual(both, [])
                # The module uses the framework's core, which only the program defines.
                self.assertTrue(any("velum5fatal" in name for name in in_program))
                self.assertFalse(any("velum5fatal" in name for name in in_module))

    def test_a_start_without_its_module_is_a_fatal_error_that_names_it(self):
        program = Path(self.program())
        alone = Path(self.desktop.folder) / "alone"
        alone.mkdir()
        shutil.copy2(program, alone / program.name)
        app = self.desktop.start(str(alone / program.name))
        self.assertEqual(app.wait(timeout=60), 101, app.stderr[-2000:])
        self.assertIn(f"cannot load the module: {alone / program.name}-desktop.so: ", app.stderr)
        self.assertEqual(self.x11.windows("mirvex"), [])
        self.assertNoStrays()


if __name__ == "__main__":
    harness.main()
