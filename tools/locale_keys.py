#!/usr/bin/env python3
"""Gathers every English text of the interface that reaches the translation table.

Sources, all in src/:
- the key argument of `T(...)` and `F(...)` (also as `Locale020::T`), of the widget kit's translating routines
  (`Action018`, `GoldAction018`, `Btn`, `Heading018`, `PictureButton018`, `GameIconButton`) and of every routine that hands one of
  its parameters on to such a routine (a label helper `Row(rect, std::string_view label)` calling `T(label)` makes
  the second argument of each `Row(...)` call in its file a key);
- texts that the rules, the clients and the server hand to the player: `Message(...)`, `Notice(...)`,
  `ApiError(status, ...)`, `Refusal(status, ...)`, the fallback of a reply's `FailureText(...)` and
  `RecordOr(rules, status, ...)`, and assignments to (or initialisers of) `Status`, `...Status`,
  `Toast` and `...Notice` (a routine that sets one of them from a parameter, `Refuse(text)`, is followed like a
  translating routine).

A key argument is followed to the texts it can hold: both branches of `c ? a : b`, the constant it names
(`static constexpr std::string_view kConnecting = "..."`, every element of a constant array indexed by `[i]`), a
local variable's initialiser, a record's field through the text its declaration gives it by default, a client's public field (`chat->GuildNotice`) through its assignments, the field of a
constant table of records (`T(Catalog::Buildings[id].name)`, `tab.label`: that field in every element of the table
the expression names, else of every such table), and the `return` texts of a routine it calls (with the call's
arguments in place of the parameters). A routine that hands a parameter on to a translating routine translates in
its own file and in every file that reaches its header, also through other headers.

The texts of the built-in catalogues that the screens show are keys too, as the screens translate them: the names of
the content catalogue's areas (assets/resources/ContentDefault.json), of the research, items, products and airship
routes (with their rarities) of the commerce catalogue (Commerce.json), and of the guild technologies (with their descriptions) and the
guild shop (GuildAdvancement.json).

A key parameter's default argument (`std::string_view placeholder = kPlaceholder` in the routine's declaration) is a
key too, as every call that leaves it out hands it on.

A text joined from literals and values becomes a key with numbered slots: "Keeper level " + n + "!" gives
"Keeper level {0}!", and so does fmt::format("Keeper level {}!", n); values side by side fill one slot. Keys are
trimmed, as the table trims the texts it looks up. Prints the keys as a JSON list, sorted."""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The built-in catalogues whose texts reach the screen, by section and field: the content catalogue's areas (zones)
# and creature descriptions, the commerce catalogue's research, items, store products and airship routes, and the
# guild technologies and shop.
RESOURCES = ROOT / "assets" / "resources"
CATALOGUES = [(RESOURCES / "ContentDefault.json", {"areas": ["name"], "creatures": ["description"]}),
              (RESOURCES / "Commerce.json", {"research": ["name"], "items": ["name"], "products": ["name"],
                                             "routes": ["name", "rarity"]}),
              (RESOURCES / "GuildAdvancement.json", {"technologies": ["name", "description"], "shop": ["name"]})]
# routine name -> index of the argument that holds the key
CALLS = {"T": 0, "F": 0, "Action018": 1, "GoldAction018": 1, "Btn": 0, "Heading018": 1, "PictureButton018": 2,
         "GameIconButton": 1, "Message": 0, "Notice": 0, "ApiError": 1, "Refusal": 1, "FailureText": 0,
         "RecordOr": 2}
ASSIGNED = re.compile(r"\w*Status|Toast|\w*Notice")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "static_assert", "alignof"}
IDENT = re.compile(r"[A-Za-z_]\w*")
DEPTH = 6


def strip_comments(code):
    out, i, n = [], 0, len(code)
    while i < n:
        if code.startswith("//", i):
            j = code.find("\n", i)
            i = n if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif code[i] in "\"'" and not (code[i] == "'" and i > 0 and code[i - 1].isalnum()):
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
        if c in "\"'" and not (c == "'" and i > 0 and code[i - 1].isalnum()):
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
    return b"".join(unescape(p) for p in pieces).decode("utf-8", errors="replace")


