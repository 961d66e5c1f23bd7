#!/usr/bin/env python3
"""The key gatherer on small source trees: the texts it must find, and the ones it must leave alone."""
import json
import pathlib
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools"))
import locale_keys  # noqa: E402


class Tree:
    """Source files under a temporary src/ (paths as the gatherer sees them, relative to its root)."""

    def __init__(self, files, areas=(), products=()):
        self.dir = tempfile.TemporaryDirectory()
        root = pathlib.Path(self.dir.name)
        self.paths = []
        for name, code in files.items():
            path = root / "src" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(textwrap.dedent(code), encoding="utf-8")
            self.paths.append(path)
        content, commerce = root / "ContentDefault.json", root / "Commerce.json"
        content.write_text(json.dumps({"areas": [{"id": i, "name": n} for i, n in enumerate(areas)]}))
        commerce.write_text(json.dumps({"products": [{"id": p.lower(), "name": p} for p in products],
                                        "vip": [{"tier": 1, "name": "Not a shown section"}]}))
        self.catalogues = [(content, {"areas": ["name"]}), (commerce, {"products": ["name"], "items": ["name"]})]
        self.root = root

    def keys(self):
        saved = locale_keys.ROOT
        locale_keys.ROOT = self.root
        try:
            return set(locale_keys.gather(self.paths, self.catalogues))
        finally:
            locale_keys.ROOT = saved
            self.dir.cleanup()


CATALOG = """
    struct BuildingDef {
        std::string_view name;
        std::string_view role;
        int sprite = 0;
        std::string_view description;
        int Cost() const { return sprite * 2; }
    };
    struct ResidentDef {
        std::string_view name;
        std::string_view title;
    };
    struct Catalog {
        static constexpr std::array<BuildingDef, 2> Buildings{{
            {"Apothecary", "ESSENCE", 1, "Brews essence "
                                         "for training."},
            {.name = "Watchtower", .role = "DEFENSE", .sprite = 6},
        }};
        static constexpr std::array<ResidentDef, 1> Residents{{{"Rowan", "Hearth Witch"}}};
        static constexpr std::array<std::string_view, 2> QuestTitles{"A light in the darkness", "The first harvest"};
    };
"""


class RecordTables(unittest.TestCase):
    def test_fields_of_constant_tables_reached_through_a_translation(self):
        keys = Tree({"core/Catalog.h": CATALOG, "ui/Building.cpp": """
            #include "core/Catalog.h"
            const ResidentDef& Def(int r) { return Catalog::Residents[r]; }
            void Header(int id, int r) {
                Heading018(rect, Catalog::Buildings[static_cast<std::size_t>(id)].name, 24);
                const auto& def = Catalog::Buildings[id];
                Text(T(def.description));
                Label(band, T(Def(r).title) + " · " + T(Catalog::QuestTitles[r]));
            }
        """}).keys()
        self.assertEqual(keys, {"Apothecary", "Watchtower", "Brews essence for training.", "Hearth Witch",
                                "A light in the darkness", "The first harvest"})

    def test_a_named_table_gives_only_its_own_rows(self):
        keys = Tree({"core/Catalog.h": CATALOG, "ui/Residents.cpp": """
            void Card(int r) { Label(rect, T(Catalog::Residents[r].name)); }
        """}).keys()
        self.assertEqual(keys, {"Rowan"})

    def test_fields_never_translated_and_plain_labels_stay_out(self):
        keys = Tree({"core/Catalog.h": CATALOG, "ui/Building.cpp": """
            void Header(int id) {
                Label(rect, Catalog::Buildings[id].name);
                Label(rect, "Not a key");
                Art(Catalog::Buildings[id].role);
            }
        """}).keys()
        self.assertEqual(keys, set())

    def test_a_tab_strip_of_records(self):
        keys = Tree({"ui/Store.h": """
            struct StoreTab { std::string_view tab, label; float width; };
            inline constexpr std::array<StoreTab, 2> StoreTabs{{{"Daily", "Daily Deals", 100}, {"Passes", "Passes", 100}}};
        """, "ui/Store.cpp": """
            #include "ui/Store.h"
            void Strip() {
                for (const StoreTab& tab : StoreTabs)
                    if (kit.Action018({at, 2, tab.width - 5, 46}, tab.label, {}, true, false)) Open(tab.tab);
            }
        """}).keys()
        self.assertEqual(keys, {"Daily Deals", "Passes"})


