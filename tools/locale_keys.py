#!/usr/bin/env python3
"""Gathers every English text of the interface that reaches the translation table.

Sources, all in src/:
- the first argument of `T(...)` and `F(...)` (also as `Locale020::T`);
- the caption or heading key of the widget kit's translating routines (`Action018`, `GoldAction018`, `Btn`,
  `Heading018`, `PictureButton018`);
- texts that the rules, the clients and the server hand to the player: `Message(...)`, `Notice(...)`,
  `ApiError(status, ...)`, `Refusal(status, ...)` and assignments to `Status`, `...Status` and `Toast`.

A text joined from literals and values becomes a key with numbered slots: "Keeper level " + n + "!" gives
"Keeper level {0}!", and so does fmt::format("Keeper level {}!", n). Prints the keys as a JSON list, sorted."""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# routine name -> index of the argument that holds the key
CALLS = {"T": 0, "F": 0, "Action018": 1, "GoldAction018": 1, "Btn": 0, "Heading018": 1, "PictureButton018": 2,
         "Message": 0, "Notice": 0, "ApiError": 1, "Refusal": 1}
CALL = re.compile(r"(?<![\w.])(?:[\w:]+::|[\w]+\.|[\w]+->)?(" + "|".join(CALLS) + r")\s*\(")
ASSIGN = re.compile(r"\b(\w*Status|Toast)\s*=(?!=)\s*")
STRING = re.compile(r'u8"|"')


def strip_comments(code):
    out, i, n = [], 0, len(code)
    while i < n:
        if code.startswith("//", i):
            j = code.find("\n", i)
            i = n if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif code[i] in "\"'":
            j = skip_literal(code, i)
            out.append(code[i:j])
            i = j
        else:
            out.append(code[i])
            i += 1
    return "".join(out)


def skip_literal(code, i):
    quote, j = code[i], i + 1
    while j < len(code) and code[j] != quote:
        j += 2 if code[j] == "\\" else 1
    return j + 1


def balanced(code, i, stop):
    """Index of the first top-level character of `stop` from i (parentheses, brackets, braces and literals kept)."""
    depth = 0
    while i < len(code):
        c = code[i]
        if c in "\"'":
            i = skip_literal(code, i)
            continue
        if depth == 0 and c in stop:
            return i
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return i
        i += 1
    return i


def split_top(text, sep):
    parts, start = [], 0
    while True:
        end = balanced(text, start, sep)
        parts.append(text[start:end].strip())
        if end >= len(text):
            return parts
        start = end + 1


def literal_value(token):
    token = token.strip()
    if token.startswith("u8"):
        token = token[2:]
    pieces = re.findall(r'"((?:[^"\\]|\\.)*)"', token)
    if not pieces or re.sub(r'"(?:[^"\\]|\\.)*"', "", token).strip():
        return None
    return "".join(bytes(p, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8") for p in pieces)


def key_of(expression):
    """The key that an expression produces, or None when it holds no literal text."""
    expression = expression.strip()
    if expression.startswith("std::string(") and expression.endswith(")"):
        expression = expression[len("std::string("):-1]
    fmt = re.match(r"(?:fmt::|base::)?format\s*\(", expression)
    if fmt:
        args = split_top(expression[fmt.end():balanced(expression, fmt.end(), ")")], ",")
        text = literal_value(args[0]) if args else None
        if text is None:
            return None
        counter = iter(range(100))
        return re.sub(r"\{(:[^}]*)?\}", lambda m: "{%d%s}" % (next(counter), m.group(1) or ""), text)
    parts = split_top(expression, "+")
    if len(parts) == 1:
        return literal_value(parts[0])
    key, slot, any_text = "", 0, False
    for part in parts:
        text = literal_value(part)
        if text is None:
            key += "{%d}" % slot
            slot += 1
        else:
            key += text
            any_text = True
    return key if any_text else None


def gather(files):
    keys = set()
    for path in files:
        code = strip_comments(path.read_text(encoding="utf-8"))
        for match in CALL.finditer(code):
            end = balanced(code, match.end(), ")")
            args = split_top(code[match.end():end], ",")
            index = CALLS[match.group(1)]
            if index < len(args):
                add(keys, key_of(args[index]))
        for match in ASSIGN.finditer(code):
            end = balanced(code, match.end(), ";,)")
            add(keys, key_of(code[match.end():end]))
    return sorted(keys)


def add(keys, key):
    if key is not None and key.strip() and re.search(r"[A-Za-z]", key):
        keys.add(key.strip())


def main():
    files = [p for p in sorted((ROOT / "src").rglob("*")) if p.suffix in (".cpp", ".h")]
    json.dump(gather(files), sys.stdout, ensure_ascii=False, indent=1)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
