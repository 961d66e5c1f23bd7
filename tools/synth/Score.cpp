/*
 * Turns score text into a Score whose parts hold timed, pitched events. Statements splits the text
 * into word lists, and ParseScore works in two passes: it first collects settings, instruments and
 * phrases, then reads the parts, so a part may use what is written below it. For each part a
 * PartReader walks the words with a running beat and a current duration, entering phrases by
 * recursion and turning notes and chord names into events. A failed check throws ScoreError, and
 * no partial score is returned.
 */
#include "Score.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace synth {

namespace {

// One statement with its continuation lines joined. The line is the one that opens it, so a fault
// further down is reported there too. An entry is made only when a word is at hand, which lets the
// readers use words[0] without a check.
struct Statement {
    int line = 0;
    std::vector<std::string> words;
};

[[noreturn]] void Fail(int line, const std::string& what) {
    throw ScoreError("line " + std::to_string(line) + ": " + what);
}

// Statements: a line that starts in the first column opens one, indented lines continue it, and a '#' that
// begins a word starts a comment (within a word it is a sharp).
std::vector<Statement> Statements(const std::string& text) {
    std::vector<Statement> out;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        for (std::size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1)) {
            // In "f#4 # bass" the first '#' follows a letter and stays; the second follows a
            // space, so the line is cut there.
            if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
                line.erase(hash);
                break;
            }
        }
        std::istringstream words(line);
        std::string word;
        // Taken after the comment is cut. A blank or comment-only line yields no words, so it
        // neither opens a statement nor ends the current one.
        const bool continues = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        bool any = false;
        while (words >> word) {
            if (!any && !continues) {
                out.push_back({number, {}});
            }
            if (out.empty()) {
                Fail(number, "indented text before any statement");
            }
            out.back().words.push_back(word);
            any = true;
        }
    }
    return out;
}

// Accepts a decimal or a fraction, so "3/2" gives 1.5. Fractions let durations such as 1/3 be
// written without rounding by hand.
double Number(const std::string& word, int line) {
    const auto slash = word.find('/');
    char* end = nullptr;
    if (slash != std::string::npos) {
        const std::string numerator = word.substr(0, slash);
        const std::string denominator = word.substr(slash + 1);
        const double a = std::strtod(numerator.c_str(), &end);
        const double b = std::strtod(denominator.c_str(), &end);
        if (*end != '\0' || b == 0) {
            Fail(line, "not a number: " + word);
        }
        return a / b;
    }
    const double value = std::strtod(word.c_str(), &end);
    // The three tests catch a word with no digits (as after the colon in "c5:"), trailing letters
    // as in "4x", and the infinities and NaN that strtod accepts.
    if (end == word.c_str() || *end != '\0' || !std::isfinite(value)) {
        Fail(line, "not a number: " + word);
    }
    return value;
}

// Gives semitones above C. The letter must be 'a' to 'g', since it indexes the table directly;
// both callers check the range first.
int PitchClass(char letter) {
    static constexpr int kClasses[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    return kClasses[letter - 'a'];
}

// "c5", "f#4", "bb3" as a MIDI number; -1 when the word is no note.
double NoteNumber(const std::string& word, int line) {
    if (word.size() < 2 || word[0] < 'a' || word[0] > 'g') {
        return -1;
    }
    // The first letter is consumed before accidentals are counted, so "bb3" is B with one flat: 11
    // - 1 = 10, and 12 * (3 + 1) + 10 = 58. Accidentals add up, and the sum may cross into the
    // neighbouring octave.
    int pitch = PitchClass(word[0]);
    std::size_t i = 1;
    while (i < word.size() && (word[i] == '#' || word[i] == 'b')) {
        pitch += word[i] == '#' ? 1 : -1;
        ++i;
    }
    const std::string octave = word.substr(i);
    if (octave.empty() || octave.find_first_not_of("-0123456789") != std::string::npos) {
        Fail(line, "not a note: " + word);
    }
    return 12.0 * (std::stoi(octave) + 1) + pitch;
}

// A chord name ("C", "Am7", "F#m", "Bbmaj7", "Gsus4") as its root's pitch class and its intervals.
bool ChordTones(const std::string& word, int& root, std::vector<int>& intervals) {
    // The capital letter is what tells a chord from a note: "C" is a chord, "c4" a note.
    if (word.empty() || word[0] < 'A' || word[0] > 'G') {
        return false;
    }
    root = PitchClass(static_cast<char>(word[0] - 'A' + 'a'));
    std::size_t i = 1;
    if (i < word.size() && (word[i] == '#' || word[i] == 'b')) {
        // The root may leave 0 to 11 here, as "Cb" gives -1 and "B#" gives 12; PartReader::Chord
        // wraps it.
        root += word[i] == '#' ? 1 : -1;
        ++i;
    }
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},   {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},     {"sus2", {0, 2, 7}},      {"sus4", {0, 5, 7}},    {"dim", {0, 3, 6}},
        {"aug", {0, 4, 8}},        {"add9", {0, 4, 7, 14}},  {"madd9", {0, 3, 7, 14}}, {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},      {"9", {0, 4, 7, 10, 14}}, {"7sus4", {0, 5, 7, 10}}, {"m9", {0, 3, 7, 10, 14}},
        {"maj9", {0, 4, 7, 11, 14}}, {"5", {0, 7}},
    };
    // The whole rest of the word must match a quality. "F#m" leaves "m", so the root is 6 and the
    // intervals are 0, 3, 7. On a miss root has already been changed, so callers must not use it
    // after false.
    const auto quality = kQualities.find(word.substr(i));
    if (quality == kQualities.end()) {
        return false;
    }
    intervals = quality->second;
    return true;
}