class Routines(unittest.TestCase):
    def test_a_translating_routine_reached_through_headers_that_include_its_own(self):
        keys = Tree({
            "ui/Look.h": "struct Look { std::string Input(const Rect& r, std::string_view placeholder); };",
            "ui/Look.cpp": """
                #include "ui/Look.h"
                std::string Look::Input(const Rect& r, std::string_view placeholder) { return Draw(r, T(placeholder)); }
            """,
            "ui/UI.h": '#include "ui/Look.h"\nstruct UI { Look look; };',
            "ui/Pages.cpp": """
                #include "ui/UI.h"
                void Page(UI& ui) { ui.look.Input(row, "Your password"); }
            """,
            "ui/Elsewhere.cpp": """
                void Other() { field.Input(row, "Not through the look"); }
            """,
        }).keys()
        self.assertEqual(keys, {"Your password"})

    def test_a_member_routine_defined_in_another_file_of_its_class(self):
        keys = Tree({
            "ui/Journal.h": "struct Journal { std::string ActionText(int step); void Draw(); };",
            "ui/JournalWords.cpp": """
                #include "ui/Journal.h"
                std::string Journal::ActionText(int step) { return step ? "Claim Reward" : "Go to Objective"; }
            """,
            "ui/Journal.cpp": """
                #include "ui/Journal.h"
                void Journal::Draw() { kit.GoldAction018(r, ActionText(step)); }
            """,
            "ui/Other.cpp": "void Other() { kit.GoldAction018(r, ActionText(step)); }",
        }).keys()
        self.assertEqual(keys, {"Claim Reward", "Go to Objective"})

    def test_a_member_routine_that_hands_its_text_on_reaches_every_file_of_its_class(self):
        keys = Tree({
            "core/Rules.h": "struct Rules { Event<const std::string&> Message; void Touch(const std::string& m); };",
            "core/rules/Frame.cpp": """
                #include "core/Rules.h"
                void Rules::Touch(const std::string& message) { if (!message.empty()) Message(message); }
            """,
            "core/rules/Garden.cpp": """
                #include "core/Rules.h"
                void Rules::Place(int kind) { Touch(std::string(Names[kind]) + " placed"); }
            """,
            "core/Store.cpp": '#include "core/Rules.h"\nvoid Restore(Rules& g) { g.Touch("Checkpoint restored."); }',
            "ui/Other.cpp": 'void Other() { door.Touch("Not a rule"); }',
        }).keys()
        self.assertEqual(keys, {"{0} placed", "Checkpoint restored."})

    def test_the_default_of_a_key_parameter_reaches_the_table(self):
        keys = Tree({
            "ui/Entry.h": """
                struct Entry {
                    static constexpr std::string_view kPlaceholder = "Tap to type…";
                    std::string Box(const Rect& r, const std::string& value, std::string_view hint = kPlaceholder,
                                    std::string_view field = "not shown");
                    void Mark(std::string_view note = "Not a key either");
                };
            """,
            "ui/Entry.cpp": """
                #include "ui/Entry.h"
                std::string Entry::Box(const Rect& r, const std::string& value, std::string_view hint,
                                       std::string_view field) { return Edit(r, value, T(hint), field); }
                void Entry::Mark(std::string_view note) { Store(note); }
            """,
            "ui/Pages.cpp": """
                #include "ui/Entry.h"
                void Page(Entry& entry) { entry.Box(row, text); entry.Box(row, text, "Type your message…"); }
                void Check(int a, int b) { Expect(a <= b, b == a); }
            """,
        }).keys()
        self.assertEqual(keys, {"Tap to type…", "Type your message…"})

    def test_a_field_read_through_its_classs_reader(self):
        keys = Tree({
            "core/Store.h": "struct Store { const std::string& Notice() const { return notice_; } std::string notice_; };",
            "core/Store.cpp": """
                #include "core/Store.h"
                constexpr std::string_view kRestored = "Your tallory has been restored.";
                void Store::Load(bool fresh) { notice_ = fresh ? "A new tallory awaits." : kRestored; }
            """,
            "ui/Gate.cpp": """
                #include "core/Store.h"
                void Gate(Store& saves) { Label(r, T(saves.Notice())); app->Notice("Saved."); }
            """,
            "ui/Other.cpp": "struct Door { std::string name_; }; void Door::Open() { name_ = \"Not shown\"; }",
        }).keys()
        self.assertEqual(keys, {"Your tallory has been restored.", "A new tallory awaits.", "Saved."})

    def test_a_format_helper_and_a_note_that_translates(self):
        keys = Tree({"ui/Journal.cpp": """
            std::string Progress(std::string_view format, int have, int need) { return F(format, have, need); }
            void Note(std::string_view key) { KeeperNote(T(key)); }
            std::string Hint(int step) {
                switch (step) {
                case 1: return Progress("Gather fallen timber: {0} / {1}", wood, 30);
                default: return "The trails are open.";
                }
            }
            void Journal() { Note(Hint(step)); Note("Complete " + name + ". Supplies come from your Journal."); }
            void Levels() { Note("Targets: 2 at levels 0\\u20133 " "\\xC3\\xA0 " + std::to_string(n)); }
        """}).keys()
        self.assertEqual(keys, {"Gather fallen timber: {0} / {1}", "The trails are open.",
                                "Complete {0}. Supplies come from your Journal.", "Targets: 2 at levels 0–3 à {0}"})


    def test_a_rules_records_texts_and_a_replys_fallback_reach_the_table(self):
        keys = Tree({
            "online/March.h": """
                struct MarchRules {
                    std::string_view inProgress;
                    std::string_view noSync = "Your squad could not sync.";
                    double spacing = 4;
                };
                template <class R> class March {
                    void Tell(std::string text) { Status = std::move(text); }
                    void Send() { if (busy) Tell(std::string(rules_.noSync)); app->Notice(std::string(rules_.inProgress)); }
                    MarchRules rules_;
                };
            """,
            "online/Legend.h": """
                #include "online/March.h"
                constexpr MarchRules kLegend{.inProgress = "Your encounter is in progress."};
                constexpr std::string_view kLost = "Connection lost.";
                void Call() { co_return reply.RecordOr(kRules, Status, kLost); }
                void Other() { text = reply.FailureText("The report is unavailable."); label = "Not shown"; }
            """,
        }).keys()
        self.assertEqual(keys, {"Your squad could not sync.", "Your encounter is in progress.", "Connection lost.",
                                "The report is unavailable."})

