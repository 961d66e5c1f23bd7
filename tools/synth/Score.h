#pragma once
// A score of the game's music and sound effects, read from the plain text format described in
// assets/audio/README.md: a piece's settings, its instruments, named phrases and the parts that play them.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Instrument {
    std::string name;
    std::string model;  // bell, pluck, pad, breath, brass, bass, drum, snare, noise, cymbal
    std::map<std::string, double> params;

    double Param(const std::string& key, double fallback) const {
        const auto it = params.find(key);
        return it == params.end() ? fallback : it->second;
    }
};

// One struck note or chord: when, for how long (in beats), which pitches (MIDI numbers) and how hard.
struct Event {
    double beat = 0;
    double beats = 0;
    std::vector<double> pitches;
    double velocity = 1;
};

struct Part {
    std::string name;
    const Instrument* instrument = nullptr;
    double pan = 0;     // -1 left .. 1 right
    double gain = 0.5;  // linear
    double room = 1;    // share sent to the room
    double spread = 0;  // pan moved by this much per two octaves above or below middle C, like strings on a harp
    std::vector<Event> events;
    double beats = 0;   // length of the part
};

struct Room {
    double mix = 0.2;
    double size = 0.7;
    double damp = 0.4;
    double predelay = 0.015;
    double width = 1;
};

struct Score {
    std::string name;
    double tempo = 90;  // beats a minute
    double meter = 4;   // beats a bar, checked at every bar line
    bool loop = false;
    double peak = -1;   // dB of full scale the loudest sample is set to
    double humanizeTime = 0;
    double humanizeVelocity = 0;
    double fadeOut = 0;  // seconds of fade at the end of a one-shot
    Room room;
    std::vector<Instrument> instruments;
    std::vector<Part> parts;
    double beats = 0;

    double Seconds(double beat) const { return beat * 60.0 / tempo; }
};

// Reads a score; ScoreError names the line of any fault.
Score ParseScore(const std::string& text);

}  // namespace synth
