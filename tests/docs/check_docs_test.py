#!/usr/bin/env python3
"""Negative controls for tools/check-docs.py. A small repository whose README shows one of each
thing the checker checks, and a CMake tree configured from it, pass; then one fault at a time is
planted in a copy (a moved picture, a renamed heading, a missing script, target, test, label,
benchmark or switch, ...), and each copy must fail with that fault's message and no other."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(ROOT, "tools", "check-docs.py")

README = """# Fixture

![editor](docs/pic.png)

Read [the notes](docs/notes.md#how-to-run-it), or go back to [the top](#fixture).

```sh
bash scripts/run.sh
scripts/run.sh --fast
cmake --build build --target fixture_tool
cd build && ctest -R fixture_ -L fixture
build/bench/fixture_bench --benchmark_filter=BM_Fixture
build/host/brasswick-host render --drive 50 --out x.wav
build-asan/fuzz/fixture_fuzz -runs=10
BRASSWICK_FIXTURE_SWITCH=1 bash scripts/run.sh
```

CTest `fixture_check` guards `scripts/run.sh`. The other script is scripts/plain.sh.

<img src="docs/small.png" alt="a small picture">
"""

NOTES = """# Notes

## How to run it

See [the README](../README.md).
"""

CMAKE = """cmake_minimum_required(VERSION 3.16)
project(Fixture NONE)
enable_testing()
add_custom_target(fixture_tool)
add_test(NAME fixture_check COMMAND true)
set_tests_properties(fixture_check PROPERTIES LABELS fixture)
# A program of another tree: named here, never built here.
if(FALSE)
    add_executable(fixture_fuzz fuzz.c)
endif()
"""

# Google Benchmark's --benchmark_list_tests with a --benchmark_filter regular expression.
BENCH = """#!/usr/bin/env python3
import re, sys
names = ["BM_Fixture/1", "BM_Fixture/2"]
pattern = next((a.split("=", 1)[1] for a in sys.argv if a.startswith("--benchmark_filter=")), ".")
print("\\n".join(n for n in names if re.search(pattern, n)))
"""

HOST = """#!/bin/sh
echo "usage: brasswick-host COMMAND [options]"
echo "  render --out FILE [--drive PCT]"
echo "                         render a file"
exit 1
"""

# name, file, text replaced, replacement, expected message
EDITS = [
    ("missing script", "README.md", "bash scripts/run.sh\nscripts", "bash scripts/ran.sh\nscripts",
     "scripts/ran.sh does not exist in the repository"),
    ("script not executable", "README.md", "scripts/run.sh --fast", "scripts/plain.sh --fast",
     "scripts/plain.sh is run directly but is not executable"),
    ("unknown program", "README.md", "bash scripts/run.sh\nscripts", "bsh scripts/run.sh\nscripts",
     "unknown command bsh"),
    ("unknown target", "README.md", "--target fixture_tool", "--target fixture_tol",
     "cmake target fixture_tol: not in the build tree's targets"),
    ("unknown CTest name", "README.md", "CTest `fixture_check`", "CTest `fixture_chek`",
     "CTest fixture_chek: no such test in the build tree"),
    ("ctest -R matching nothing", "README.md", "ctest -R fixture_", "ctest -R fxture_",
     "ctest -R fxture_ matches no test in the build tree"),
    ("unknown label", "README.md", "-L fixture", "-L fixtures",
     "ctest -L fixtures: no such label in the build tree"),
    ("benchmark filter selecting nothing", "README.md", "--benchmark_filter=BM_Fixture",
     "--benchmark_filter=BM_Gone", "fixture_bench --benchmark_filter=BM_Gone selects no benchmark"),
    ("program missing from the build tree", "README.md", "build/bench/fixture_bench",
     "build/bench/fixture_bnch", "build/bench/fixture_bnch: no such program in the build tree"),
    ("host option not in its usage", "README.md", "render --drive 50", "render --dirve 50",
     "brasswick-host --dirve: not an option of its usage"),
    ("host command not in its usage", "README.md", "host render", "host rendr",
     "brasswick-host rendr: not a command of its usage"),
    ("another tree's program no CMake file names", "README.md", "build-asan/fuzz/fixture_fuzz",
     "build-asan/fuzz/fixture_fuz", "no CMake file of the repository names fixture_fuz"),
    ("switch nothing reads", "README.md", "BRASSWICK_FIXTURE_SWITCH", "BRASSWICK_FIXTURE_SWICH",
     "BRASSWICK_FIXTURE_SWICH: no script, CMake or source file reads it"),
    ("path in the prose missing", "README.md", "guards `scripts/run.sh`", "guards `scripts/walk.sh`",
     "scripts/walk.sh does not exist in the repository"),
    ("bare path in the prose missing", "README.md", "is scripts/plain.sh.", "is scripts/plane.sh.",
     "scripts/plane.sh does not exist in the repository"),
    ("HTML picture missing", "README.md", 'src="docs/small.png"', 'src="docs/smal.png"',
     "broken picture docs/smal.png (docs/smal.png does not exist)"),
    ("anchor into the same file", "README.md", "(#fixture)", "(#fixtur)",
     "dead anchor #fixtur: no heading 'fixtur' in README.md"),
    ("heading renamed", "docs/notes.md", "## How to run it", "## Running it",
     "dead anchor docs/notes.md#how-to-run-it: no heading 'how-to-run-it' in docs/notes.md"),
]

# name, file moved, moved to, expected message
MOVES = [
    ("picture moved", "docs/pic.png", "docs/old/pic.png",
     "broken picture docs/pic.png (docs/pic.png does not exist)"),
    ("linked file moved", "docs/notes.md", "docs/guide.md",
     "broken link docs/notes.md#how-to-run-it (docs/notes.md does not exist)"),
]


def write(path, text, executable=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if executable:
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


class CheckDocsControls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="check-docs-")
        cls.clean = os.path.join(cls.work, "clean")
        write(os.path.join(cls.clean, "README.md"), README)
        write(os.path.join(cls.clean, "docs", "notes.md"), NOTES)
        write(os.path.join(cls.clean, "docs", "pic.png"), "not really a picture")
        write(os.path.join(cls.clean, "docs", "small.png"), "not really a picture either")
        write(os.path.join(cls.clean, "scripts", "run.sh"),
              '#!/bin/sh\necho "${BRASSWICK_FIXTURE_SWITCH:-0}"\n', executable=True)
        write(os.path.join(cls.clean, "scripts", "plain.sh"), "#!/bin/sh\n")
        write(os.path.join(cls.clean, "CMakeLists.txt"), CMAKE)
        cls.build = os.path.join(cls.work, "build")
        subprocess.run(["cmake", "-S", cls.clean, "-B", cls.build, "-G", "Ninja"], check=True,
                       capture_output=True)
        write(os.path.join(cls.build, "bench", "fixture_bench"), BENCH, executable=True)
        write(os.path.join(cls.build, "host", "brasswick-host"), HOST, executable=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def check(self, root):
        result = subprocess.run([sys.executable, CHECKER, "--root", root, "--build", self.build],
                                capture_output=True, text=True, timeout=300)
        problems = result.stdout.splitlines()
        return result.returncode, problems, result.stdout + result.stderr

    def assert_fails_with(self, root, message):
        code, problems, output = self.check(root)
        self.assertEqual(code, 1, output)
        self.assertEqual(len(problems), 1, output)
        self.assertIn(message, problems[0], output)

    def copy(self, name):
        root = os.path.join(self.work, name.replace(" ", "-"))
        shutil.copytree(self.clean, root)
        return root

    def test_clean_fixture_passes(self):
        code, problems, output = self.check(self.clean)
        self.assertEqual(code, 0, output)
        self.assertEqual(problems, [], output)

    def test_each_planted_fault_fails_with_its_message(self):
        for name, relative, old, new, message in EDITS:
            with self.subTest(name):
                root = self.copy(name)
                path = os.path.join(root, relative)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertEqual(text.count(old), 1, f"the fixture must hold '{old}' once")
                write(path, text.replace(old, new))
                self.assert_fails_with(root, message)

    def test_a_moved_file_fails(self):
        for name, source, destination, message in MOVES:
            with self.subTest(name):
                root = self.copy(name)
                os.makedirs(os.path.dirname(os.path.join(root, destination)), exist_ok=True)
                os.rename(os.path.join(root, source), os.path.join(root, destination))
                self.assert_fails_with(root, message)


if __name__ == "__main__":
    unittest.main(verbosity=2)