// How one part plays its chords and notes. With no arp list a chord sounds as a block; otherwise
// its tones are struck one by one, a step apart.
struct PartStyle {
    std::vector<int> arp;  // chord tone numbers from 1, counted upwards through the octaves
    double step = 0.5;
    int octave = 4;
    double legato = 1;
    double shift = 0;  // semitones added to this part's notes and chords
};

// Reads one part's words into its events. It keeps references to the score, the phrases and the
// part, so all three must outlive it. Beat and duration carry on through phrases: a duration set
// inside a phrase still holds after it.
class PartReader {
public:
    PartReader(const Score& score, const std::map<std::string, Statement>& phrases, Part& part, PartStyle style,
               double transpose)
        : score_(score), phrases_(phrases), part_(part), style_(std::move(style)), transpose_(transpose) {}

    void Read(const std::vector<std::string>& words, std::size_t from, int line, int depth) {
        // The part itself is depth 0 and eight nested levels are allowed. The limit also ends a
        // phrase that plays itself, directly or through another.
        if (depth > 8) {
            Fail(line, "phrases nest too deep");
        }
        // Bar lines are measured from where this word list begins, so a phrase is checked against
        // its own start even when it enters in the middle of a bar.
        const double origin = beat_;
        for (std::size_t i = from; i < words.size(); ++i) {
            Token(words[i], origin, line, depth);
        }
    }

    double Beats() const { return beat_; }

private:
    void Token(const std::string& word, double origin, int line, int depth) {
        if (word == "|") {
            const double into = std::fmod(beat_ - origin, score_.meter);
            // Sums of fractions can land just under or just over a bar, so the distance to the
            // nearer bar line is tested. In a meter of 4, 3.9999999 beats pass while 3.5 fail. The
            // bar line itself takes no time.
            if (std::min(into, score_.meter - into) > 1e-6) {
                Fail(line, "a bar of " + part_.name + " ends " + std::to_string(into) + " beats into the next");
            }
            return;
        }
        if (word[0] == '@') {
            const auto phrase = phrases_.find(word.substr(1));
            if (phrase == phrases_.end()) {
                Fail(line, "no phrase " + word);
            }
            // Index 2 skips the word "phrase" and its name. Passing the phrase's own line makes
            // faults inside it point to its definition.
            Read(phrase->second.words, 2, phrase->second.line, depth + 1);
            return;
        }
        std::string body;
        double velocity = 1;
        for (char c : word) {
            if (c == '!' || c == '?') {
                // The marks may stand anywhere in the word and multiply: "c4!!" has velocity 1.69.
                // They hold for this word only.
                velocity *= c == '!' ? 1.3 : 0.6;
            } else {
                body.push_back(c);
            }
        }
        if (const auto colon = body.find(':'); colon != std::string::npos) {
            // The duration stays in force for later words, rests included. "c4:1/2 d4 e4:2" starts
            // notes at beats 0, 0.5 and 1 and ends at beat 3.
            duration_ = Number(body.substr(colon + 1), line);
            body.erase(colon);
            if (duration_ <= 0) {
                Fail(line, "a duration must be positive: " + word);
            }
        }
        if (body != "r") {
            Strike(body, velocity, line);
        }
        // The only place where time moves on. Strike and Chord place their events relative to the
        // current beat and must leave it unchanged.
        beat_ += duration_;
    }

