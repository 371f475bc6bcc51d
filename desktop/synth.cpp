// Every sound of the game is computed here from a few numbers in the scene file. The goal is
// recognisable cues (a rising motor, a door's hiss, a bell, a murmuring announcement) at
// sane levels, not realism: each kind is a handful of oscillators, noise and filters.
#include "desktop/synth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace desktop {

namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kMaxSeconds = 120;   // a longer clip is a typo in a scene, not a sound
constexpr float kPeak = 0.5f;         // leaves room for several voices at once
constexpr float kMusicPeak = 0.18f;   // background music sits well under every cue

/// Deterministic noise: the same description always sounds the same.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    /// Uniform in [-1, 1).
    double operator()() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<double>(s_ >> 8) * (2.0 / 16777216.0) - 1.0;
    }

private:
    std::uint32_t s_;
};

std::uint32_t hashText(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

/// The "synth" object, read with a default for whatever is missing or of the wrong type.
class Knobs {
public:
    explicit Knobs(const json* j) : j_(j) {}

    const json* get(const char* key) const {
        if (!j_ || !j_->is_object()) return nullptr;
        auto it = j_->find(key);
        return it == j_->end() ? nullptr : &*it;
    }
    double num(const char* key, double fallback, double lo, double hi) const {
        const json* v = get(key);
        double x = fallback;
        if (v && v->is_number()) x = v->get<double>();
        else if (v && v->is_boolean()) x = v->get<bool>() ? 1 : 0;
        if (!std::isfinite(x)) x = fallback;
        return std::clamp(x, lo, hi);
    }
    bool flag(const char* key) const {
        const json* v = get(key);
        if (!v) return false;
        if (v->is_boolean()) return v->get<bool>();
        if (v->is_number()) return v->get<double>() != 0;
        return false;
    }
    std::vector<double> numbers(const char* key) const {
        std::vector<double> out;
        const json* v = get(key);
        if (!v || !v->is_array()) return out;
        for (const auto& e : *v)
            if (e.is_number() && std::isfinite(e.get<double>())) out.push_back(e.get<double>());
        return out;
    }
    std::string text(const char* key) const {
        const json* v = get(key);
        return v && v->is_string() ? v->get<std::string>() : std::string();
    }

private:
    const json* j_;
};

/// Topology-preserving state-variable filter: stable while its frequency moves.
struct Svf {
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    struct Out {
        double low, band, high;
    };
    void tune(double fc, double q, double rate) {
        fc = std::clamp(fc, 10.0, 0.45 * rate);
        double g = std::tan(kPi * fc / rate);
        k = 1 / std::max(q, 0.05);
        a1 = 1 / (1 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    Out step(double x) {
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {v2, v1, x - k * v1 - v2};
    }
    /// Band-pass with a peak gain of one.
    double band(double x) { return k * step(x).band; }
};

/// One-pole smoothing of a control value (formant glides, envelopes).
struct Glide {
    double y = 0, a = 1;
    Glide(double start, double seconds, double rate) : y(start), a(1 - std::exp(-1 / (std::max(seconds, 1e-4) * rate))) {}
    double step(double target) { return y += a * (target - y); }
};

/// What every kind writes into.
struct Ctx {
    std::vector<float>& out;  ///< the clip's samples, plus the overlap a loop is joined with
    double rate;
    double length;            ///< the clip's length in seconds: envelopes are laid out on it
    bool loop;
    Noise noise;

    std::size_t size() const { return out.size(); }
    double time(std::size_t i) const { return static_cast<double>(i) / rate; }
    std::size_t index(double t) const { return static_cast<std::size_t>(std::max(0.0, std::round(t * rate))); }
    /// A looping clip repeats every `length` seconds, so its steady tones must fit a whole
    /// number of cycles in it; the overlap then matches the start exactly.
    double fit(double hz) const { return loop ? std::max(1.0, std::round(hz * length)) / length : hz; }
    /// Partials above this would alias.
    bool audible(double hz) const { return hz > 0 && hz < 0.45 * rate; }
};

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

double sine(double cycles) { return std::sin(kTwoPi * cycles); }

/// Sum of gain(h) * sin(h * phase) for h = 1..count, with one sin and one cos in all:
/// sin(h x) = 2 cos(x) sin((h - 1) x) - sin((h - 2) x).
template <class Gain>
double harmonics(double cycles, int count, Gain gain) {
    double x = kTwoPi * cycles;
    double c2 = 2 * std::cos(x), prev = 0, cur = std::sin(x), sum = 0;
    for (int h = 1; h <= count; ++h) {
        sum += gain(h) * cur;
        double next = c2 * cur - prev;
        prev = cur;
        cur = next;
    }
    return sum;
}

// ---------------------------------------------------------------- struck tones

struct Partial {
    double ratio, gain;
};

constexpr int kMaxPartials = 6;

struct Timbre {
    Partial partials[kMaxPartials];
    int count;
    double decay;  ///< seconds for the fundamental to fall to 1/e
};

// Chime timbres, picked by "tone": soft ding, bright octave, metal bar, hollow, warm, bell.
constexpr Timbre kTimbres[] = {
    {{{1, 1}, {2, 0.25}, {3, 0.08}}, 3, 1.2},
    {{{1, 1}, {2, 0.45}, {4, 0.12}}, 3, 0.9},
    {{{1, 1}, {2.76, 0.35}, {5.40, 0.15}, {8.93, 0.06}}, 4, 1.0},
    {{{1, 1}, {3, 0.32}, {5, 0.14}, {7, 0.05}}, 4, 0.7},
    {{{0.5, 0.3}, {1, 1}, {2, 0.3}, {3, 0.18}}, 4, 1.4},
    {{{0.5, 0.3}, {1, 1}, {1.19, 0.4}, {1.56, 0.25}, {2, 0.3}, {2.51, 0.15}}, 6, 1.6},
};

/// Adds one struck note: every partial starts together and higher ones die sooner.
void strike(Ctx& c, double start, double hz, const Timbre& tb, double gain, double decay) {
    if (!c.audible(hz)) return;
    // Each partial is a phasor turned and shrunk a step per sample: far cheaper than
    // sin and exp per sample, and exact enough in double for a few seconds.
    struct Voice {
        double re, im, turnRe, turnIm, shrink, gain;
    } parts[kMaxPartials];
    int count = 0;
    for (int p = 0; p < tb.count; ++p) {
        double f = hz * tb.partials[p].ratio;
        if (!c.audible(f)) continue;
        double tau = decay / (1 + 0.6 * std::max(0.0, tb.partials[p].ratio - 1));
        double w = kTwoPi * f / c.rate;
        parts[count++] = {1, 0, std::cos(w), std::sin(w), std::exp(-1 / (tau * c.rate)), tb.partials[p].gain};
    }
    std::size_t from = c.index(start);
    std::size_t to = std::min(c.size(), c.index(start + 7 * decay));
    for (std::size_t i = from; i < to; ++i) {
        double attack = clamp01(static_cast<double>(i - from) / (0.004 * c.rate));
        double s = 0;
        for (int p = 0; p < count; ++p) {
            Voice& v = parts[p];
            s += v.gain * v.im;
            double re = (v.re * v.turnRe - v.im * v.turnIm) * v.shrink;
            v.im = (v.re * v.turnIm + v.im * v.turnRe) * v.shrink;
            v.re = re;
        }
        c.out[i] += static_cast<float>(gain * attack * s);
    }
}

/// Adds a plain tone with short gates, for beeps.
void tone(Ctx& c, double start, double seconds, double hz, double gain) {
    std::size_t from = c.index(start);
    std::size_t to = std::min(c.size(), c.index(start + seconds));
    double gate = std::min(0.005, seconds / 4);
    for (std::size_t i = from; i < to; ++i) {
        double t = c.time(i) - start;
        double g = clamp01(std::min(t, seconds - t) / gate);
        double s = sine(hz * t) + (c.audible(3 * hz) ? 0.15 * sine(3 * hz * t) : 0);
        c.out[i] += static_cast<float>(gain * g * s);
    }
}

// ---------------------------------------------------------------- kinds

/// A train's traction hum: harmonics of a motor tone over a rumble of wheels on rails.
/// "rise": pulling away, the tone climbs; "passing": a train sweeps by with rail clacks.
void motor(Ctx& c, const Knobs& k) {
    double f0 = k.num("pitch", 100, 20, 2000);
    bool passing = k.flag("passing");
    bool rise = k.flag("rise") && !passing && !c.loop;  // a loop cannot climb for ever
    if (!rise && !passing) f0 = c.fit(f0);
    double L = c.length;

    Svf rumble;
    rumble.tune(passing ? 900 : 450, 0.7, c.rate);
    // Wheels over rail joints as the cars go by: pairs of axles, two bogies a car.
    std::vector<double> clacks;
    if (passing) {
        const double car = 0.9;
        for (double t = 0.05; t < L; t += car)
            for (double off : {0.0, 0.1, 0.62, 0.72}) clacks.push_back(t + off);
    }
    std::size_t next = 0;
    double lastClack = -1;
    double ph = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        double t = c.time(i);
        double f = f0, amp = 1, noiseAmp = 0.35;
        if (passing) {
            double d = t - L / 2;
            amp = 1 / (1 + (d / (0.16 * L)) * (d / (0.16 * L)));
            f = f0 * (1 - 0.05 * std::tanh(d / 0.25));  // higher coming, lower going
            noiseAmp = 1.1 * amp;
        } else if (rise) {
            double p = clamp01(t / L);
            f = f0 * (1 + 1.5 * p);
            amp = (0.55 + 0.45 * p) * clamp01(t / 0.5);
            noiseAmp = (0.25 + 0.45 * p) * clamp01(t / 0.5);
        }
        ph += f / c.rate;
        ph -= std::floor(ph);
        static constexpr double kGains[] = {1, 0.5, 0.3, 0, 0.15};
        double s = harmonics(ph, 5, [&](int h) { return c.audible(h * f) ? kGains[h - 1] : 0.0; });
        double n = 4 * rumble.step(c.noise()).low;
        while (next < clacks.size() && clacks[next] <= t) lastClack = clacks[next++];
        double clack = 0;
        if (lastClack >= 0) {
            double dt = t - lastClack;
            clack = std::exp(-dt / 0.012) * (0.8 * sine(90 * dt) + 0.6 * c.noise());
        }
        c.out[i] = static_cast<float>(amp * 0.6 * s + noiseAmp * n + amp * 0.7 * clack);
    }
}

/// Bell-like notes at "notes" Hz, one every "step" seconds; "tone" picks the timbre.
void chime(Ctx& c, const Knobs& k) {
    std::vector<double> notes = k.numbers("notes");
    std::erase_if(notes, [&c](double hz) { return hz < 20 || !c.audible(hz); });
    if (notes.empty()) notes = {784, 659, 523};
    double step = k.num("step", 0.4, 0.02, 10);
    int which = static_cast<int>(k.num("tone", 0, 0, 1000)) % static_cast<int>(std::size(kTimbres));
    const Timbre& tb = kTimbres[which];
    for (std::size_t n = 0; n < notes.size(); ++n) {
        double start = static_cast<double>(n) * step;
        if (start >= c.length) break;
        double decay = std::min(tb.decay, std::max(0.05, (c.length - start) / 3));
        strike(c, start, notes[n], tb, 1, decay);
    }
}

/// A short thump: a falling low tone and a click. "heavy": deeper, longer, with the
/// ring of a metal lever and a second knock of its latch.
void clunk(Ctx& c, const Knobs& k) {
    bool heavy = k.flag("heavy");
    auto knock = [&c, heavy](double start, double gain) {
        double fHi = heavy ? 110 : 160, fLo = heavy ? 40 : 60;
        double sweep = heavy ? 0.06 : 0.03;
        double tau = std::min(heavy ? 0.25 : 0.06, std::max(0.01, c.length / 4));
        Svf click;
        click.tune(2500, 0.7, c.rate);
        double ph = 0;
        for (std::size_t i = c.index(start); i < c.size(); ++i) {
            double t = c.time(i) - start;
            if (t > 8 * tau) break;
            double f = fLo + (fHi - fLo) * std::exp(-t / sweep);
            ph += f / c.rate;
            double body = sine(ph) * std::exp(-t / tau) * clamp01(t / 0.001);
            double hit = 2.5 * click.step(c.noise()).low * std::exp(-t / 0.004);
            c.out[i] += static_cast<float>(gain * (body + hit));
        }
    };
    knock(0, 1);
    if (!heavy) return;
    knock(std::min(0.12, c.length / 4), 0.5);
    const Partial ring[] = {{310, 0.3}, {523, 0.25}, {897, 0.18}, {1250, 0.1}};
    for (std::size_t i = 0; i < c.size(); ++i) {
        double t = c.time(i);
        double s = 0;
        for (const Partial& p : ring)
            if (c.audible(p.ratio)) s += p.gain * sine(p.ratio * t) * std::exp(-t / (0.4 - p.ratio / 5000));
        c.out[i] += static_cast<float>(s * clamp01(t / 0.002));
    }
}

/// Door air: band-passed noise that bursts out and dies away, falling slightly in pitch.
/// "pitch" 1..5 moves the band up so that each car's doors sound a little different.
void air(Ctx& c, const Knobs& k) {
    double p = k.num("pitch", 3, 1, 5);
    double fc = 1400 + 450 * (p - 1);
    double q = 0.9 + 0.15 * p;
    Svf band, floor;
    floor.tune(600, 0.5, c.rate);
    double L = c.length;
    for (std::size_t i = 0; i < c.size(); ++i) {
        double t = c.time(i);
        if (i % 32 == 0) band.tune(c.loop ? fc : fc * (1 - 0.3 * clamp01(t / L)), q, c.rate);
        double x = c.noise();
        double env = c.loop ? 1 : clamp01(t / 0.02) * std::exp(-std::max(0.0, t - 0.15) / (0.35 * L));
        double s = band.band(x) + 0.12 * floor.step(x).high;
        c.out[i] = static_cast<float>(env * s);
    }
}

/// An emergency stop: a wavering wheel squeal over a hiss of air and the rumble of the
/// rails. Loops cleanly when asked to.
void brake(Ctx& c, const Knobs& k) {
    double base = k.num("pitch", 2900, 300, 8000);
    double f = c.fit(base);
    double wobble = c.fit(5.3), swell = c.fit(0.7);
    Svf hiss, rumble;
    hiss.tune(3000, 0.7, c.rate);
    rumble.tune(200, 0.7, c.rate);
    double L = c.length;
    for (std::size_t i = 0; i < c.size(); ++i) {
        double t = c.time(i);
        // The vibrato is a whole number of cycles per loop, and so is the phase it adds.
        double ph = f * t + (0.015 * f / (kTwoPi * wobble)) * std::sin(kTwoPi * wobble * t);
        double amp = 0.6 + 0.4 * std::sin(kTwoPi * swell * t);
        double squeal = sine(ph) + (c.audible(2 * f) ? 0.3 * sine(2 * ph) : 0);
        double x = c.noise();
        double s = 0.8 * amp * squeal + 0.5 * hiss.step(x).high + 2.5 * rumble.step(x).low;
        double env = c.loop ? 1 : clamp01(t / 0.05) * clamp01((L - t) / (0.4 * L));
        c.out[i] = static_cast<float>(env * s);
    }
}

/// One syllable of the announcer's murmur.
struct Syllable {
    double start, dur;
    int vowel;
    bool consonant;
};

bool isSmallKana(char32_t cp) {
    switch (cp) {
        case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': case U'っ': case U'ゃ': case U'ゅ': case U'ょ':
        case U'ァ': case U'ィ': case U'ゥ': case U'ェ': case U'ォ': case U'ッ': case U'ャ': case U'ュ': case U'ョ':
            return true;
        default:
            return false;
    }
}

/// Code points of UTF-8 text; a broken byte counts as one unknown character.
std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b : b & (0x3f >> extra);
        bool ok = true;
        for (int e = 1; e <= extra; ++e) {
            auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(e)]);
            if ((n & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (n & 0x3f);
        }
        out.push_back(ok ? cp : U'?');
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

/// The rhythm of the text read aloud: a mora per kana, two per kanji, a few per Latin word,
/// pauses at commas and full stops.
std::vector<Syllable> syllables(std::string_view text, double& total) {
    std::vector<Syllable> out;
    double t = 0;
    std::uint32_t h = hashText(text);
    auto add = [&](double dur, char32_t cp) {
        h = (h ^ static_cast<std::uint32_t>(cp)) * 16777619u;
        out.push_back({t, dur, static_cast<int>((h >> 8) % 5), ((h >> 16) % 10) < 6});
        t += dur;
    };
    std::vector<char32_t> cps = codePoints(text);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        bool letter = (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
        if (letter) {
            std::size_t j = i;
            while (j < cps.size() && ((cps[j] >= U'a' && cps[j] <= U'z') || (cps[j] >= U'A' && cps[j] <= U'Z'))) ++j;
            std::size_t count = std::max<std::size_t>(1, (j - i + 1) / 3);
            for (std::size_t s = 0; s < count; ++s) add(0.13, cps[i + s]);
            i = j - 1;
        } else if (cp >= U'0' && cp <= U'9') {
            add(0.12, cp);
            add(0.12, cp + 1);
        } else if (cp == U' ') {
            t += 0.05;
        } else if (cp == U'.' || cp == U'!' || cp == U'?' || cp == U'。' || cp == U'！' || cp == U'？') {
            t += 0.45;
        } else if (cp == U',' || cp == U'、') {
            t += 0.25;
        } else if (cp == U'ー') {
            if (!out.empty()) {
                out.back().dur += 0.1;
                t += 0.1;
            }
        } else if (isSmallKana(cp)) {
            add(0.07, cp);
        } else if (cp >= 0x3040 && cp <= 0x30ff) {
            add(0.12, cp);
        } else if (cp >= 0x4e00 && cp <= 0x9fff) {
            add(0.11, cp);
            add(0.11, cp + 1);
        } else {
            add(0.1, cp);
        }
    }
    total = t;
    return out;
}

/// Formants of a, i, u, e, o.
constexpr double kVowels[5][3] = {
    {730, 1090, 2440}, {270, 2290, 3010}, {300, 870, 2240}, {530, 1840, 2480}, {570, 840, 2410}};

/// A murmur with the rhythm and falling tune of speech, through a small loudspeaker.
/// Written into `out` from `from` seconds for at most `room` seconds, peaking at one.
void murmur(Ctx& c, std::vector<float>& out, std::string_view text, double from, double room) {
    double total = 0;
    std::vector<Syllable> syl = syllables(text, total);
    if (syl.empty()) {
        // No text: a few generic syllables.
        for (int s = 0; s < 12; ++s) syl.push_back({s * 0.13, 0.13, (s * 3) % 5, s % 2 == 0});
        total = 12 * 0.13;
    }
    double scale = total > room ? room / total : 1;
    for (Syllable& s : syl) {
        s.start = from + s.start * scale;
        s.dur *= scale;
    }
    double end = syl.back().start + syl.back().dur;

    Svf f1, f2, f3, consonant, lowCut, highCut;
    consonant.tune(3500, 0.8, c.rate);
    lowCut.tune(250, 0.7, c.rate);
    highCut.tune(3800, 0.7, c.rate);
    Glide g1(kVowels[syl[0].vowel][0], 0.015, c.rate), g2(kVowels[syl[0].vowel][1], 0.015, c.rate),
        g3(kVowels[syl[0].vowel][2], 0.015, c.rate);
    std::size_t cur = 0;
    double phase = 0, phraseStart = syl[0].start;
    float peak = 0;
    for (std::size_t i = c.index(from); i < std::min(out.size(), c.index(end + 0.05)); ++i) {
        double t = c.time(i);
        while (cur + 1 < syl.size() && syl[cur + 1].start <= t) {
            // A gap longer than a breath starts a new phrase, whose tune starts high again.
            if (syl[cur + 1].start - (syl[cur].start + syl[cur].dur) > 0.15) phraseStart = syl[cur + 1].start;
            ++cur;
        }
        const Syllable& s = syl[cur];
        double u = (t - s.start) / s.dur;
        double env = (u >= 0 && u <= 1) ? std::pow(std::sin(kPi * u), 0.6) : 0;
        // Pitch falls through a phrase, with a little wander.
        double f0 = 190 - 40 * clamp01((t - phraseStart) / 1.6) + 4 * std::sin(kTwoPi * 3 * t);
        phase += f0 / c.rate;
        phase -= std::floor(phase);
        // A sawtooth with its jump smoothed (polyBLEP) stands in for the voice.
        double dt = f0 / c.rate, saw = 2 * phase - 1;
        if (phase < dt) {
            double x = phase / dt;
            saw -= x + x - x * x - 1;
        } else if (phase > 1 - dt) {
            double x = (phase - 1) / dt;
            saw -= x * x + x + x + 1;
        }
        if (i % 16 == 0) {
            f1.tune(g1.y, 6, c.rate);
            f2.tune(g2.y, 10, c.rate);
            f3.tune(g3.y, 12, c.rate);
        }
        g1.step(kVowels[s.vowel][0]);
        g2.step(kVowels[s.vowel][1]);
        g3.step(kVowels[s.vowel][2]);
        double voiced = env * saw;
        double v = f1.band(voiced) + 0.7 * f2.band(voiced) + 0.35 * f3.band(voiced);
        double since = t - s.start;
        double hiss = (s.consonant && since >= 0 && since < 0.03) ? 0.25 * consonant.step(c.noise()).high : 0;
        double x = highCut.step(lowCut.step(v + hiss).high).low;
        out[i] = static_cast<float>(x);
        peak = std::max(peak, std::abs(out[i]));
    }
    if (peak > 0)
        for (float& x : out) x /= peak;
}

/// The attention cue, two falling bell tones, then the murmur of the text (which the
/// renderer shows as a caption).
void announcement(Ctx& c, const Knobs& k) {
    double squeeze = std::min(1.0, c.length / 1.6);
    strike(c, 0, 659.3, kTimbres[0], 1, 0.6 * squeeze);
    strike(c, 0.4 * squeeze, 523.3, kTimbres[0], 1, 0.6 * squeeze);
    double from = 1.0 * squeeze;
    double room = c.length - from - std::min(0.25, c.length / 8);
    if (room <= 0.05) return;
    std::vector<float> voice(c.size(), 0.0f);
    murmur(c, voice, k.text("text"), from, room);
    for (std::size_t i = 0; i < c.size(); ++i) c.out[i] += 0.6f * voice[i];
}

/// A fast alternation of two square-ish tones. Each tone starts at zero phase, so the clip
/// is a whole number of identical cycles and loops without a seam.
void alarm(Ctx& c, const Knobs& k) {
    double p = k.num("pitch", 1, 1, 5);
    double hi = 900 + 250 * (p - 1), lo = hi * 0.8;
    double half = 0.125 / (1 + 0.2 * (p - 1));
    double cycles = std::max(1.0, std::round(c.length / (2 * half)));
    half = c.length / (2 * cycles);
    for (std::size_t i = 0; i < c.size(); ++i) {
        double t = c.time(i);
        double seg = std::floor(t / half);
        double tau = t - seg * half;
        double f = std::fmod(seg, 2.0) < 1 ? hi : lo;
        double gate = clamp01(std::min(tau, half - tau) / 0.003);
        double s = 0;
        for (int h = 1; h <= 7; h += 2)
            if (c.audible(h * f)) s += sine(h * f * tau) / h;
        c.out[i] = static_cast<float>(gate * s);
    }
}

struct Note {
    int midi;
    double beats;
};

// The platform melodies: short, bright and ending on the home note.
const std::vector<Note> kMelodies[] = {
    {{72, 1}, {76, 1}, {79, 1}, {84, 1}, {79, 1}, {76, 1}, {72, 2}},
    {{76, 1}, {79, 1}, {81, 1}, {79, 1}, {76, 1}, {74, 1}, {72, 2}},
    {{67, 1}, {72, 1}, {74, 1}, {76, 1}, {74, 1}, {72, 1}, {74, 2}},
    {{77, 1}, {81, 1}, {84, 1}, {81, 1}, {79, 1}, {77, 1}, {79, 2}},
    {{74, 0.5}, {78, 0.5}, {81, 1}, {86, 1}, {85, 1}, {81, 1}, {83, 1}, {86, 2}},
    {{72, 1}, {74, 1}, {76, 1}, {79, 1}, {76, 1}, {74, 1}, {72, 1}, {67, 1}, {72, 2}},
};
const std::vector<Note> kFanfare = {{67, 0.5}, {67, 0.5}, {67, 0.5}, {72, 1.5}, {76, 1}, {79, 1}, {84, 3}};

double midiHz(double midi) { return 440 * std::pow(2.0, (midi - 69) / 12); }

/// A held brass-like note: harmonics falling as 1/h, a quick swell, a late vibrato.
void horn(Ctx& c, double start, double seconds, double hz, double gain) {
    std::size_t from = c.index(start);
    std::size_t to = std::min(c.size(), c.index(start + seconds));
    double ph = 0;
    for (std::size_t i = from; i < to; ++i) {
        double t = c.time(i) - start;
        double vib = 1 + 0.004 * clamp01((t - 0.15) / 0.2) * std::sin(kTwoPi * 5 * t);
        ph += hz * vib / c.rate;
        ph -= std::floor(ph);
        double env = clamp01(t / 0.02) * (0.85 + 0.15 * std::exp(-t / 0.1)) * clamp01((seconds - t) / 0.05);
        double bright = clamp01(t / 0.04);
        double s = harmonics(ph, 8, [&](int h) { return c.audible(h * hz) ? (h == 1 ? 1 : bright) / h : 0.0; });
        c.out[i] += static_cast<float>(gain * env * s);
    }
}

/// A station's departure melody ("station" picks it), or the clear fanfare ("fanfare").
void melody(Ctx& c, const Knobs& k) {
    int station = static_cast<int>(k.num("station", 0, 0, 1e6));
    bool fanfare = k.flag("fanfare");
    const std::vector<Note>& tune = fanfare ? kFanfare : kMelodies[station % std::size(kMelodies)];
    int shift = fanfare ? station % 12 : 0;
    double beats = 0;
    for (const Note& n : tune) beats += n.beats;
    double beat = std::clamp(0.8 * c.length / beats, 0.08, 0.5);
    static constexpr Timbre kPiano = {{{1, 1}, {2, 0.3}, {3, 0.12}, {4, 0.05}}, 4, 0.6};
    double t = 0;
    for (std::size_t i = 0; i < tune.size(); ++i) {
        const Note& n = tune[i];
        double hz = midiHz(n.midi + shift);
        bool last = i + 1 == tune.size();
        if (fanfare) {
            double held = last ? c.length - t : n.beats * beat * 0.92;
            horn(c, t, held, hz, 1);
            if (last) {
                horn(c, t, held, midiHz(n.midi + shift - 5), 0.6);
                horn(c, t, held, midiHz(n.midi + shift - 8), 0.6);
            }
        } else {
            double decay = std::min(kPiano.decay * (last ? 2 : 1), std::max(0.05, (c.length - t) / 3));
            strike(c, t, hz, kPiano, 1, decay);
            if (i == 0 || last) strike(c, t, hz / 2, kPiano, 0.4, decay);
        }
        t += n.beats * beat;
        if (t >= c.length) break;
    }
}

/// The departure buzzer: a harsh square-ish tone, odd harmonics with a little of the even.
void buzzer(Ctx& c, const Knobs& k) {
    double f = c.fit(k.num("pitch", 150, 30, 4000));
    int count = static_cast<int>(std::min(0.45 * c.rate, 6000.0) / f);
    for (std::size_t i = 0; i < c.size(); ++i) {
        double s = harmonics(f * c.time(i), count, [](int h) { return (h % 2 ? 1.0 : 0.25) / h; });
        c.out[i] = static_cast<float>(s);
    }
}

void beep(Ctx& c, const Knobs& k) {
    double hz = k.num("pitch", 1000, 100, 8000);
    double seconds = std::min(c.length, k.num("duration", 0.3, 0.02, kMaxSeconds));
    tone(c, 0, seconds, hz, 1);
}

/// Quiet background music for the menus: a slow chord loop of soft pad, low bass and a
/// plucked arpeggio. "chords" gives the chord roots as MIDI notes (default a I-vi-IV-V in
/// C), one chord per equal share of the clip; "minor" lists which of them are minor.
/// Every note is written wrapped around the clip's end, so the tails of the last chord
/// sound on into the first and the loop has no seam at all.
void music(Ctx& c, const Knobs& k) {
    std::vector<double> roots = k.numbers("chords");
    std::erase_if(roots, [](double m) { return m < 24 || m > 96; });
    std::vector<double> minor = k.numbers("minor");
    if (roots.empty()) {
        roots = {60, 57, 53, 55};
        minor = {1};
    }
    const std::size_t n = c.size();
    std::vector<double> wrapped(n, 0.0);
    auto add = [&](double start, double seconds, auto&& sample) {
        const std::size_t from = c.index(start), count = c.index(seconds);
        for (std::size_t j = 0; j < count; ++j) wrapped[(from + j) % n] += sample(static_cast<double>(j) / c.rate);
    };
    const double span = c.length / static_cast<double>(roots.size());
    const double eighth = span / 8;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const double t0 = static_cast<double>(i) * span;
        const bool isMinor = std::find(minor.begin(), minor.end(), static_cast<double>(i)) != minor.end();
        const double third = isMinor ? 3 : 4;
        const double chord[3] = {roots[i], roots[i] + third, roots[i] + 7};
        // The pad swells in and dies away across into the next chord.
        const double padLen = span + 0.6;
        for (double m : chord) {
            const double hz = midiHz(m);
            add(t0, padLen, [&](double t) {
                double env = clamp01(t / 0.5) * clamp01((padLen - t) / 0.8);
                return 0.22 * env * (sine(hz * t) + 0.2 * sine(2 * hz * t) + 0.08 * sine(3.01 * hz * t));
            });
        }
        const double bassHz = midiHz(roots[i] - 12);
        add(t0, span, [&](double t) {
            double env = clamp01(t / 0.03) * std::exp(-t / (0.7 * span)) * clamp01((span - t) / 0.1);
            return 0.35 * env * (sine(bassHz * t) + 0.15 * sine(2 * bassHz * t));
        });
        // Up and down the chord an octave higher, one soft pluck every eighth.
        static constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            const int step = kPattern[e];
            const double m = step == 3 ? roots[i] + 24 : chord[step] + 12;
            const double hz = midiHz(m);
            const double len = std::min(1.2, span);
            add(t0 + e * eighth, len, [&](double t) {
                double env = clamp01(t / 0.004) * std::exp(-t / 0.35) * clamp01((len - t) / 0.05);
                return 0.16 * env * (sine(hz * t) + 0.25 * sine(2 * hz * t) * std::exp(-t / 0.1));
            });
        }
    }
    // The overlap the loop is joined with is the start itself, so the join changes nothing.
    for (std::size_t i = 0; i < c.out.size(); ++i) c.out[i] = static_cast<float>(wrapped[i % n]);
}

