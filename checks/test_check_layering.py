#!/usr/bin/env python3
"""The layering check on small trees: a tree that keeps to its table passes,
and each kind of crossing planted in it is found and named."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layering.py")

# The wider engine row comes first: the narrower one must still win.
TABLE = """
platform -> platform contract
contract -> contract platform/com
engine -> engine platform contract
engine/interfaces -> engine/interfaces platform/com
effects/* -> self platform contract
application -> application engine/interfaces platform
"""

# A tree laid out like the real one, with a view folder of the build as the
# include root of each library (a link to the folder, as vistrel_headers
# makes it).
FILES = {
    "platform/com/unknown.h": "#pragma once\n",
    "platform/dshow/graph.h": '#pragma once\n#include "com/unknown.h"\n',
    "contract/ids.h": '#pragma once\n#include "com/unknown.h"\n',
    "engine/interfaces/editor.h": '#pragma once\n#include "com/unknown.h"\n',
    "engine/timeline/model.h": '#pragma once\n#include "contract/ids.h"\n#include "dshow/graph.h"\n',
    "engine/timeline/model.cpp": '#include "timeline/model.h"\n#include "local.h"\n',
    "engine/timeline/local.h": "#pragma once\n",
    "effects/text/effect.h": '#pragma once\n#include "contract/ids.h"\n',
    "effects/overlay/overlay.h": '#pragma once\n#include "com/unknown.h"\n',
    "effects/overlay/overlay.cpp": '#include "overlay/overlay.h"\n',
    "application/ui/window.cpp": '#include "interfaces/editor.h"\n#include "dshow/graph.h"\n#include <vector>\n',
}
VIEWS = {
    "com": "platform/com",
    "dshow": "platform/dshow",
    "contract": "contract",
    "interfaces": "engine/interfaces",
    "timeline": "engine/timeline",
    "text": "effects/text",
    "overlay": "effects/overlay",
}
# The window's target links the timeline's library by mistake: the compiler
# finds its headers, and only the check stops their use.
COMPILED = {
    "engine/timeline/model.cpp": ["com", "dshow", "contract", "timeline"],
    "effects/overlay/overlay.cpp": ["com", "overlay"],
    "application/ui/window.cpp": ["com", "dshow", "interfaces", "timeline"],
}


class LayeringCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.source = os.path.join(self.folder.name, "tree")
        self.build = os.path.join(self.source, "build")
        for path, text in FILES.items():
            self.write(path, text)
        os.makedirs(self.build)
        open(os.path.join(self.build, "CMakeCache.txt"), "w").close()
        for prefix, folder in VIEWS.items():
            os.makedirs(os.path.join(self.build, "include", prefix))
            os.symlink(os.path.join(self.source, folder), os.path.join(self.build, "include", prefix, prefix))
        commands = []
        for path, prefixes in COMPILED.items():
            flags = " ".join("-I" + os.path.join(self.build, "include", p) for p in prefixes)
            commands.append({"directory": self.build, "file": os.path.join(self.source, path),
                             "command": f"c++ {flags} -c {os.path.join(self.source, path)}"})
        self.commands = os.path.join(self.build, "compile_commands.json")
        with open(self.commands, "w") as f:
            json.dump(commands, f)
        self.table = os.path.join(self.folder.name, "layers.txt")
        with open(self.table, "w") as f:
            f.write(TABLE)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, path, text):
        full = os.path.join(self.source, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)

    def append(self, path, text):
        with open(os.path.join(self.source, path), "a") as f:
            f.write(text)

    def run_check(self):
        result = subprocess.run(
            [sys.executable, CHECK, "--source", self.source, "--compile-commands", self.commands, "--table", self.table],
            capture_output=True, text=True)
        return result.returncode, result.stdout

    def test_a_tree_that_keeps_to_the_table_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_each_planted_crossing_fails_the_check_and_is_named(self):
        cases = [
            # (file, planted include, what the report names)
            ("application/ui/window.cpp", '#include "timeline/model.h"\n',
             'application/ui/window.cpp:4: includes "timeline/model.h" (engine/timeline/model.h)'),
            ("application/ui/window.cpp", '#include "../../contract/ids.h"\n',
             'application/ui/window.cpp:4: includes "../../contract/ids.h" (contract/ids.h)'),
            ("effects/text/effect.h", '#include "overlay/overlay.h"\n',
             'effects/text/effect.h:3: includes "overlay/overlay.h" (effects/overlay/overlay.h)'),
            ("platform/dshow/graph.h", '#include "timeline/local.h"\n',
             'platform/dshow/graph.h:3: includes "timeline/local.h" (engine/timeline/local.h)'),
            ("contract/ids.h", '#include "dshow/graph.h"\n',
             'contract/ids.h:3: includes "dshow/graph.h" (platform/dshow/graph.h)'),
            ("engine/interfaces/editor.h", '#include "../timeline/model.h"\n',
             'engine/interfaces/editor.h:3: includes "../timeline/model.h" (engine/timeline/model.h)'),
        ]
        for path, planted, named in cases:
            with self.subTest(path=path, include=planted.strip()):
                with open(os.path.join(self.source, path)) as f:
                    before = f.read()
                self.append(path, planted)
                code, out = self.run_check()
                self.write(path, before)
                self.assertEqual(code, 1, out)
                self.assertIn(named, out)
                self.assertEqual(len(out.strip().splitlines()), 1, out)

    def test_an_angle_bracket_include_of_a_project_header_is_checked_too(self):
        self.append("application/ui/window.cpp", "#include <timeline/model.h>\n")
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("application/ui/window.cpp:4: includes <timeline/model.h> (engine/timeline/model.h)", out)
        # Not looked up beside the file, as the compiler does not: the
        # engine's header is found through the roots, not the window's own.
        self.write("application/ui/timeline/model.h", "#pragma once\n")
        code, out = self.run_check()
        self.assertEqual(code, 1, out)

    def test_a_folder_of_the_sources_as_an_include_root_fails(self):
        with open(self.commands) as f:
            commands = json.load(f)
        commands[0]["command"] += " -I" + os.path.join(self.source, "engine", "timeline")
        with open(self.commands, "w") as f:
            json.dump(commands, f)
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("engine/timeline: a folder of the sources is an include root (of engine/timeline/model.cpp)", out)

    def test_a_header_beside_the_file_comes_before_the_roots(self):
        # As for the compiler: the window's own timeline/model.h, not the
        # engine's, and that is allowed.
        self.write("application/ui/timeline/model.h", "#pragma once\n")
        self.append("application/ui/window.cpp", '#include "timeline/model.h"\n')
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_a_file_in_no_layer_fails(self):
        self.write("tools/helper.cpp", "int main() {}\n")
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("tools/helper.cpp: in no layer", out)


class RealTableTest(unittest.TestCase):
    """Each row of the project's own table stops an include from a folder it
    does not list: a file planted in the row's folder includes a header
    planted in each other row's folder."""

    def setUp(self):
        sys.path.insert(0, HERE)
        import check_layering
        self.check = check_layering
        self.layers = check_layering.read_table(os.path.join(HERE, "layers.txt"))

    def folders(self):
        return sorted({f for layer in self.layers for f in layer.folders if not f.endswith("*")})

    def crossings(self, row_folder):
        """Folders whose header a file of row_folder may not include."""
        layer, own = self.check.layer_of(row_folder + "/probe.cpp", self.layers)
        return [g for g in self.folders()
                if not self.check.under(g, row_folder) and not self.check.allowed(g + "/probe.h", layer, own)]

    def plant(self, folder, target):
        tree = tempfile.TemporaryDirectory()
        source = os.path.join(tree.name, "tree")
        for path, text in ((target + "/probe.h", "#pragma once\n"),
                           (folder + "/planted.cpp", '#include "%s"\n' % os.path.relpath(
                               target + "/probe.h", folder))):
            os.makedirs(os.path.dirname(os.path.join(source, path)), exist_ok=True)
            with open(os.path.join(source, path), "w") as f:
                f.write(text)
        commands = os.path.join(tree.name, "compile_commands.json")
        with open(commands, "w") as f:
            json.dump([], f)
        problems = self.check.check(source, commands, os.path.join(HERE, "layers.txt"))
        tree.cleanup()
        return problems

    def test_every_row_stops_a_planted_crossing(self):
        # Every row of the table but one that allows everything.
        rows = [f for f in self.folders()
                if "*" not in self.check.layer_of(f + "/probe.cpp", self.layers)[0].allowed]
        self.assertIn("application/ui/upload", rows)
        for folder in rows:
            crossings = self.crossings(folder)
            self.assertTrue(crossings, folder + " may include every folder")
            for target in crossings:
                with self.subTest(row=folder, include=target):
                    problems = self.plant(folder, target)
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(folder + "/planted.cpp:1: includes", problems[0])

    def test_only_the_engine_client_sees_the_engine_interfaces(self):
        for folder in self.folders():
            if not folder.startswith("application/"):
                continue
            with self.subTest(row=folder):
                problems = self.plant(folder, "engine/interfaces")
                if folder.startswith("application/engine_client"):
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)


if __name__ == "__main__":
    unittest.main()
