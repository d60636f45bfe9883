#!/usr/bin/env python3
"""The include check fails on an upward include, a loop between folders and a header not named
from the project folder, and passes a tree that keeps the rules."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-layers.py')


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


BASE = {
    'platform/objectdb/database.h': '#pragma once\n',
    'base/src/widget/theme.h': '#pragma once\n#include "platform/objectdb/database.h"\n',
    'quorvel/realm/item_dao.h': '#pragma once\n#include "base/src/widget/theme.h"\n',
    'quorvel/order/orders.h': '#pragma once\n#include "quorvel/realm/item_dao.h"\n',
}


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        code, out = run(BASE)
        self.assertEqual(code, 0, out)

    def test_rule_breaks_fail_and_name_the_place(self):
        cases = {
            'upward include': ({'quorvel/realm/item_dao.cpp': '#include "quorvel/order/orders.h"\n'},
                               'quorvel/realm/item_dao.cpp:1: includes "quorvel/order/orders.h" from a higher level'),
            'kit reaching the application': ({'base/src/widget/theme.cpp': '#include "quorvel/realm/item_dao.h"\n'},
                                             'base/src/widget/theme.cpp:1'),
            'loop between folders of one level': ({
                'quorvel/module/sale/a.h': '#include "quorvel/module/orders/b.h"\n',
                'quorvel/module/orders/b.h': '#include "quorvel/module/sale/a.h"\n',
            }, 'folders include each other in a loop: quorvel/module/orders, quorvel/module/sale'),
            'header not named from the project folder': ({'quorvel/order/x.cpp': '#include "orders.h"\n'},
                                                         'is not a path from the project folder'),
        }
        for name, (extra, expected) in cases.items():
            with self.subTest(name):
                code, out = run({**BASE, **extra})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == '__main__':
    unittest.main()
