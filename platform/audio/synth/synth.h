#pragma once
// A small sound synthesiser: renders a JSON recipe to 44.1 kHz mono samples.
//
// A recipe is a tree of layers mixed together:
//   tone      an oscillator (sine, square, triangle, saw, pulse) or a set of partials, with
//             pitch sweep, vibrato and random pitch drift
//   noise     white, pink or brown noise
//   group     its own list of layers, treated as one sound
//   sequence  a note list played by a voice (any layer), in beats at a tempo; chords allowed
//   repeat    copies of a layer at a fixed spacing or on a step pattern, with seeded random
//             jitter of time, gain, pitch and filter per copy
// Every layer may have: start, duration, gain (or gainDb), an ADSR envelope, tremolo, and one or
// more low/high/band-pass filters (optionally swept). The whole is normalised to a peak level.
//
// Looping recipes ("loop": true) are rendered as one period of a circular buffer: events that
// ring past the end continue at the start, layers that span the whole loop have their
// oscillator, tremolo and vibrato rates rounded to whole cycles per loop and their filters run
// round the loop until settled, so the last sample leads into the first without a seam.
//
// Output depends only on the recipe: the random source is our own seeded generator.
//
// Fields (times in seconds, frequencies in Hz or note names like "C4", "F#5", "Bb3"):
//   recipe    duration, seed, peakDb (default -3), loop, fadeOut (default 0.02), layers, description
//   any layer type, start, duration, gain | gainDb, seed,
//             envelope {attack, decay, sustain 0..1, release, curve (>1 bends decays)},
//             tremolo {rate, rateEnd, depth 0..1, depthEnd},
//             filter {type lowpass|highpass|bandpass, freq, freqEnd, q} or a list of them (in series)
//   tone      wave sine|square|triangle|saw|pulse, width (pulse), freq, freqEnd, sweep exp|linear,
//             sweepTime, partials [[ratio, amplitude, decay seconds]...], phase,
//             vibrato {rate, rateEnd, depth (fraction of freq), depthEnd}, drift {amount, rate}
//   noise     noise white|pink|brown
//   group     layers
//   sequence  bpm, gate (held fraction of each note), repeat, transpose (semitones), voice,
//             notes [[note | [chord notes] | "r", beats, velocity]...]; the voice's own freq
//             (default A4) is moved to each note
//   repeat    layer, every, count, pattern ("x" hit, "o" soft hit, "." rest; one step per `every`),
//             jitter {time (s), gain, pitch, filter (fractions)}, gainRamp [first, last]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

using Json = nlohmann::json;
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A fault in a recipe; the text names the field path ("layers[2].filter.type: ...").
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Small deterministic generator (splitmix64), the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double signedUnit() { return uniform() * 2 - 1; }                               // [-1, 1)

private:
    uint64_t s_;
};

inline uint64_t mixSeed(uint64_t a, uint64_t b) {
    Rng r(a * 0x100000001B3ull ^ (b + 0x632BE59BD9B4E019ull));
    return r.next();
}

namespace detail {

struct Ctx {
    std::string path;       // field path for messages
    uint64_t seed = 1;
    double pitchMul = 1;    // from repeat jitter and sequences
    double filterMul = 1;
    bool circular = false;  // this layer spans a looping recipe: one period of length loopLen
    double loopLen = 0;
};

inline RecipeError fault(const std::string& path, const std::string& what) {
    return RecipeError((path.empty() ? std::string("recipe") : path) + ": " + what);
}

inline void checkKeys(const Json& j, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) throw fault(path, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) throw fault(path, "unknown field '" + it.key() + "'");
    }
}

inline double num(const Json& j, const char* key, double fallback, const std::string& path) {
    if (!j.contains(key)) return fallback;
    const Json& v = j.at(key);
    if (!v.is_number()) throw fault(path + "." + key, "expected a number");
    return v.get<double>();
}

inline double positive(const Json& j, const char* key, double fallback, const std::string& path) {
    double v = num(j, key, fallback, path);
    if (!(v > 0)) throw fault(path + "." + key, "must be greater than 0");
    return v;
}

inline std::string text(const Json& j, const char* key, const std::string& fallback, const std::string& path) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_string()) throw fault(path + "." + key, "expected a text");
    return j.at(key).get<std::string>();
}