class Depth(unittest.TestCase):
    def test_a_constant_first_reached_beyond_the_depth_limit_is_still_found_directly(self):
        chain = "".join(f"std::string Step{i}() {{ return Step{i + 1}(); }}\n" for i in range(1, 6))
        keys = Tree({
            "core/Names.h": 'inline constexpr std::array<std::string_view, 2> kSiteNames = {"Night orchard", "Old quarry"};',
            "ui/Deep.cpp": '#include "core/Names.h"\n' + chain +
                           "std::string Step6() { return kSiteNames[1]; }\nvoid Deep() { Label(r, T(Step1())); }",
            "ui/Direct.cpp": '#include "core/Names.h"\nvoid Direct(int i) { Label(r, T(kSiteNames[i])); }',
        }).keys()
        self.assertEqual(keys, {"Night orchard", "Old quarry"})


class Catalogues(unittest.TestCase):
    def test_names_of_the_shown_catalogue_sections(self):
        keys = Tree({"ui/Map.cpp": 'void Map() { Label(r, T("Realm")); }'},
                    areas=["Moonlit Tallory", "Whisperwood Trail", "  "], products=["Crown Crate"]).keys()
        self.assertEqual(keys, {"Realm", "Moonlit Tallory", "Whisperwood Trail", "Crown Crate"})


if __name__ == "__main__":
    unittest.main()