ESCAPES = {"n": b"\n", "t": b"\t", "r": b"\r", "0": b"\0", "\\": b"\\", '"': b'"', "'": b"'", "?": b"?"}


def unescape(piece):
    """The UTF-8 bytes of a C++ literal's text: "\\u2013" is a character, "\\xC3" a byte."""
    out, i = bytearray(), 0
    while i < len(piece):
        c = piece[i]
        if c != "\\" or i + 1 >= len(piece):
            out += c.encode("utf-8")
            i += 1
            continue
        kind = piece[i + 1]
        width = {"u": 4, "U": 8}.get(kind)
        if width:
            out += chr(int(piece[i + 2:i + 2 + width], 16)).encode("utf-8")
            i += 2 + width
        elif kind == "x":
            digits = re.match(r"[0-9A-Fa-f]{1,2}", piece[i + 2:]).group(0)
            out.append(int(digits, 16))
            i += 2 + len(digits)
        else:
            out += ESCAPES.get(kind, kind.encode("utf-8"))
            i += 2
    return bytes(out)


def unwrap(expression):
    """The expression without outer parentheses and string conversions that keep its text."""
    while True:
        expression = expression.strip()
        m = re.match(r"(?:std::string(?:_view)?|std::move|static_cast<[^>]*>)\s*[({]", expression)
        if expression.startswith("(") and balanced(expression, 1, ")") == len(expression) - 1:
            expression = expression[1:-1]
        elif m and balanced(expression, m.end(), ")}") == len(expression) - 1:
            expression = expression[m.end():-1]
        else:
            return expression


def ternary(expression):
    """(condition, then, else) of a top-level `c ? a : b`, or None."""
    q = balanced(expression, 0, "?")
    if q >= len(expression):
        return None
    i, depth = q + 1, 0
    while i < len(expression):
        c = expression[i]
        if c in "\"'":
            i = skip_literal(expression, i)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "?" and depth == 0:
            depth_q = 1
            # a nested ternary in the middle branch: skip to its own colon
            j = i + 1
            while j < len(expression) and depth_q:
                j = balanced(expression, j, "?:")
                if j < len(expression):
                    depth_q += 1 if expression[j] == "?" else -1
                    j += 1
            i = j
            continue
        elif c == ":" and depth == 0:
            if expression.startswith("::", i) or expression[i - 1] == ":":
                i += 2
                continue
            return expression[:q], expression[q + 1:i], expression[i + 1:]
        i += 1
    return None


class Source:
    def __init__(self, path, code):
        self.path = path
        self.code = code
        self.includes = set(re.findall(r'#include\s+"([^"]+)"', code))  # widened to every header reached
        self.bodies = []  # (start, end) of every routine body

    def body_at(self, position):
        """The innermost routine body holding the position, or None outside every routine."""
        inside = [b for b in self.bodies if b[0] <= position < b[1]]
        return min(inside, key=lambda b: b[1] - b[0]) if inside else None


