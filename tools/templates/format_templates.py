#!/usr/bin/env python3
"""Writes the JSON templates (assets/Prefabs/*.json) in the project's compact form.

Nodes and lists of nodes or components are laid out one entry per line; everything else that
fits on one line (arrays of numbers, small objects like rects and components) is written on one
line. The values are unchanged: the game loads the same JSON.

  format_templates.py [--check] [files...]   (default: every template under assets/Prefabs)

With --check nothing is written; the exit status is 1 when a file is not in the compact form.
"""
import json
import pathlib
import sys

WIDTH = 100
INDENT = "  "
# Keys whose lists are always written one entry per line.
LIST_KEYS = {"children", "components"}


def is_node(value):
    return isinstance(value, dict) and ("children" in value or "components" in value or "class" in value)


def one_line(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write(value, depth, lead, key=None):
    """`lead` is what precedes the value on its first line (the indentation and the key)."""
    flat = one_line(value)
    expand = is_node(value) or (key in LIST_KEYS and isinstance(value, list) and value)
    if not expand and len(lead) + len(flat) + 1 <= WIDTH:
        return flat
    pad = INDENT * (depth + 1)
    if isinstance(value, dict) and value:
        parts = []
        for k, v in value.items():
            head = pad + json.dumps(k, ensure_ascii=False) + ": "
            parts.append(head + write(v, depth + 1, head, k))
        return "{\n" + ",\n".join(parts) + "\n" + INDENT * depth + "}"
    if isinstance(value, list) and value:
        return "[\n" + ",\n".join(pad + write(v, depth + 1, pad) for v in value) + "\n" + INDENT * depth + "]"
    return flat


def formatted(text):
    return write(json.loads(text), 0, "") + "\n"


def main(argv):
    check = "--check" in argv
    files = [pathlib.Path(a) for a in argv if a != "--check"]
    if not files:
        root = pathlib.Path(__file__).resolve().parents[2]
        files = sorted((root / "assets" / "Prefabs").glob("*.json"))
    bad = 0
    for f in files:
        text = f.read_text(encoding="utf-8")
        out = formatted(text)
        if json.loads(out) != json.loads(text):
            print(f"{f}: formatting would change the values", file=sys.stderr)
            return 2
        if out != text:
            bad += 1
            if check:
                print(f"{f}: not in the compact form (run tools/templates/format_templates.py)")
            else:
                f.write_text(out, encoding="utf-8")
    return 1 if check and bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