/// Joins the overlap past the end into the start, so the last sample runs on into the
/// first without a jump, then drops the overlap.
void joinLoop(std::vector<float>& s, std::size_t n) {
    std::size_t x = s.size() - n;
    for (std::size_t i = 0; i < x; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(x);
        s[i] = s[i] * w + s[n + i] * (1 - w);
    }
    s.resize(n);
}

void finish(std::vector<float>& s, std::size_t n, double rate, bool loop, float peak) {
    for (float& x : s)
        if (!std::isfinite(x)) x = 0;
    if (s.size() > n) joinLoop(s, n);
    if (!loop) {
        // Short raised-cosine fades: a clip that starts or stops mid-wave clicks.
        auto fade = [&s, n](std::size_t len, bool atStart) {
            len = std::min(len, n / 4);
            for (std::size_t i = 0; i < len; ++i) {
                double w = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(len));
                s[atStart ? i : n - 1 - i] *= static_cast<float>(w);
            }
        };
        fade(static_cast<std::size_t>(0.005 * rate), true);
        fade(static_cast<std::size_t>(0.02 * rate), false);
    }
    float top = 0;
    for (float x : s) top = std::max(top, std::abs(x));
    if (top > 1e-9f)
        for (float& x : s) x *= peak / top;
}

const json* synthObject(const json& root) {
    if (!root.is_object()) return nullptr;
    auto it = root.find("synth");
    return it != root.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace

bool clipLoops(const platform::Asset& clip) {
    json root = json::parse(clip.params, nullptr, false);
    if (!root.is_object()) return false;
    if (Knobs(&root).flag("loop")) return true;
    const Knobs synth(synthObject(root));
    return synth.flag("loop") || synth.text("kind") == "music";  // music is made to repeat
}

std::vector<float> synthesize(const platform::Asset& clip, int sampleRate) {
    double rate = std::clamp(sampleRate, 8000, 192000);
    double length = std::isfinite(clip.length) ? std::clamp(static_cast<double>(clip.length), 0.0, kMaxSeconds) : 0.0;
    auto n = static_cast<std::size_t>(std::llround(length * rate));
    if (n == 0) return {};

    json root = json::parse(clip.params, nullptr, false);
    const json* synth = synthObject(root);
    bool loop = clipLoops(clip);
    std::size_t extra = loop ? std::min(n / 4, static_cast<std::size_t>(0.05 * rate)) : 0;
    std::vector<float> out(n + extra, 0.0f);
    Ctx c{out, rate, length, loop, Noise(hashText(clip.params))};
    Knobs k(synth);

    float peak = kPeak;
    std::string kind = k.text("kind");
    if (!synth) {
        // Nothing to go on: a quiet blip says "a sound was meant here" and no more.
        tone(c, 0, std::min(length, 0.15), 880, 1);
        peak = 0.15f;
    } else if (kind == "motor") motor(c, k);
    else if (kind == "chime") chime(c, k);
    else if (kind == "clunk") clunk(c, k);
    else if (kind == "air") air(c, k);
    else if (kind == "brake") brake(c, k);
    else if (kind == "announcement") announcement(c, k);
    else if (kind == "alarm") alarm(c, k);
    else if (kind == "melody") melody(c, k);
    else if (kind == "buzzer") buzzer(c, k);
    else if (kind == "music") {
        music(c, k);
        peak = kMusicPeak;
    } else if (kind == "beep") {
        beep(c, k);
        peak = 0.4f;
    } else {
        tone(c, 0, std::min(length, 0.2), 1000, 1);
        peak = 0.35f;
    }
    finish(out, n, rate, loop, peak);
    return out;
}

}  // namespace desktop
