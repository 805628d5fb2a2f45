// The sound effects, synthesised at the rate the game opens its audio device
// with, so the mixer plays them without resampling. The sine is our own series
// and the noise our own generator, so the samples do not depend on the C
// library's maths: every machine writes the same bytes.
#include "assets.h"

#include <cmath>

namespace {

using Signal = std::vector<double>;

constexpr double PI = 3.14159265358979323846;

// Harmonics at or above this frequency are left out, keeping every tone below
// half the sample rate so nothing folds back as a false pitch.
constexpr double HARMONIC_LIMIT = 3800;

// Sine of an angle given in turns.
double sine_turns(double turns) {
    double x = turns - std::floor(turns + 0.5); // now in [-1/2, 1/2]
    if (x > 0.25)
        x = 0.5 - x;
    else if (x < -0.25)
        x = -0.5 - x; // now in [-1/4, 1/4], same sine
    double a = 2 * PI * x, a2 = a * a, term = a, sum = a;
    for (int n = 1; n <= 8; n++) {
        term *= -a2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// A xorshift generator: white noise in [-1, 1), the same sequence for the same seed.
struct Noise {
    std::uint32_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }
};

// A one-pole low-pass filter; a is the share of the step taken per sample (0 to 1).
struct Lowpass {
    double y = 0;
    double run(double x, double a) { return y += a * (x - y); }
};

// An oscillator's phase in turns, advanced one sample at a given frequency.
struct Phase {
    double turns = 0;
    double step(double freq) {
        double now = turns;
        turns += freq / SAMPLE_RATE;
        turns -= std::floor(turns);
        return now;
    }
};

int frames(double seconds) {
    return static_cast<int>(seconds * SAMPLE_RATE + 0.5);
}

double seconds(int frame) {
    return static_cast<double>(frame) / SAMPLE_RATE;
}

// (1 - u)^power for u in [0, 1], 0 beyond: a decay that ends exactly at silence.
double fall(double u, int power) {
    if (u >= 1) return 0;
    double base = 1 - (u < 0 ? 0 : u), v = 1;
    for (int i = 0; i < power; i++)
        v *= base;
    return v;
}

// A linear rise over the first `time` seconds.
double rise(double t, double time) {
    return t < time ? t / time : 1;
}

// A tone at freq with the given harmonic amplitudes (first entry the fundamental).
template <int N> double tone(double phase, double freq, const double (&amplitudes)[N]) {
    double sum = 0;
    for (int h = 1; h <= N; h++)
        if (h * freq < HARMONIC_LIMIT) sum += amplitudes[h - 1] * sine_turns(h * phase);
    return sum;
}

// A band-limited square wave: odd harmonics at 1/h.
double square_wave(double phase, double freq) {
    double sum = 0;
    for (int h = 1; h * freq < HARMONIC_LIMIT; h += 2)
        sum += sine_turns(h * phase) / h;
    return sum;
}

// A band-limited sawtooth: every harmonic at 1/h.
double saw_wave(double phase, double freq) {
    double sum = 0;
    for (int h = 1; h * freq < HARMONIC_LIMIT; h++)
        sum += sine_turns(h * phase) / h;
    return sum;
}

// One-shot sounds start and end with a short ramp so that they never click.
constexpr double EDGE_FADE = 0.004;

// Scales signal so that its loudest sample reaches peak (of full scale) and
// rounds it to 16 bits; with fade_edges, ramps the first and last few ms.
std::vector<std::int16_t> finish(Signal signal, double peak, bool fade_edges) {
    const int n = static_cast<int>(signal.size());
    if (fade_edges) {
        int ramp = frames(EDGE_FADE);
        for (int i = 0; i < ramp && i < n; i++) {
            double g = static_cast<double>(i) / ramp;
            signal[static_cast<std::size_t>(i)] *= g;
            signal[static_cast<std::size_t>(n - 1 - i)] *= g;
        }
    }
    double loudest = 0;
    for (double v : signal)
        loudest = std::fabs(v) > loudest ? std::fabs(v) : loudest;
    double gain = loudest > 0 ? peak * 32767 / loudest : 0;
    std::vector<std::int16_t> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); i++)
        out[i] = static_cast<std::int16_t>(std::floor(signal[i] * gain + 0.5));
    return out;
}