class Gatherer:
    def __init__(self, files, catalogues=None):
        self.catalogues = CATALOGUES if catalogues is None else catalogues
        self.sources = [Source(p, strip_comments(p.read_text(encoding="utf-8"))) for p in files]
        self.definitions = {}  # name -> [(source, expression, constant)]
        self.memo, self.open, self.cycle = {}, set(), False
        self.fields = {}  # name -> [(source, expression, False, position)] of `record.name = expression`
        self.structs = {}  # record name -> its data members in order
        self.owners = {}  # (source, body start) -> the class of a member routine defined as `Class::Name(...)`
        self.functions = {}  # name -> [(source, parameter names, (body start, body end))]
        self.defaults = {}  # name -> [(source, parameter index, default expression, position)] of declarations
        self.shown = None  # path -> [(position, value)] of the shown texts' assignments, made when first asked
        self.routines = {name: [(index, None)] for name, index in CALLS.items()}  # None: every file
        self.records = {}  # field name -> [(source, expression, True, position)] from constant tables of records
        self.reach_includes()
        for source in self.sources:
            self.index_structs(source)
        for source in self.sources:
            self.index_records(source)
            self.index_definitions(source)
            self.index_functions(source)
            self.index_defaults(source)
        self.derive_routines()

    # ---- indexes ---------------------------------------------------------------------------------------------
    def reach_includes(self):
        """Each source's includes become every header it reaches through other headers of src/."""
        by_name = {str(s.path.relative_to(ROOT / "src")): s for s in self.sources if ROOT / "src" in s.path.parents}
        direct = {id(s): set(s.includes) for s in self.sources}
        for source in self.sources:
            seen, todo = set(), list(direct[id(source)])
            while todo:
                name = todo.pop()
                if name in seen:
                    continue
                seen.add(name)
                if name in by_name:
                    todo.extend(direct[id(by_name[name])])
            source.includes = seen

    def index_structs(self, source):
        code = source.code
        for m in re.finditer(r"\bstruct\s+(\w+)\s*(?:final\s*)?\{", code):
            end = balanced(code, m.end(), "}")
            self.structs.setdefault(m.group(1), self.members(code[m.end():end]))

    def index_records(self, source):
        """The texts of constant tables of records: `std::array<BuildingDef, N> Buildings{{{"Manor", ...}, ...}}`
        gives each string of an element under the name of the record's field it initialises (by position, or by
        `.field = ...`)."""
        code = source.code
        for m in re.finditer(r"\b(?:constexpr|const)\b[^;{}()]*?std::array<\s*(?:\w+::)*(\w+)\s*,[^>]*>\s*(\w+)\s*=?\s*\{",
                             code):
            fields = self.structs.get(m.group(1))
            if fields is None:
                continue
            end = balanced(code, m.end(), "}")
            elements = code[m.end():end].strip()
            if elements.startswith("{") and balanced(elements, 1, "}") == len(elements) - 1 and \
                    elements[1:].lstrip().startswith("{"):
                elements = elements[1:-1]  # std::array<R, N>{{ {...}, {...} }}
            for element in split_top(elements, ","):
                element = element.strip()
                if not (element.startswith("{") and element.endswith("}")):
                    continue
                for position, value in enumerate(split_top(element[1:-1], ",")):
                    named = re.match(r"\.(\w+)\s*=\s*", value)
                    field = named.group(1) if named else fields[position] if position < len(fields) else None
                    if field is None:
                        continue
                    value = value[named.end():] if named else value
                    if literal_value(value) is not None:
                        self.records.setdefault(field, []).append((source, value.strip(), True, m.start()))

    @staticmethod
    def members(body):
        """The data members of a record body in declaration order."""
        names, i, kept = [], 0, []
        while i < len(body):  # member routines' bodies and nested records end a statement of their own
            if body[i] == "{" and re.search(r"(\)[\w\s&]*|\b(struct|class|enum)\b[^;{]*)$", body[max(0, i - 200):i]):
                i = balanced(body, i + 1, "}") + 1
                kept.append(";")
                continue
            if body[i] in "\"'":
                j = skip_literal(body, i)
                kept.append(body[i:j])
                i = j
                continue
            kept.append(body[i])
            i += 1
        for statement in split_top("".join(kept), ";"):
            statement = re.sub(r"^\s*(?:public|private|protected)\s*:", "", statement).strip()
            if not statement or "(" in statement.split("=")[0].split("{")[0] or \
                    re.match(r"(static|using|typedef|friend|enum|struct|class|template|JSON_FIELDS)\b", statement):
                continue
            for declarator in split_top(statement, ","):
                declarator = re.split(r"\s*(?:=|\{)", declarator, maxsplit=1)[0]
                words = IDENT.findall(re.sub(r"\[[^\]]*\]", "", declarator))
                if words:
                    names.append(words[-1])
        return names

    def index_definitions(self, source):
        code = source.code
        for m in re.finditer(r"(\.|->)?(?<![\w:])(\w+)\s*(?:\[[^\]]*\]\s*)?(=(?!=)|\{)", code):
            member, name = bool(m.group(1)), m.group(2)
            if member and m.group(3) == "{":
                continue
            if name in KEYWORDS or name == "operator":
                continue
            before = code[max(0, code.rfind("\n", 0, m.start())):m.start()]
            if m.group(3) == "{":
                # a declaration with a brace initialiser: a type precedes the name on its line
                if not re.search(r"[\w>&*]\s+$", before) or re.search(r"\b(return|else|case)\s+$", before):
                    continue
                end = balanced(code, m.end(), "}")
                expression = "{" + code[m.end():end] + "}"
            else:
                if code[m.end() - 2:m.end() - 1] in "!<>+-*/%&|^":
                    continue
                end = balanced(code, m.end(), ";,)")
                expression = code[m.end():end]
            constant = bool(re.search(r"\b(constexpr|const)\b", before))
            if member:
                self.fields.setdefault(name, []).append((source, expression.strip(), False, m.start()))
            else:
                self.definitions.setdefault(name, []).append((source, expression.strip(), constant, m.start()))

    def index_functions(self, source):
        """Routines and named lambdas (`auto row = [&](std::string_view label) {...}`) with their bodies."""
        code = source.code
        routines = ((m.group(2), m.end(), m.group(1)) for m in re.finditer(r"(?<![\w.])((?:\w+::)*)(\w+)\s*\(", code))
        lambdas = ((m.group(1), m.end(), "") for m in re.finditer(r"\b(\w+)\s*=\s*\[[^\]]*\]\s*\(", code))
        for name, start, qualifier in list(routines) + list(lambdas):
            if name in KEYWORDS:
                continue
            close = balanced(code, start, ")")
            after = re.match(r"\)\s*(?:const\s*)?(?:mutable\s*)?(?:noexcept\s*)?(?:override\s*)?(?:->\s*[\w:<>,\s&*]+?)?\s*\{",
                             code[close:close + 200])
            if not after:
                continue
            params = []
            listed = code[start:close].strip()
            for param in split_top(listed, ",") if listed and listed != "void" else []:
                param = param.split("=")[0].strip()
                words = IDENT.findall(param)
                if len(words) < 2:
                    break
                params.append(words[-1])
            else:
                body = (close + after.end(), balanced(code, close + after.end(), "}"))
                source.bodies.append(body)
                self.functions.setdefault(name, []).append((source, params, body))
                if qualifier:
                    self.owners[(id(source), body[0])] = qualifier.rstrip(":").split("::")[-1]

    def index_defaults(self, source):
        """The default arguments of declared routines (`std::string_view placeholder = kPlaceholder`): a call that
        leaves such an argument out hands the default to the routine, which may translate it."""
        code = source.code
        for m in re.finditer(r"(?<![\w.])(\w+)\s*\(", code):
            if m.group(1) in KEYWORDS:
                continue
            close = balanced(code, m.end(), ")")
            listed = code[m.end():close]
            if "=" not in listed:
                continue
            for index, param in enumerate(split_top(listed, ",")):
                declarator, sep, default = param.partition("=")
                if len(IDENT.findall(declarator)) < 2 or default.startswith("=") or \
                        re.search(r"[!<>+\-*/%&|^]\s*$", declarator):
                    break  # a call's argument, not a parameter
                if sep:
                    self.defaults.setdefault(m.group(1), []).append((source, index, default.strip(), m.start()))

    def derive_routines(self):
        """Routines that hand one of their parameters to a translating routine become translating routines."""
        changed = True
        while changed:
            changed = False
            for name, definitions in self.functions.items():
                for source, params, (start, end) in definitions:
                    # a member routine (`GameService::Touch`) is called wherever its class is reached
                    scope = (source.path, self.owners.get((id(source), start)))
                    for index, param in enumerate(params):
                        if (index, scope) in self.routines.get(name, []) or \
                                any(i == index and s is None for i, s in self.routines.get(name, [])):
                            continue
                        if any(unwrap(arg) == param for arg, _ in self.key_arguments(source, start, end)) or \
                                self.assigns_shown_text(source, start, end, param):
                            self.routines.setdefault(name, []).append((index, scope))
                            changed = True

    def assigns_shown_text(self, source, start, end, param):
        """Whether the routine body sets a shown text (`Status = text`) straight from the parameter."""
        if self.shown is None:
            self.shown = {}
            for name, definitions in self.definitions.items():
                if ASSIGNED.fullmatch(name):
                    for dsource, value, _, at in definitions:
                        self.shown.setdefault(dsource.path, []).append((at, unwrap(value)))
        return any(start <= at < end and value == param for at, value in self.shown.get(source.path, []))

    @staticmethod
    def reaches(source, owner):
        """The source belongs to the class `owner` or reaches its header, so it can call the class's own routines
        (which other files of the class may define)."""
        return bool(owner) and (source.path.stem == owner or
                                any(pathlib.PurePath(inc).stem == owner for inc in source.includes))

    def applies(self, scope, source):
        """Whether a routine defined in the scope's file (and class) can be called from the source."""
        if scope is None:
            return True
        path, owner = scope if isinstance(scope, tuple) else (scope, None)
        if path == source.path or self.reaches(source, owner):
            return True
        return any(pathlib.PurePath(inc).stem == path.stem for inc in source.includes)

    def key_arguments(self, source, start=0, stop=None):
        """(argument, position) of every key argument of a translating routine called in the source's code."""
        code = source.code
        pattern = re.compile(r"(?<![\w])(?:[\w:]+::|[\w\]\)]+\.|[\w\]\)]+->)?(" +
                             "|".join(sorted(self.routines, key=len, reverse=True)) + r")\s*\(")
        for match in pattern.finditer(code, start, len(code) if stop is None else stop):
            end = balanced(code, match.end(), ")")
            if re.match(r"\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:->[^{;]*)?\{", code[end:end + 200]):
                continue  # the routine's own definition
            args = split_top(code[match.end():end], ",")
            for index, scope in self.routines[match.group(1)]:
                if index < len(args) and self.applies(scope, source):
                    yield args[index], match.start()

    # ---- resolving an expression to its texts ----------------------------------------------------------------
    def keys_of(self, expression, source, env=None, depth=0, at=0):
        """The keys an expression can produce."""
        if env:
            return self.resolve(expression, source, env, depth, at)
        memo = (expression, source.path, source.body_at(at))
        # a result reached at a depth holds what that depth allows, which a shallower call may go beyond
        if memo in self.memo and self.memo[memo][1] <= depth:
            return self.memo[memo][0]
        if memo in self.open:
            self.cycle = True
            return set()  # a name that leads back to itself adds nothing more
        self.open.add(memo)
        outer, self.cycle = self.cycle, False
        keys = self.resolve(expression, source, env, depth, at)
        if not self.cycle:
            self.memo[memo] = (keys, depth)  # only complete results are kept
        self.cycle = self.cycle or outer
        self.open.discard(memo)
        return keys

    def resolve(self, expression, source, env, depth, at):
        expression = unwrap(expression)
        if not expression or depth > DEPTH:
            return set()
        branches = ternary(expression)
        if branches:
            return self.keys_of(branches[1], source, env, depth, at) | self.keys_of(branches[2], source, env, depth, at)
        if expression.startswith("{") and expression.endswith("}"):
            keys = set()
            for element in split_top(expression[1:-1], ","):
                keys |= self.keys_of(element, source, env, depth + 1, at)
            return keys
        fmt = re.match(r"(?:fmt::|base::|std::)?format\s*\(", expression)
        if fmt:
            args = split_top(expression[fmt.end():balanced(expression, fmt.end(), ")")], ",")
            text = literal_value(args[0]) if args else None
            if text is None:
                return set()
            counter = iter(range(100))
            return {re.sub(r"\{(:[^}]*)?\}", lambda m: "{%d%s}" % (next(counter), m.group(1) or ""), text)}
        parts = split_top(expression, "+")
        if len(parts) > 1:
            return self.joined(parts, source, env, depth)
        text = literal_value(expression)
        if text is not None:
            return {text}
        return self.follow(expression, source, env, depth, at)

    def joined(self, parts, source, env, depth):
        """Keys of a text joined from pieces: literal pieces stay, values become slots."""
        pieces = []
        for part in parts:
            text = literal_value(unwrap(part))
            if text is None and unwrap(part).startswith(('"', 'u8"')):
                return set()
            pieces.append(text)
        if all(p is None for p in pieces):
            return set()
        key, slot = "", 0
        for i, text in enumerate(pieces):
            if text is not None:
                key += text
            elif i == 0 or pieces[i - 1] is not None:
                key += "{%d}" % slot
                slot += 1
        return {key}

    def follow(self, expression, source, env, depth, at):
        """Keys of a name or a call: what the constant, variable, field or routine holds."""
        call = re.fullmatch(r"((?:[\w\]\)]+(?:\.|->|::))*)(\w+)\s*\((.*)\)", expression, re.S)
        if call and balanced(expression, expression.index("(", len(call.group(1))) + 1, ")") == len(expression) - 1:
            name = call.group(2)
            if name in self.routines and name in CALLS and call.group(3).strip():
                return set()  # gathered at that call; `Saves->Notice()` is a reading, not a call of `Notice(text)`
            args = split_top(call.group(3), ",") if call.group(3).strip() else []
            keys = set()
            for fsource, params, (start, stop) in self.functions.get(name, []):
                if call.group(1) == "" and fsource is not source and not self.applies(fsource.path, source) and \
                        not self.reaches(source, self.owners.get((id(fsource), start))):
                    continue
                inner = {p: (a, source, env, at) for p, a in zip(params, args)}
                for m in re.compile(r"\breturn\b").finditer(fsource.code, start, stop):
                    end = balanced(fsource.code, m.end(), ";")
                    keys |= self.keys_of(fsource.code[m.end():end], fsource, inner, depth + 1, m.start())
            return keys
        keys = self.record_field(expression, source, depth)
        name = re.fullmatch(r"((?:[\w\]\)]+(?:\.|->|::))*)(\w+)\s*(?:\[.*\])?", expression, re.S)
        if not name:
            return keys
        qualified, ident = name.group(1), name.group(2)
        if not qualified and env and ident in env:
            arg, caller, caller_env, caller_at = env[ident]
            return self.keys_of(arg, caller, caller_env, depth + 1, caller_at)
        definitions = self.definitions.get(ident, [])
        body = source.body_at(at)
        local = [d for d in definitions if d[0] is source and body and body[0] <= d[3] < body[1]]
        own = [d for d in definitions if pathlib.PurePath(d[0].path).stem == pathlib.PurePath(source.path).stem]
        if not qualified and local:
            chosen = local  # a variable of the routine
        elif not qualified and own and (re.match(r"k[A-Z]|[A-Z]", ident) or ident.endswith("_")):
            chosen = own  # a constant or a member of the routine's own class (`notice_`, through its assignments)
        elif re.match(r"k[A-Z]|[A-Z]", ident):
            # a constant, or a public field of a client or a record, through its initialisers and assignments
            chosen = [d for d in definitions if d[2] or (ident[:1].isupper() and not d[0].body_at(d[3]) is None)
                      or ident[:1].isupper()]
        elif qualified.endswith((".", "->")) and ident != "error":
            # a record's field, through `record.field = ...`; a reply's `error` carries the server's refusal,
            # gathered where the server raises it
            chosen = [d for d in self.fields.get(ident, []) if d[0] is source or
                      d[0].path.relative_to(ROOT).parts[1] in ("server", "online", "core")]
            # and the text a record gives the field by default (`std::string_view noSync = "..."` in its body)
            chosen += [d for d in self.definitions.get(ident, []) if d[0].body_at(d[3]) is None and
                       literal_value(d[1]) is not None and
                       d[0].path.relative_to(ROOT).parts[1] in ("server", "online", "core")]
        else:
            chosen = []
        for dsource, value, _, position in chosen:
            keys |= self.keys_of(value, dsource, None, depth + 1, position)
        return keys

    def record_field(self, expression, source, depth):
        """Keys of `table[i].field`, `def.field` or `Def(r)->field`: the field's texts in the constant tables of
        records (the texts of one table when the expression names it)."""
        field = re.search(r"(?:\.|->)\s*(\w+)$", expression)
        if not field or field.group(1) not in self.records:
            return set()
        prefix = expression[:field.start()]
        if balanced(prefix, 0, ")]}") < len(prefix):
            return set()  # the field of something inside parentheses, not of the whole expression
        rows = self.records[field.group(1)]
        named = [row for row in rows if re.search(r"\b%s\b" % re.escape(self.table_of(row)), prefix)]
        keys = set()
        for dsource, value, _, position in named or rows:
            keys |= self.keys_of(value, dsource, None, depth + 1, position)
        return keys

    def table_of(self, row):
        """The name of the constant table a record row belongs to."""
        source, _, _, position = row
        return re.match(r".*?std::array<[^>]*>\s*(\w+)", source.code[position:position + 300], re.S).group(1)

    # ---- the whole gathering ---------------------------------------------------------------------------------
    def places(self):
        """Every key with the files whose code hands it to the table."""
        found = {}

        def add(keys, source):
            for key in keys:
                key = key.strip()
                if key and re.search(r"[A-Za-z]", key):
                    found.setdefault(key, set()).add(str(source.path.relative_to(ROOT)))

        for source in self.sources:
            for arg, at in self.key_arguments(source):
                add(self.keys_of(arg, source, None, 0, at), source)
        for name, definitions in self.definitions.items():
            if ASSIGNED.fullmatch(name):
                for source, value, _, at in definitions:
                    add(self.keys_of(value, source, None, 0, at), source)
        # the default of a key parameter, handed on by every call that leaves it out
        for name, entries in self.routines.items():
            for source, index, value, at in self.defaults.get(name, []):
                if any(i == index and self.applies(scope, source) for i, scope in entries):
                    add(self.keys_of(value, source, None, 0, at), source)
        # the names in the built-in catalogues, which the screens translate as they show them
        for path, sections in self.catalogues:
            if not path.exists():
                continue
            catalogue = json.loads(path.read_text(encoding="utf-8"))
            for section, fields in sections.items():
                for row in catalogue.get(section, []):
                    for field in fields:
                        text = str(row.get(field, "")).strip() if isinstance(row, dict) else ""
                        if text and re.search(r"[A-Za-z]", text):
                            found.setdefault(text, set()).add(str(path.relative_to(ROOT)))
        # language names are shown in their own language, never translated; language codes are no text
        for source, value, _, at in self.definitions.get("Names", []) + self.definitions.get("Codes", []):
            if source.path.stem not in ("Locale020", "ChatTranslationClient"):
                continue
            for name in self.keys_of(value, source, None, 0, at):
                found.pop(name.strip(), None)
        return found


def gather(files, catalogues=None):
    return sorted(Gatherer(files, catalogues).places())


def main():
    """Prints the keys; with `--where`, each key with the files that hand it to the table."""
    files = [p for p in sorted((ROOT / "src").rglob("*")) if p.suffix in (".cpp", ".h")]
    if sys.argv[1:] == ["--where"]:
        out = {key: sorted(files) for key, files in sorted(Gatherer(files).places().items())}
    else:
        out = gather(files)
    json.dump(out, sys.stdout, ensure_ascii=False, indent=1)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
