#!/usr/bin/env python3
"""scripts/check-layers on a small made-up tree: each kind of bad include is named with its file,
line and rule, and the same tree without them passes."""
import subprocess
import sys
import tempfile
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

CMAKE = {
    "CMakeLists.txt": "ks_library(ks_kit kit)\ntarget_link_libraries(ks_kit PUBLIC ks_core)  # not ks_prefs\n"
    "ks_library(ks_game state menu)\ntarget_link_libraries(ks_game PUBLIC ks_kit)\n",
    "src/engine/core/CMakeLists.txt": "ks_library(ks_core engine/core)\n",
    "src/engine/prefs/CMakeLists.txt": "ks_library(ks_prefs engine/prefs)\ntarget_link_libraries(ks_prefs PUBLIC ks_core)\n",
}
GOOD = {
    "src/engine/core/Engine.h": '#include "engine/core/Log.h"\n',
    "src/engine/core/Log.h": "",
    "src/engine/prefs/Prefs.h": '#include "engine/core/Log.h"\n#include <string>\n',
    "src/kit/Race.h": '#include "engine/core/Engine.h"\n#include "Local.h"\n',
    "src/kit/Local.h": "",
    "src/menu/Menu.h": '#include "kit/Race.h"\n#include "engine/core/Log.h"\n',
    "tests/engine/core/EngineTest.cpp": '#include "engine/prefs/Prefs.h"\n',  # a test may use a module as a fixture
}
BAD = {
    "src/engine/core/Engine.cpp": '#include "engine/core/Engine.h"\n\n#include "engine/prefs/Prefs.h"\n',
    "src/kit/Garage.h": '// the garage\n#include "menu/Menu.h"\n',
    "src/kit/Store.cpp": '#include "engine/prefs/Prefs.h"\n',
    "src/engine/core/Clock.h": '  #  include "kit/Race.h"\n',
    "tests/kit/RaceTest.cpp": '#include "menu/Menu.h"\n',
    "src/menu/Fixture.h": '#include "kit/KitFixture.h"\n',
    "tests/kit/KitFixture.h": "",
}
EXPECTED = [
    'src/engine/core/Clock.h:1: includes "kit/Race.h" (kit): engine code includes nothing above engine/',
    'src/engine/core/Engine.cpp:3: includes "engine/prefs/Prefs.h" of ks_prefs, which ks_core does not link',
    'src/kit/Garage.h:2: includes "menu/Menu.h" (game): kit/ uses engine/ only',
    'src/kit/Store.cpp:1: includes "engine/prefs/Prefs.h" of ks_prefs, which ks_kit does not link',
    'src/menu/Fixture.h:1: includes "kit/KitFixture.h": src/ never includes tests/',
    'tests/kit/RaceTest.cpp:1: includes "menu/Menu.h" (game): kit/ uses engine/ only',
]


def make_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        make_tree(root, {**CMAKE, **GOOD})
        clean = run(root)
        if clean.returncode != 0:
            failures.append(f"a clean tree failed:\n{clean.stderr}")
        make_tree(root, BAD)
        bad = run(root)
        if bad.returncode != 1:
            failures.append(f"a tree with bad includes exited {bad.returncode}")
        lines = [line for line in bad.stderr.splitlines() if not line.startswith("check-layers:")]
        for want in EXPECTED:
            if not any(line.startswith(want) for line in lines):
                failures.append(f"missing: {want}")
        if len(lines) != len(EXPECTED):
            failures.append("reported:\n" + "\n".join(lines))
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