// The player's shot: a short bright blip falling fast in pitch.
std::vector<std::int16_t> player_shot() {
    constexpr double LENGTH = 0.14, partials[] = {1, 0.45, 0.2};
    Signal s(static_cast<std::size_t>(frames(LENGTH)));
    Phase ph;
    for (std::size_t i = 0; i < s.size(); i++) {
        double t = seconds(static_cast<int>(i)), u = t / LENGTH;
        double f = 300 + 1500 * fall(u, 2);
        s[i]     = tone(ph.step(f), f, partials) * rise(t, 0.002) * fall(u, 2);
    }
    return finish(s, 0.7, true);
}

// Runs x through a one-pole low-pass filter as if it repeated forever, so the
// result is periodic over its length: a first pass settles the filter on the
// tail, the second writes the output.
Signal circular_lowpass(const Signal &x, double a) {
    Lowpass lp;
    Signal y(x.size());
    for (double v : x)
        lp.run(v, a);
    for (std::size_t i = 0; i < x.size(); i++)
        y[i] = lp.run(x[i], a);
    return y;
}

// The engine: a low rumble of filtered noise with a hum and a flutter. Every
// part repeats a whole number of times over the sample, so the loop's end
// runs into its start with no click.
std::vector<std::int16_t> thrust() {
    constexpr double LENGTH = 1.0; // seconds; the hum and flutter rates are whole multiples of 1/LENGTH
    const int n             = frames(LENGTH);
    Noise noise{0x7A1C3E55u};
    Signal white(static_cast<std::size_t>(n));
    for (double &v : white)
        v = noise.next();
    Signal low   = circular_lowpass(circular_lowpass(white, 0.09), 0.09);
    Signal drift = circular_lowpass(low, 0.012); // below about 15 Hz: removed
    Signal s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; i++) {
        double t       = seconds(i);
        double rumble  = low[static_cast<std::size_t>(i)] - drift[static_cast<std::size_t>(i)];
        double flutter = 1 + 0.35 * sine_turns(12 * t);
        double hum     = 0.04 * sine_turns(55 * t) + 0.02 * sine_turns(110 * t);
        s[static_cast<std::size_t>(i)] = rumble * flutter + hum;
    }
    return finish(s, 0.55, false);
}

// An explosion: a burst of noise whose brightness and loudness die away,
// over a falling low thump. `big` adds a second, deeper burst.
std::vector<std::int16_t> explosion(double length, double thump_hz, bool big, std::uint32_t seed) {
    Signal s(static_cast<std::size_t>(frames(length)));
    Noise noise{seed};
    Lowpass a1, a2, b1, b2;
    Phase ph;
    constexpr double SECOND_AT = 0.16;
    for (std::size_t i = 0; i < s.size(); i++) {
        double t = seconds(static_cast<int>(i)), u = t / length;
        double x = noise.next();
        double a = 0.04 + 0.45 * fall(u, 2);
        double v = a2.run(a1.run(x, a), a) / std::sqrt(a) * fall(u, 3) * rise(t, 0.003);
        if (big && t >= SECOND_AT) {
            double u2 = (t - SECOND_AT) / (length - SECOND_AT), b = 0.03 + 0.2 * fall(u2, 2);
            v += 1.2 * b2.run(b1.run(x, b), b) / std::sqrt(b) * fall(u2, 2) * rise(t - SECOND_AT, 0.005);
        }
        double f = thump_hz * (0.5 + 0.5 * fall(u, 1));
        v += 0.8 * sine_turns(ph.step(f)) * fall(u * 3, 3) * rise(t, 0.003);
        s[i] = v;
    }
    return finish(s, big ? 0.9 : 0.8, true);
}

// A gunship's shot: a lower, buzzy square-wave zap with a fast vibrato.
std::vector<std::int16_t> enemy_shot() {
    constexpr double LENGTH = 0.2;
    Signal s(static_cast<std::size_t>(frames(LENGTH)));
    Phase ph;
    for (std::size_t i = 0; i < s.size(); i++) {
        double t = seconds(static_cast<int>(i)), u = t / LENGTH;
        double f = (900 - 600 * u) * (1 + 0.08 * sine_turns(40 * t));
        s[i]     = square_wave(ph.step(f), f) * rise(t, 0.002) * fall(u, 1);
    }
    return finish(s, 0.5, true);
}