// "A4" = 440 Hz; sharps "#", flats "b"; or a plain number of Hz.
inline double noteFrequency(const Json& n, const std::string& path) {
    if (n.is_number()) return n.get<double>();
    if (!n.is_string()) throw fault(path, "expected a note name like \"C4\" or a frequency");
    std::string s = n.get<std::string>();
    static const std::map<char, int> base{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (s.empty() || !base.count(char(std::toupper(s[0])))) throw fault(path, "bad note name '" + s + "'");
    int semis = base.at(char(std::toupper(s[0])));
    size_t i = 1;
    while (i < s.size() && (s[i] == '#' || s[i] == 'b')) semis += s[i++] == '#' ? 1 : -1;
    if (i >= s.size()) throw fault(path, "note '" + s + "' has no octave");
    int octave = 0;
    try {
        size_t used = 0;
        octave = std::stoi(s.substr(i), &used);
        if (used != s.size() - i) throw std::invalid_argument("");
    } catch (...) {
        throw fault(path, "bad octave in note '" + s + "'");
    }
    int midi = (octave + 1) * 12 + semis;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

inline bool isRest(const Json& n) { return n.is_string() && (n == "r" || n == "-" || n == "rest"); }

// In a loop, a rate that runs the whole time becomes a whole number of cycles per loop.
inline double loopRate(double hz, const Ctx& c) {
    if (!c.circular || c.loopLen <= 0 || hz <= 0) return hz;
    return std::max(1.0, std::round(hz * c.loopLen)) / c.loopLen;
}

// ---- envelope ----
struct Envelope {
    double attack = 0.005, decay = 0, sustain = 1, release = 0.01, curve = 1;
    bool none = false;  // a looped layer spanning the loop holds its level
    double level(double t, double gate) const {
        if (none) return 1;
        auto seg = [&](double x) { return curve == 1 ? x : std::pow(x, curve); };
        auto held = [&](double u) {
            if (u < attack) return u / attack;
            if (u < attack + decay) return sustain + (1 - sustain) * seg(1 - (u - attack) / decay);
            return sustain;
        };
        if (t < gate) return held(t);
        if (release <= 0) return 0.0;
        double x = (t - gate) / release;
        return x >= 1 ? 0.0 : held(gate) * seg(1 - x);
    }
};

inline Envelope readEnvelope(const Json& j, const std::string& path) {
    Envelope e;
    if (!j.contains("envelope")) return e;
    const Json& v = j.at("envelope");
    std::string p = path + ".envelope";
    checkKeys(v, p, {"attack", "decay", "sustain", "release", "curve"});
    e.attack = num(v, "attack", e.attack, p);
    e.decay = num(v, "decay", e.decay, p);
    e.sustain = num(v, "sustain", e.sustain, p);
    e.release = num(v, "release", e.release, p);
    e.curve = positive(v, "curve", e.curve, p);
    if (e.attack < 0 || e.decay < 0 || e.release < 0) throw fault(p, "times must not be negative");
    if (e.sustain < 0 || e.sustain > 1) throw fault(p + ".sustain", "must be within 0..1");
    return e;
}

// ---- biquad filters (low/high/band pass), optionally swept exponentially ----
struct FilterSpec {
    std::string type;
    double freq = 1000, freqEnd = 0, q = 0.707;
};

inline std::vector<FilterSpec> readFilters(const Json& j, const std::string& path) {
    std::vector<FilterSpec> out;
    if (!j.contains("filter")) return out;
    const Json& f = j.at("filter");
    auto one = [&](const Json& v, const std::string& p) {
        checkKeys(v, p, {"type", "freq", "freqEnd", "q"});
        FilterSpec s;
        s.type = text(v, "type", "lowpass", p);
        if (s.type != "lowpass" && s.type != "highpass" && s.type != "bandpass")
            throw fault(p + ".type", "unknown filter '" + s.type + "' (lowpass, highpass, bandpass)");
        s.freq = positive(v, "freq", s.freq, p);
        s.freqEnd = v.contains("freqEnd") ? positive(v, "freqEnd", 1, p) : s.freq;
        s.q = positive(v, "q", s.q, p);
        out.push_back(s);
    };
    if (f.is_array())
        for (size_t i = 0; i < f.size(); ++i) one(f[i], path + ".filter[" + std::to_string(i) + "]");
    else
        one(f, path + ".filter");
    return out;
}

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void set(const std::string& type, double f, double q) {
        f = std::clamp(f, 10.0, kRate * 0.45);
        double w = 2 * kPi * f / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        if (type == "lowpass") {
            b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
        } else if (type == "highpass") {
            b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2;
        } else {  // band pass, 0 dB at the centre
            b0 = alpha; b1 = 0; b2 = -alpha;
        }
        a1 = -2 * cw; a2 = 1 - alpha;
        b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0;
    }
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

inline void applyFilter(std::vector<float>& buf, const FilterSpec& s, const Ctx& c) {
    if (buf.empty()) return;
    Biquad bq;
    double f0 = s.freq * c.filterMul, f1 = s.freqEnd * c.filterMul;
    bool sweep = f0 != f1 && !c.circular;
    bq.set(s.type, f0, s.q);
    size_t n = buf.size();
    if (c.circular) {
        // Run round the loop once to settle the filter's state, then filter for real.
        for (size_t i = 0; i < n; ++i) bq.run(buf[i]);
        for (size_t i = 0; i < n; ++i) buf[i] = float(bq.run(buf[i]));
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        if (sweep && i % 32 == 0) bq.set(s.type, f0 * std::pow(f1 / f0, double(i) / n), s.q);
        buf[i] = float(bq.run(buf[i]));
    }
}

// ---- modulation ----
struct Mod {
    double rate = 0, rateEnd = 0, depth = 0, depthEnd = 0;
    bool on = false;
};

inline Mod readMod(const Json& j, const char* key, const std::string& path) {
    Mod m;
    if (!j.contains(key)) return m;
    std::string p = path + "." + key;
    const Json& v = j.at(key);
    checkKeys(v, p, {"rate", "rateEnd", "depth", "depthEnd"});
    m.on = true;
    m.rate = positive(v, "rate", 5, p);
    m.rateEnd = v.contains("rateEnd") ? positive(v, "rateEnd", 1, p) : m.rate;
    m.depth = num(v, "depth", 0.5, p);
    m.depthEnd = num(v, "depthEnd", m.depth, p);
    return m;
}

// Phase-accumulating sine LFO whose rate and depth glide linearly over `len` seconds.
struct Lfo {
    Mod m;
    double len = 1, phase = 0;
    double depth = 0;  // depth at the last step
    // The sine scaled by the current depth.
    double step(double t) {
        double x = len > 0 ? std::min(t / len, 1.0) : 0;
        double rate = m.rate + (m.rateEnd - m.rate) * x;
        depth = m.depth + (m.depthEnd - m.depth) * x;
        double v = std::sin(2 * kPi * phase) * depth;
        phase += rate / kRate;
        phase -= std::floor(phase);
        return v;
    }
};

inline void addAt(std::vector<float>& into, const std::vector<float>& src, long offset, double gain, bool wrap) {
    if (wrap) {
        long n = long(into.size());
        if (n == 0) return;
        for (size_t i = 0; i < src.size(); ++i) into[size_t(((offset + long(i)) % n + n) % n)] += float(src[i] * gain);
        return;
    }
    if (offset < 0) offset = 0;
    if (into.size() < size_t(offset) + src.size()) into.resize(size_t(offset) + src.size(), 0.f);
    for (size_t i = 0; i < src.size(); ++i) into[size_t(offset) + i] += float(src[i] * gain);
}

std::vector<float> renderLayer(const Json& j, const Ctx& ctx, double spanDuration);

// ---- sources ----
inline double wave(const std::string& w, double ph, double width) {
    switch (w[1]) {
        case 'i': return std::sin(2 * kPi * ph);                              // sine
        case 'q': return ph < 0.5 ? 1.0 : -1.0;                               // square
        case 'r': return ph < 0.5 ? 4 * ph - 1 : 3 - 4 * ph;                  // triangle
        case 'a': return 2 * ph - 1;                                          // saw
        default: return ph < width ? 1.0 : -1.0;                              // pulse
    }
}

inline void renderTone(std::vector<float>& buf, const Json& j, const Ctx& c, double gate) {
    const std::string& p = c.path;
    std::string w = text(j, "wave", "sine", p);
    if (w != "sine" && w != "square" && w != "triangle" && w != "saw" && w != "pulse")
        throw fault(p + ".wave", "unknown wave '" + w + "' (sine, square, triangle, saw, pulse)");
    double width = num(j, "width", 0.5, p);
    if (!j.contains("freq")) throw fault(p + ".freq", "missing (a note name or Hz)");
    double f0 = noteFrequency(j.at("freq"), p + ".freq") * c.pitchMul;
    double f1 = j.contains("freqEnd") ? noteFrequency(j.at("freqEnd"), p + ".freqEnd") * c.pitchMul : f0;
    if (f0 <= 0 || f1 <= 0) throw fault(p + ".freq", "must be greater than 0");
    double sweepTime = j.contains("sweepTime") ? positive(j, "sweepTime", 1, p) : gate;
    std::string sweepShape = text(j, "sweep", "exp", p);
    if (sweepShape != "exp" && sweepShape != "linear") throw fault(p + ".sweep", "expected \"exp\" or \"linear\"");
    if (c.circular) f1 = f0 = loopRate(f0, c);
    // partials: [[ratio, amplitude, decay seconds (optional)], ...]
    struct Partial { double ratio, amp, decay, phase; };
    std::vector<Partial> parts;
    if (j.contains("partials")) {
        const Json& ps = j.at("partials");
        if (!ps.is_array() || ps.empty()) throw fault(p + ".partials", "expected a list of [ratio, amplitude, decay]");
        for (size_t i = 0; i < ps.size(); ++i) {
            const Json& e = ps[i];
            std::string pp = p + ".partials[" + std::to_string(i) + "]";
            if (!e.is_array() || e.size() < 2 || e.size() > 3 || !e[0].is_number() || !e[1].is_number() ||
                (e.size() == 3 && !e[2].is_number()))
                throw fault(pp, "expected [ratio, amplitude] or [ratio, amplitude, decay seconds]");
            double ratio = e[0].get<double>();
            if (c.circular) ratio = loopRate(f0 * ratio, c) / f0;
            parts.push_back({ratio, e[1].get<double>(), e.size() == 3 ? e[2].get<double>() : 0, 0});
        }
    } else {
        parts.push_back({1, 1, 0, 0});
    }
    Mod vib = readMod(j, "vibrato", p);
    if (c.circular) vib.rate = vib.rateEnd = loopRate(vib.rate, c);
    Lfo vlfo{vib, double(buf.size()) / kRate};
    // drift: smooth random pitch wander {amount: fraction, rate: Hz}
    double driftAmount = 0, driftRate = 10;
    if (j.contains("drift")) {
        checkKeys(j.at("drift"), p + ".drift", {"amount", "rate"});
        driftAmount = num(j.at("drift"), "amount", 0.05, p + ".drift");
        driftRate = positive(j.at("drift"), "rate", 10, p + ".drift");
    }
    Rng rng(mixSeed(c.seed, 17));
    double driftTarget = 0, driftValue = 0, driftPos = 0, driftPrev = 0;
    for (auto& pt : parts) pt.phase = j.contains("phase") ? num(j, "phase", 0, p) : 0;
    for (size_t i = 0; i < buf.size(); ++i) {
        double t = double(i) / kRate;
        double f;
        double x = std::min(t / sweepTime, 1.0);
        f = sweepShape == "exp" ? f0 * std::pow(f1 / f0, x) : f0 + (f1 - f0) * x;
        if (vib.on) f *= 1 + vlfo.step(t);
        if (driftAmount > 0) {
            driftPos += driftRate / kRate;
            if (driftPos >= 1) { driftPos -= 1; driftPrev = driftTarget; driftTarget = rng.signedUnit(); }
            double s = driftPos * driftPos * (3 - 2 * driftPos);
            driftValue = driftPrev + (driftTarget - driftPrev) * s;
            f *= 1 + driftAmount * driftValue;
        }
        double v = 0;
        for (auto& pt : parts) {
            double a = pt.amp;
            if (pt.decay > 0) a *= std::exp(-t / pt.decay);
            v += a * wave(w, pt.phase, width);
            pt.phase += f * pt.ratio / kRate;
            pt.phase -= std::floor(pt.phase);
        }
        buf[i] += float(v);
    }
}

inline void renderNoise(std::vector<float>& buf, const Json& j, const Ctx& c) {
    std::string kind = text(j, "noise", "white", c.path);
    if (kind != "white" && kind != "pink" && kind != "brown")
        throw fault(c.path + ".noise", "unknown noise '" + kind + "' (white, pink, brown)");
    Rng rng(mixSeed(c.seed, 29));
    // Pink-ish: the sum of three one-pole filtered whites (a common cheap approximation).
    double b0 = 0, b1 = 0, b2 = 0, brown = 0;
    auto sample = [&]() {
        double w = rng.signedUnit();
        if (kind == "white") return w;
        if (kind == "pink") {
            b0 = 0.99765 * b0 + w * 0.0990460;
            b1 = 0.96300 * b1 + w * 0.2965164;
            b2 = 0.57000 * b2 + w * 1.0526913;
            return (b0 + b1 + b2 + w * 0.1848) * 0.3;
        }
        brown = (brown + 0.02 * w) / 1.02;
        return brown * 3.5;
    };
    if (c.circular && kind != "white")  // settle the colouring filters round the loop
        for (size_t i = 0; i < buf.size(); ++i) sample();
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += float(sample());
}

inline double layerGain(const Json& j, const std::string& p) {
    if (j.contains("gainDb")) return std::pow(10.0, num(j, "gainDb", 0, p) / 20);
    return num(j, "gain", 1, p);
}

inline const Json& needArray(const Json& j, const char* key, const std::string& p) {
    if (!j.contains(key) || !j.at(key).is_array()) throw fault(p + "." + key, "expected a list");
    return j.at(key);
}

// Renders a layer's own content (before envelope, tremolo, filter, gain).
inline std::vector<float> renderContent(const Json& j, const Ctx& c, double gate, size_t length) {
    std::string type = text(j, "type", "", c.path);
    std::vector<float> buf(length, 0.f);
    if (type == "tone") {
        renderTone(buf, j, c, gate);
    } else if (type == "noise") {
        renderNoise(buf, j, c);
    } else if (type == "group") {
        const Json& ls = needArray(j, "layers", c.path);
        for (size_t i = 0; i < ls.size(); ++i) {
            Ctx cc = c;
            cc.path = (c.path.empty() ? "" : c.path + ".") + "layers[" + std::to_string(i) + "]";
            cc.seed = mixSeed(c.seed, i + 1);
            double start = num(ls[i], "start", 0, cc.path);
            cc.circular = c.circular && !ls[i].contains("start") && !ls[i].contains("duration");
            auto part = renderLayer(ls[i], cc, cc.circular ? c.loopLen : gate - start);
            addAt(buf, part, std::lround(start * kRate), 1, c.circular);
        }
    } else if (type == "sequence") {
        double bpm = positive(j, "bpm", 120, c.path);
        double beat = 60 / bpm, gateFrac = num(j, "gate", 0.9, c.path);
        int times = int(num(j, "repeat", 1, c.path));
        if (!j.contains("voice")) throw fault(c.path + ".voice", "missing (the layer that plays each note)");
        const Json& notes = needArray(j, "notes", c.path);
        double transpose = std::pow(2.0, num(j, "transpose", 0, c.path) / 12);
        double t = 0;
        size_t k = 0;
        for (int r = 0; r < times; ++r) {
            for (size_t i = 0; i < notes.size(); ++i, ++k) {
                std::string np = c.path + ".notes[" + std::to_string(i) + "]";
                const Json& n = notes[i];
                if (!n.is_array() || n.size() < 2 || n.size() > 3 || !n[1].is_number() || (n.size() == 3 && !n[2].is_number()))
                    throw fault(np, "expected [note or [chord notes], beats, velocity (optional)]");
                double beats = n[1].get<double>(), vel = n.size() == 3 ? n[2].get<double>() : 1;
                std::vector<Json> pitches;
                if (n[0].is_array()) for (auto& x : n[0]) pitches.push_back(x);
                else pitches.push_back(n[0]);
                for (size_t q = 0; q < pitches.size(); ++q) {
                    if (isRest(pitches[q])) continue;
                    Ctx cc = c;
                    cc.path = c.path + ".voice";
                    cc.circular = false;
                    cc.seed = mixSeed(c.seed, k * 16 + q + 1);
                    double hz = noteFrequency(pitches[q], np);
                    cc.pitchMul = c.pitchMul * transpose * hz / 440.0;  // the voice's freq is "A4" = 440 by default
                    Json voice = j.at("voice");
                    if (voice.is_object() && voice.value("type", "") == "tone" && !voice.contains("freq"))
                        voice["freq"] = 440.0;
                    auto part = renderLayer(voice, cc, beats * beat * gateFrac);
                    addAt(buf, part, std::lround(t * kRate), vel, c.circular);
                }
                t += beats * beat;
            }
        }
    } else if (type == "repeat") {
        if (!j.contains("layer")) throw fault(c.path + ".layer", "missing (the layer to repeat)");
        std::string pattern = text(j, "pattern", "", c.path);
        double every = positive(j, "every", 0.25, c.path);
        int count = int(num(j, "count", pattern.empty() ? 4 : double(pattern.size()), c.path));
        double jt = 0, jg = 0, jp = 0, jf = 0;
        if (j.contains("jitter")) {
            const Json& v = j.at("jitter");
            std::string p = c.path + ".jitter";
            checkKeys(v, p, {"time", "gain", "pitch", "filter"});
            jt = num(v, "time", 0, p); jg = num(v, "gain", 0, p); jp = num(v, "pitch", 0, p); jf = num(v, "filter", 0, p);
        }
        double g0 = 1, g1 = 1;
        if (j.contains("gainRamp")) {
            const Json& gr = j.at("gainRamp");
            if (!gr.is_array() || gr.size() != 2 || !gr[0].is_number() || !gr[1].is_number())
                throw fault(c.path + ".gainRamp", "expected [first copy's gain, last copy's gain]");
            g0 = gr[0].get<double>(); g1 = gr[1].get<double>();
        }
        Rng rng(mixSeed(c.seed, 41));
        for (int i = 0; i < count; ++i) {
            double g = 1;
            if (!pattern.empty()) {
                char s = pattern[size_t(i) % pattern.size()];
                if (s == '.' || s == '-' || s == ' ') continue;
                if (s == 'o') g = 0.5;
                else if (s != 'x' && s != 'X') throw fault(c.path + ".pattern", std::string("unknown step '") + s + "' (x, o, .)");
            }
            Ctx cc = c;
            cc.path = c.path + ".layer";
            cc.circular = false;
            cc.seed = mixSeed(c.seed, 1000 + i);
            double dt = jt * rng.signedUnit();
            g *= (1 + jg * rng.signedUnit()) * (count > 1 ? g0 + (g1 - g0) * i / (count - 1) : g0);
            cc.pitchMul = c.pitchMul * (1 + jp * rng.signedUnit());
            cc.filterMul = c.filterMul * (1 + jf * rng.signedUnit());
            auto part = renderLayer(j.at("layer"), cc, every);
            long at = std::lround((i * every + dt) * kRate);
            if (!c.circular && at < 0) at = 0;
            addAt(buf, part, at, g, c.circular);
        }
    } else if (type.empty()) {
        throw fault(c.path + ".type", "missing (tone, noise, group, sequence, repeat)");
    } else {
        throw fault(c.path + ".type", "unknown layer type '" + type + "' (tone, noise, group, sequence, repeat)");
    }
    if (c.circular) buf.resize(length, 0.f);
    return buf;
}

// A layer rendered with its envelope, tremolo, filters and gain. `spanDuration` is how long it
// sounds when it names no duration (the whole recipe, a sequence note, a repeat spacing).
inline std::vector<float> renderLayer(const Json& j, const Ctx& c, double spanDuration) {
    static const std::map<std::string, std::set<std::string>> extra{
        {"tone", {"wave", "width", "freq", "freqEnd", "sweep", "sweepTime", "partials", "vibrato", "drift", "phase"}},
        {"noise", {"noise"}},
        {"group", {"layers"}},
        {"sequence", {"bpm", "gate", "repeat", "voice", "notes", "transpose"}},
        {"repeat", {"layer", "pattern", "every", "count", "jitter", "gainRamp"}},
    };
    if (!j.is_object()) throw fault(c.path, "expected a layer object");
    std::string type = text(j, "type", "", c.path);
    if (auto it = extra.find(type); it != extra.end()) {
        for (auto kv = j.begin(); kv != j.end(); ++kv) {
            static const std::set<std::string> common{"type", "start", "duration", "gain", "gainDb", "envelope",
                                                      "tremolo", "filter", "seed"};
            if (!common.count(kv.key()) && !it->second.count(kv.key()))
                throw fault(c.path, "unknown field '" + kv.key() + "' for a " + type + " layer");
        }
    }
    Ctx cc = c;
    if (j.contains("seed")) cc.seed = mixSeed(uint64_t(num(j, "seed", 0, c.path)), 7);
    double gate = j.contains("duration") ? positive(j, "duration", 1, c.path) : spanDuration;
    if (gate <= 0) gate = 0.01;
    Envelope env = readEnvelope(j, c.path);
    // Containers (group, sequence, repeat) keep their content whole unless given an envelope;
    // sources get a few milliseconds of attack and release so that they never click.
    bool container = type == "group" || type == "sequence" || type == "repeat";
    if (!j.contains("envelope") && (cc.circular || container)) env.none = true;
    size_t length = cc.circular ? size_t(std::lround(cc.loopLen * kRate))
                                : size_t(std::ceil((gate + (env.none ? 0 : env.release)) * kRate));
    std::vector<float> buf = renderContent(j, cc, gate, length);
    Mod trem = readMod(j, "tremolo", c.path);
    if (cc.circular) trem.rate = trem.rateEnd = loopRate(trem.rate, cc);
    Lfo tl{trem, double(buf.size()) / kRate};
    for (size_t i = 0; i < buf.size(); ++i) {
        double t = double(i) / kRate;
        double a = cc.circular ? 1 : env.level(t, gate);
        if (trem.on) {
            double v = tl.step(t);
            a *= 1 - std::clamp((v + tl.depth) * 0.5, 0.0, 1.0);
        }
        buf[i] *= float(a);
    }
    if (!env.none && buf.size() > length) buf.resize(length);  // silent past the release
    for (const auto& f : readFilters(j, c.path)) applyFilter(buf, f, cc);
    double g = layerGain(j, c.path);
    for (auto& s : buf) s *= float(g);
    return buf;
}

}  // namespace detail

struct Rendered {
    std::vector<float> samples;  // -1..1
    bool loop = false;
};

// Renders a recipe. Throws RecipeError naming the field at fault.
inline Rendered render(const Json& recipe) {
    using namespace detail;
    checkKeys(recipe, "", {"description", "duration", "seed", "peakDb", "loop", "layers", "fadeOut"});
    double duration = positive(recipe, "duration", 1, "recipe");
    Rendered out;
    out.loop = recipe.value("loop", false);
    if (recipe.contains("loop") && !recipe.at("loop").is_boolean()) throw fault("loop", "expected true or false");
    Ctx c;
    c.seed = mixSeed(uint64_t(num(recipe, "seed", 1, "recipe")), 3);
    c.circular = out.loop;
    c.loopLen = duration;
    Json top{{"type", "group"}, {"layers", recipe.contains("layers") ? recipe.at("layers") : Json()}};
    if (!top["layers"].is_array() || top["layers"].empty()) throw fault("layers", "expected a list of layers");
    // The whole recipe is one group; without a loop, sound past the duration is cut with a short fade.
    std::vector<float> buf;
    {
        Ctx cc = c;
        cc.path = "";
        buf = renderContent(top, cc, duration, size_t(std::lround(duration * kRate)));
    }
    size_t n = size_t(std::lround(duration * kRate));
    buf.resize(n, 0.f);
    if (!out.loop) {
        double fade = num(recipe, "fadeOut", 0.02, "recipe");
        size_t fn = std::min(n, size_t(fade * kRate));
        for (size_t i = 0; i < fn; ++i) buf[n - 1 - i] *= float(double(i) / fn);
    }
    // Remove any constant offset, then normalise the peak.
    double mean = 0;
    for (float s : buf) mean += s;
    mean /= double(std::max<size_t>(n, 1));
    double peak = 0;
    for (auto& s : buf) {
        s = float(s - mean);
        peak = std::max(peak, double(std::fabs(s)));
    }
    double target = std::pow(10.0, num(recipe, "peakDb", -3, "recipe") / 20);
    if (peak > 0)
        for (auto& s : buf) s = float(s * target / peak);
    out.samples = std::move(buf);
    return out;
}

// 16-bit PCM mono WAV bytes.
inline std::string wavBytes(const std::vector<float>& samples) {
    std::string b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { b.push_back(char(v & 0xFF)); b.push_back(char(v >> 8)); };
    uint32_t dataSize = uint32_t(samples.size() * 2);
    b += "RIFF"; u32(36 + dataSize); b += "WAVE";
    b += "fmt "; u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
    b += "data"; u32(dataSize);
    for (float s : samples) {
        long v = std::lround(std::clamp(double(s), -1.0, 1.0) * 32767.0);
        u16(uint16_t(int16_t(v)));
    }
    return b;
}

}  // namespace synth