    // Chord names are tried first, then notes joined by '+', which share one event: "c4+e4" gives
    // pitches 60 and 64 before transposing. An unknown chord name falls through to NoteNumber,
    // gets -1 and is reported.
    void Strike(const std::string& body, double velocity, int line) {
        int root = 0;
        std::vector<int> intervals;
        if (ChordTones(body, root, intervals)) {
            Chord(root, intervals, velocity);
            return;
        }
        Event event{beat_, duration_ * style_.legato, {}, velocity};
        std::size_t start = 0;
        // The end of the word counts as a last '+', so the final note is handled too. Using <=
        // makes a trailing '+' yield an empty note, which is refused instead of ignored.
        while (start <= body.size()) {
            const std::size_t plus = std::min(body.find('+', start), body.size());
            const std::string note = body.substr(start, plus - start);
            const double pitch = note == "x" ? part_.instrument->Param("key", 60) : NoteNumber(note, line);
            if (pitch < 0) {
                Fail(line, "not a note, chord or rest: " + body);
            }
            // "x" plays the instrument's own key and is not transposed, so a piece can change key
            // without altering such strikes.
            event.pitches.push_back(pitch + (note == "x" ? 0 : transpose_));
            start = plus + 1;
        }
        part_.events.push_back(event);
    }

    void Chord(int root, const std::vector<int>& intervals, double velocity) {
        const double base = 12.0 * (style_.octave + 1) + transpose_;
        if (style_.arp.empty()) {
            // Close voicing: every tone in the octave above the part's C, so that chords move by small steps.
            Event event{beat_, duration_ * style_.legato, {}, velocity};
            for (int interval : intervals) {
                // The remainder of a negative number is negative in C++, hence the second wrap.
                // F#m at octave 4 gives 66, 69 and 61: the fifth folds down below the root.
                event.pitches.push_back(base + ((root + interval) % 12 + 12) % 12);
            }
            part_.events.push_back(event);
            return;
        }
        const int n = static_cast<int>(intervals.size());
        const double rootPitch = base + (root % 12 + 12) % 12;
        std::size_t k = 0;
        // The pattern starts afresh with each chord. The small margin stops rounding from adding a
        // sliver of a note at the end.
        for (double t = 0; t < duration_ - 1e-9; t += style_.step, ++k) {
            const int tone = style_.arp[k % style_.arp.size()] - 1;
            // Unlike the block chord, tones rise from the root without folding. For C at octave 4
            // with arp 1,3,5, tone 5 becomes index 4: 4 % 3 picks the interval 4 and 4 / 3 adds
            // one octave, giving 60, 67, 76.
            const double pitch = rootPitch + intervals[static_cast<std::size_t>(tone % n)] + 12.0 * (tone / n);
            // The last note is cut at the chord's end: a duration of 1.25 with step 0.5 gives
            // lengths 0.5, 0.5 and 0.25.
            const double length = std::min(style_.step, duration_ - t);
            part_.events.push_back({beat_ + t, length * style_.legato, {pitch}, velocity});
        }
    }

    const Score& score_;
    const std::map<std::string, Statement>& phrases_;
    Part& part_;
    PartStyle style_;
    double transpose_;
    double beat_ = 0;
    double duration_ = 1;
};

// Applies one piece-wide setting; a repeated one overrides the earlier. Transpose goes to the
// caller because the Score has no field for it: it is folded into the pitches as the parts are
// read.
void Setting(Score& score, const Statement& s, double& transpose) {
    const auto& w = s.words;
    const auto need = [&](std::size_t count) {
        if (w.size() != count + 1) {
            Fail(s.line, w[0] + " takes " + std::to_string(count) + " values");
        }
    };
    if (w[0] == "piece") {
        need(1);
        score.name = w[1];
    } else if (w[0] == "tempo") {
        need(1);
        score.tempo = Number(w[1], s.line);
    } else if (w[0] == "meter") {
        need(1);
        score.meter = Number(w[1], s.line);
    } else if (w[0] == "loop") {
        need(1);
        score.loop = w[1] == "yes";
    } else if (w[0] == "peak") {
        need(1);
        score.peak = Number(w[1], s.line);
    } else if (w[0] == "transpose") {
        need(1);
        transpose = Number(w[1], s.line);
    } else if (w[0] == "fade") {
        need(1);
        score.fadeOut = Number(w[1], s.line);
    } else if (w[0] == "humanize") {
        need(2);
        score.humanizeTime = Number(w[1], s.line);
        score.humanizeVelocity = Number(w[2], s.line);
    } else if (w[0] == "room") {
        // Settings come in pairs, and those not named keep their defaults.
        for (std::size_t i = 1; i + 1 < w.size(); i += 2) {
            const double value = Number(w[i + 1], s.line);
            if (w[i] == "mix") score.room.mix = value;
            else if (w[i] == "size") score.room.size = value;
            else if (w[i] == "damp") score.room.damp = value;
            else if (w[i] == "predelay") score.room.predelay = value;
            else if (w[i] == "width") score.room.width = value;
            else Fail(s.line, "no room setting " + w[i]);
        }
    } else {
        Fail(s.line, "unknown statement " + w[0]);
    }
}

}  // namespace