// The ship is hit: a sharp crack over a dull falling thud.
std::vector<std::int16_t> player_hit() {
    constexpr double LENGTH = 0.3, CRACK = 0.06;
    Signal s(static_cast<std::size_t>(frames(LENGTH)));
    Noise noise{0x2F6B90D1u};
    Lowpass lp;
    Phase ph;
    for (std::size_t i = 0; i < s.size(); i++) {
        double t = seconds(static_cast<int>(i)), u = t / LENGTH;
        double x = noise.next(), crack = (x - lp.run(x, 0.3)) * fall(t / CRACK, 2);
        double f = 160 - 80 * u;
        s[i]     = (crack + 0.7 * square_wave(ph.step(f), f) * fall(u, 2)) * rise(t, 0.001);
    }
    return finish(s, 0.75, true);
}

// One note of a melody: start and length in seconds, frequency in Hz.
struct Note {
    double start, length, freq;
};

// Adds a plucked note with the given harmonic amplitudes, ringing `tail` seconds past its length.
template <int N>
void add_note(Signal &s, const Note &note, const double (&partials)[N], double tail, int power) {
    Phase ph;
    const int first = frames(note.start), count = frames(note.length + tail);
    for (int k = 0; k < count && first + k < static_cast<int>(s.size()); k++) {
        double t = seconds(k);
        s[static_cast<std::size_t>(first + k)] += tone(ph.step(note.freq), note.freq, partials) *
                                                  rise(t, 0.005) * fall(t / (note.length + tail), power);
    }
}

// The new-game jingle: a rising fanfare ending on a held high note.
std::vector<std::int16_t> title() {
    constexpr double LENGTH = 1.6, partials[] = {1, 0.5, 0.3, 0.15};
    constexpr Note melody[] = {
        {0.00, 0.14, 392.00 }, // G4
        {0.14, 0.14, 523.25 }, // C5
        {0.28, 0.14, 659.26 }, // E5
        {0.42, 0.28, 783.99 }, // G5
        {0.70, 0.14, 659.26 }, // E5
        {0.84, 0.14, 783.99 }, // G5
        {0.98, 0.54, 1046.50}, // C6
    };
    Signal s(static_cast<std::size_t>(frames(LENGTH)));
    for (const Note &note : melody)
        add_note(s, note, partials, 0.08, 2);
    // A new game starts this on two mixer channels at once: the pair must stay below full scale.
    return finish(s, 0.6, true);
}

// A bonus appears: two bell strikes, the second higher.
std::vector<std::int16_t> new_bonus() {
    constexpr double LENGTH = 0.7, RING = 0.58;
    constexpr Note strikes[] = {
        {0.00, RING, 880.00 },
        {0.10, RING, 1318.51},
    };
    Signal s(static_cast<std::size_t>(frames(LENGTH)));
    for (const Note &note : strikes) {
        Phase p1, p2, p3;
        const int first = frames(note.start);
        for (int k = 0; k < frames(note.length) && first + k < static_cast<int>(s.size()); k++) {
            double t = seconds(k), u = t / note.length;
            // Bell partials: the octave and an inharmonic 2.76, dying faster than the fundamental.
            double v = sine_turns(p1.step(note.freq)) * fall(u, 3) +
                       0.3 * sine_turns(p2.step(2 * note.freq)) * fall(u * 1.5, 3) +
                       0.25 * sine_turns(p3.step(2.76 * note.freq)) * fall(u * 2, 3);
            s[static_cast<std::size_t>(first + k)] += v * rise(t, 0.002);
        }
    }
    return finish(s, 0.65, true);
}

// An enemy ship arrives: two flat, square-wave beeps stepping down, like an alarm.
std::vector<std::int16_t> new_enemy() {
    constexpr double LENGTH = 0.46, BEEP = 0.18;
    constexpr Note beeps[] = {
        {0.00, BEEP, 392.00},
        {0.24, BEEP, 293.66},
    };
    Signal s(static_cast<std::size_t>(frames(LENGTH)));
    for (const Note &note : beeps) {
        Phase ph;
        const int first = frames(note.start);
        for (int k = 0; k < frames(note.length) && first + k < static_cast<int>(s.size()); k++) {
            double t = seconds(k), f = note.freq * (1 - 0.04 * t / note.length);
            double gate = rise(t, 0.005) * rise(note.length - t, 0.02);
            s[static_cast<std::size_t>(first + k)] += square_wave(ph.step(f), f) * gate;
        }
    }
    return finish(s, 0.45, true); // a square wave sounds loud for its peak
}