Score ParseScore(const std::string& text) {
    Score score;
    double transpose = 0;
    std::map<std::string, Statement> phrases;
    // Parts wait here until the whole text is seen, so the meter, transposition and instruments
    // apply to them wherever they are written.
    std::vector<Statement> parts;
    for (const Statement& s : Statements(text)) {
        const auto& w = s.words;
        if (w[0] == "instrument") {
            // Three words plus whole pairs make an odd count, so an even one means a key without a
            // value.
            if (w.size() < 3 || w.size() % 2 == 0) {
                Fail(s.line, "instrument NAME MODEL [KEY VALUE]...");
            }
            Instrument instrument{w[1], w[2], {}};
            for (std::size_t i = 3; i + 1 < w.size(); i += 2) {
                instrument.params[w[i]] = Number(w[i + 1], s.line);
            }
            score.instruments.push_back(std::move(instrument));
        } else if (w[0] == "phrase") {
            if (w.size() < 2 || !phrases.emplace(w[1], s).second) {
                Fail(s.line, "phrase needs a name of its own");
            }
        } else if (w[0] == "part") {
            parts.push_back(s);
        } else {
            Setting(score, s, transpose);
        }
    }
    // Tempo and meter have defaults, so only the name must be written. Both must be positive
    // because Seconds divides by the tempo and the bar check takes a remainder by the meter.
    if (score.name.empty() || score.tempo <= 0 || score.meter <= 0) {
        throw ScoreError("a score needs a piece name, a tempo and a meter");
    }

    for (const Statement& s : parts) {
        const auto& w = s.words;
        if (w.size() < 3) {
            Fail(s.line, "part NAME INSTRUMENT [KEY VALUE]... : NOTES");
        }
        Part part;
        part.name = w[1];
        for (const Instrument& instrument : score.instruments) {
            if (instrument.name == w[2]) {
                // Points into score.instruments, so nothing may be added to that vector from here
                // on. Copying the Score would leave the copy's parts pointing at the original's
                // instruments. If names repeat, the last one wins.
                part.instrument = &instrument;
            }
        }
        if (part.instrument == nullptr) {
            Fail(s.line, "no instrument " + w[2]);
        }
        PartStyle style;
        std::size_t i = 3;
        for (; i < w.size() && w[i] != ":"; i += 2) {
            if (i + 1 >= w.size()) {
                Fail(s.line, "part setting " + w[i] + " has no value");
            }
            const std::string& key = w[i];
            const std::string& value = w[i + 1];
            if (key == "arp") {
                std::istringstream list(value);
                for (std::string item; std::getline(list, item, ',');) {
                    const int tone = static_cast<int>(Number(item, s.line));
                    // PartReader subtracts 1 and uses the result to pick an interval, so 0 would
                    // index before the list.
                    if (tone < 1) {
                        Fail(s.line, "arp tones count from 1");
                    }
                    style.arp.push_back(tone);
                }
            } else if (key == "step") style.step = Number(value, s.line);
            else if (key == "octave") style.octave = static_cast<int>(Number(value, s.line));
            else if (key == "legato") style.legato = Number(value, s.line);
            else if (key == "shift") style.shift = Number(value, s.line);
            else if (key == "pan") part.pan = Number(value, s.line);
            else if (key == "gain") part.gain = Number(value, s.line);
            else if (key == "room") part.room = Number(value, s.line);
            else if (key == "spread") part.spread = Number(value, s.line);
            else Fail(s.line, "no part setting " + key);
        }
        if (i == w.size()) {
            Fail(s.line, "part " + part.name + " needs ':' before its notes");
        }
        // Chord advances by this step, and with zero its loop would never end.
        if (style.step <= 0) {
            Fail(s.line, "step must be positive");
        }
        PartReader reader(score, phrases, part, style, transpose + style.shift);
        reader.Read(w, i + 1, s.line, 0);
        part.beats = reader.Beats();
        score.beats = std::max(score.beats, part.beats);
        score.parts.push_back(std::move(part));
    }
    if (score.loop) {
        // Parts of a one-shot may end at different beats. In a loop they must match the longest,
        // within a tolerance for summed fractions.
        for (const Part& part : score.parts) {
            if (std::abs(part.beats - score.beats) > 1e-6) {
                throw ScoreError("in a loop every part lasts the whole piece; " + part.name + " lasts " +
                                 std::to_string(part.beats) + " of " + std::to_string(score.beats) + " beats");
            }
        }
    }
    return score;
}

}  // namespace synth