// A pickup: a quick rising arpeggio.
std::vector<std::int16_t> bonus_got() {
    constexpr double LENGTH = 0.32, partials[] = {1, 0.3};
    constexpr Note arpeggio[] = {
        {0.000, 0.05, 1046.50}, // C6
        {0.045, 0.05, 1318.51}, // E6
        {0.090, 0.05, 1567.98}, // G6
        {0.135, 0.10, 2093.00}, // C7
    };
    Signal s(static_cast<std::size_t>(frames(LENGTH)));
    for (const Note &note : arpeggio)
        add_note(s, note, partials, 0.08, 2);
    return finish(s, 0.6, true);
}

// An enemy ship is wounded: a low sawtooth buzz with a rattling tremolo.
std::vector<std::int16_t> wound() {
    constexpr double LENGTH = 0.3;
    Signal s(static_cast<std::size_t>(frames(LENGTH)));
    Phase ph;
    for (std::size_t i = 0; i < s.size(); i++) {
        double t = seconds(static_cast<int>(i)), u = t / LENGTH;
        double f = 85 * (1 - 0.15 * u);
        s[i]     = saw_wave(ph.step(f), f) * (0.6 + 0.4 * sine_turns(30 * t)) * rise(t, 0.004) * fall(u, 1);
    }
    return finish(s, 0.65, true);
}

// A swarm splits: one warbling tone that parts into two, one rising, one falling.
std::vector<std::int16_t> swarm_split() {
    constexpr double LENGTH = 0.6, partials[] = {1, 0.3};
    Signal s(static_cast<std::size_t>(frames(LENGTH)));
    Phase up, down;
    for (std::size_t i = 0; i < s.size(); i++) {
        double t = seconds(static_cast<int>(i)), u = t / LENGTH;
        double warble = 1 + 0.12 * sine_turns(13 * t);
        double f1 = 600 * (1 + 0.5 * u) * warble, f2 = 600 * (1 - 0.35 * u) * warble;
        s[i] = (tone(up.step(f1), f1, partials) + tone(down.step(f2), f2, partials)) * rise(t, 0.01) *
               fall(u, 2);
    }
    return finish(s, 0.65, true);
}

} // namespace

Bytes encode_wav(const std::vector<std::int16_t> &samples) {
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    Bytes out;
    put_text(out, "RIFF");
    put_u32le(out, 36 + data_bytes);
    put_text(out, "WAVE");
    put_text(out, "fmt ");
    put_u32le(out, 16);              // format chunk size
    put_u16le(out, 1);               // PCM
    put_u16le(out, 1);               // mono
    put_u32le(out, SAMPLE_RATE);     // frames per second
    put_u32le(out, SAMPLE_RATE * 2); // bytes per second
    put_u16le(out, 2);               // bytes per frame
    put_u16le(out, 16);              // bits per sample
    put_text(out, "data");
    put_u32le(out, data_bytes);
    for (std::int16_t v : samples)
        put_u16le(out, static_cast<std::uint16_t>(v));
    return out;
}

std::vector<AssetFile> make_samples() {
    return {
        {"sounds/pshot.wav",    encode_wav(player_shot())              },
        {"sounds/thrust.wav",   encode_wav(thrust())                   },
        {"sounds/explode.wav",  encode_wav(explosion(0.8,                90, false, 0x51D3A7E9u))},
        {"sounds/explode2.wav",                encode_wav(explosion(1.5,                                          60, true, 0x9E3779B9u))},
        {"sounds/bshot.wav", encode_wav(enemy_shot())},
        {"sounds/phit.wav",                 encode_wav(player_hit())                                          },
        {"sounds/title.wav",    encode_wav(title())                  },
        {"sounds/newbonus.wav",     encode_wav(new_bonus())   },
        {"sounds/newbad.wav",    encode_wav(new_enemy())                    },
        {"sounds/bonusgot.wav", encode_wav(bonus_got())            },
        {"sounds/bwound.wav",   encode_wav(wound())               },
        {"sounds/swarmsplit.wav", encode_wav(swarm_split())                },
    };
}
