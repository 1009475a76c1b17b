/*
 * Synthesizes the generator's music loops and sound effects from oscillators and seeded noise,
 * then writes them as WAV files. Each sound is a function that builds a Track by adding notes and
 * noise bursts into it, so overlapping sounds sum. A finished Track goes through toWav, which sets
 * the final loudness and converts to 16 bits, and the bytes go to the AssetWriter. Music tracks
 * wrap and effect tracks do not, which decides both where late samples land and whether the ends
 * are faded. Seeds are constants, so the noise repeats from run to run.
 */
#include "tools/artgen/SoundArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace artgen {
namespace {

// Synthesis and the WAV header share this rate. Times are given in seconds and pitches in Hz, so
// both survive a change of it.
constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw };

// A mono buffer that can wrap: in a loop, what is written past the end lands at the start.
struct Track {
  // Sums may exceed 1 while mixing; toWav scales them back.
  std::vector<float> samples;
  bool wraps = false;

  explicit Track(double seconds, bool loop = false)
      : samples(static_cast<size_t>(std::lround(seconds * kRate)), 0.f), wraps(loop) {}
  void add(long index, double value) {
    long n = static_cast<long>(samples.size());
    // The second modulo keeps negative indexes in range, since % keeps the sign: with n = 100, -3
    // becomes 97. A wrapping track must hold at least one sample.
    if (wraps) index = ((index % n) + n) % n;
    // Without wrapping, samples outside the buffer are dropped, so an effect may let a tail
    // overrun its track.
    if (index >= 0 && index < n) samples[static_cast<size_t>(index)] += static_cast<float>(value);
  }
};

// Takes the phase in cycles, not radians, and uses only its fraction. Triangle and saw start at -1
// rather than 0, so a note's attack ramp is what hides that step.
double oscillator(Wave wave, double phase) {
  double t = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(2 * M_PI * t);
    case Wave::Triangle:
      return 1 - 4 * std::fabs(t - 0.5);
    case Wave::Square:
      return t < 0.5 ? 0.7 : -0.7;
    case Wave::Saw:
      return 2 * t - 1;
  }
  return 0;
}

// Note 69 is 440 Hz and 12 notes double it, so 60 gives about 261.6 Hz.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// Callers fill this by position in braces, so reordering fields silently changes the sounds.
struct Note {
  double start = 0, length = 0.2;  // seconds
  double freq = 440, endFreq = 0;  // endFreq > 0: an exponential glide
  Wave wave = Wave::Sine;
  double gain = 0.3;
  double attack = 0.005, release = 0.08;
  double vibrato = 0;  // depth in semitones, at 6 Hz
  double lowpass = 0;  // one-pole cut-off in Hz, 0 = none
};

// A note with an attack, a hold, and an exponential release after its length.
void play(Track& track, const Note& n) {
  long first = std::lround(n.start * kRate);
  // Four release times follow the length; by then the level is down to e^-4, about 2%, and the cut
  // is hardly heard.
  long count = std::lround((n.length + n.release * 4) * kRate);
  double phase = 0, smooth = 0;
  // An alpha of 1 makes the filter below pass the wave unchanged; 2600 Hz gives about 0.31.
  double alpha = n.lowpass > 0 ? 1 - std::exp(-2 * M_PI * n.lowpass / kRate) : 1;
  for (long i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / kRate;
    double freq = n.freq;
    // Equal times give equal pitch ratios: halfway from 130 to 45 Hz the pitch is about 76.5 Hz.
    // The clamp holds endFreq through the release.
    if (n.endFreq > 0) freq = n.freq * std::pow(n.endFreq / n.freq, std::min(t / n.length, 1.0));
    if (n.vibrato > 0) freq *= std::pow(2.0, n.vibrato * std::sin(2 * M_PI * 6 * t) / 12);
    // Phase is accumulated rather than computed as freq * t, which would jump when a glide or
    // vibrato changes the frequency.
    phase += freq / kRate;
    double env = t < n.attack ? t / n.attack : 1;
    if (t > n.length) env *= std::exp(-(t - n.length) / n.release);
    double v = oscillator(n.wave, phase);
    smooth += alpha * (v - smooth);
    track.add(first + i, smooth * env * n.gain);
  }
}

// Noise with an exponential decay, low-passed: clicks, hats and the body of pops.
void noise(Track& track, double start, double length, double gain, double lowpass, uint32_t seed) {
  long first = std::lround(start * kRate);
  long count = std::lround(length * kRate);
  double alpha = 1 - std::exp(-2 * M_PI * lowpass / kRate), smooth = 0, previous = 0;
  uint32_t state = seed;
  for (long i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    // Takes the top 24 bits, as the low bits of such a generator repeat quickly, and maps them to
    // -1 up to just below 1.
    double white = (state >> 8) / 8388608.0 - 1;
    smooth += alpha * (white - smooth);
    double t = static_cast<double>(i) / kRate;
    // The decay reaches e^-5, under 1%, at the end, so no extra tail is needed.
    double env = std::exp(-t / (length / 5));
    // Subtracting part of the previous sample weakens slow movement and lifts fast: a steady 1
    // becomes 0.4, while alternating 1 and -1 becomes 1.6 in size.
    double out = lowpass > 4000 ? smooth - previous * 0.6 : smooth;  // a bright noise keeps its hiss
    previous = smooth;
    track.add(first + i, out * env * gain);
  }
}

// Scales the loudest sample to `peak`, so gains matter only relative to others in the same track.
// A silent track stays silent instead of dividing by zero.
std::vector<uint8_t> toWav(const Track& track, double peak = 0.8) {
  double loudest = 0;
  for (float s : track.samples) loudest = std::max(loudest, static_cast<double>(std::fabs(s)));
  double scale = loudest > 0 ? peak / loudest : 0;
  uint32_t dataBytes = static_cast<uint32_t>(track.samples.size() * 2);
  std::vector<uint8_t> wav;
  wav.reserve(44 + dataBytes);
  // Bytes are pushed lowest first, the order WAV requires whatever the host's own order.
  auto u32 = [&wav](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&wav](uint16_t v) {
    wav.push_back(static_cast<uint8_t>(v));
    wav.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&wav](const char* t) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte tag and size field: 44 - 8 = 36.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  // An effect starts and stops at silence; a loop runs on into its own start.
  size_t count = track.samples.size();
  // At most 44 samples in and 441 out, each limited to a quarter of the sound so the fades cannot
  // meet.
  size_t fadeIn = track.wraps ? 0 : std::min<size_t>(count / 4, kRate / 1000);
  size_t fadeOut = track.wraps ? 0 : std::min<size_t>(count / 4, kRate / 100);
  for (size_t i = 0; i < count; ++i) {
    double gain = scale;
    if (i < fadeIn) gain *= static_cast<double>(i) / static_cast<double>(fadeIn);
    // The last sample gets gain 0. With fadeOut 0 the condition is never true, so nothing is
    // divided by zero.
    if (i + fadeOut >= count) gain *= static_cast<double>(count - 1 - i) / static_cast<double>(fadeOut);
    long v = std::lround(track.samples[i] * gain * 32767);
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768L, 32767L))));
  }
  return wav;
}

// --- music ---

struct Song {
  double bpm;
  std::vector<int> chords;  // root of each bar (MIDI), major unless listed in minorBars
  // Needs one entry per chord, as renderSong indexes both by bar.
  std::vector<bool> minor;
  // Must be sorted by beat: each note lasts until the next entry starts, so a rest is also what
  // ends the note before it.
  std::vector<std::pair<double, int>> melody;  // (beat, MIDI note; 0 = rest), each an eighth or longer
};

Track renderSong(const Song& song, uint32_t seed) {
  double beat = 60.0 / song.bpm;
  int bars = static_cast<int>(song.chords.size());
  // Four beats per bar: 4 bars at 112 bpm last about 8.57 s.
  Track track(bars * 4 * beat, true);
  for (int bar = 0; bar < bars; ++bar) {
    double barStart = bar * 4 * beat;
    int root = song.chords[static_cast<size_t>(bar)];
    int third = song.minor[static_cast<size_t>(bar)] ? 3 : 4;
    const int chord[3] = {root, root + third, root + 7};
    // Bass: root and fifth, bouncing on the beats.
    for (int b = 0; b < 4; ++b) {
      int note = (b % 2 == 0 ? root : root + 7) - 24;
      play(track, {barStart + b * beat, beat * 0.55, midiToHz(note), 0, Wave::Triangle, 0.34, 0.004, 0.05});
    }
    // Chords as a soft eighth-note arpeggio.
    for (int e = 0; e < 8; ++e) {
      // Every fourth step is the third an octave up. For C (60, 64, 67) the bar runs 60, 64, 67,
      // 76, 64, 67, 60, 76.
      int note = chord[(e % 4 == 3) ? 1 : e % 3] + 12 * (e % 4 == 3 ? 1 : 0);
      play(track, {barStart + e * beat / 2, beat * 0.3, midiToHz(note), 0, Wave::Sine, 0.1, 0.01, 0.12});
    }
    // Drums: kick on 1 and 3, a clap on 2 and 4, hats on the off-beats.
    for (int b = 0; b < 4; ++b) {
      double t = barStart + b * beat;
      if (b % 2 == 0) {
        play(track, {t, 0.09, 130, 45, Wave::Sine, 0.55, 0.002, 0.04});
      } else {
        noise(track, t, 0.12, 0.22, 3500, seed + static_cast<uint32_t>(bar * 8 + b));
      }
      // Tripling the seed keeps the hats' noise apart from the claps'.
      noise(track, t + beat / 2, 0.04, 0.12, 9000, seed * 3 + static_cast<uint32_t>(bar * 8 + b));
    }
  }
  for (size_t i = 0; i < song.melody.size(); ++i) {
    auto [start, note] = song.melody[i];
    double end = i + 1 < song.melody.size() ? song.melody[i + 1].first : bars * 4.0;
    // Must come before midiToHz, which would turn 0 into a real, very low pitch.
    if (note == 0) continue;
    Note lead{start * beat, (end - start) * beat * 0.8, midiToHz(note), 0, Wave::Square, 0.16, 0.006, 0.09};
    lead.lowpass = 2600;
    lead.vibrato = (end - start) >= 1 ? 0.12 : 0;
    play(track, lead);
    Note sparkle{start * beat, 0.05, midiToHz(note + 12), 0, Wave::Triangle, 0.05, 0.002, 0.08};
    play(track, sparkle);
  }
  return track;
}

// Map music: relaxed, C - G - Am - F.
Song mapSong() {
  Song s{112, {60, 67, 69, 65}, {false, false, true, false}, {}};
  s.melody = {{0, 76},   {1, 79},  {1.5, 76},  {2, 74},  {3, 72},  {4, 74},   {5, 71},
              {5.5, 74}, {6, 79},  {7, 0},     {8, 76},  {9, 72},  {9.5, 76}, {10, 81},
              {11, 79},  {12, 77}, {12.5, 76}, {13, 74}, {14, 72}, {15, 0}};
  return s;
}

// Game music: brighter and quicker, C - Am - F - G.
Song gameSong() {
  Song s{132, {60, 69, 65, 67}, {false, true, false, false}, {}};
  s.melody = {{0, 72},  {0.5, 76}, {1, 79},  {2, 76},    {2.5, 79}, {3, 84},   {4, 81},
              {5, 76},  {5.5, 72}, {6, 76},  {7, 79},    {8, 77},   {8.5, 76}, {9, 74},
              {10, 72}, {11, 69},  {12, 71}, {12.5, 72}, {13, 74},  {14, 79},  {15, 0}};
  return s;
}

// --- effects ---

Track clickSound() {
  Track t(0.06);
  play(t, {0, 0.012, 1800, 900, Wave::Sine, 0.6, 0.001, 0.012});
  noise(t, 0, 0.01, 0.15, 6000, 11);
  return t;
}

Track popSound() {
  Track t(0.16);
  play(t, {0, 0.05, 1100, 320, Wave::Sine, 0.7, 0.001, 0.025});
  play(t, {0.004, 0.03, 2200, 800, Wave::Triangle, 0.2, 0.001, 0.015});
  noise(t, 0, 0.04, 0.35, 5000, 21);
  return t;
}

Track stickSound() {
  // Shorter than the thud's full 0.16 s; the cut tail is closed by toWav's fade-out.
  Track t(0.12);
  play(t, {0, 0.04, 260, 110, Wave::Sine, 0.8, 0.001, 0.03});
  noise(t, 0, 0.03, 0.25, 1500, 31);
  return t;
}

// Strikes the notes `step` seconds apart and lets them ring over each other. The higher partials
// decay faster, so each note grows purer as it fades. The track length leaves room for the last
// tail: four notes at 0.06 with ring 0.12 get 0.84 s and end by 0.68 s.
Track chime(const std::vector<int>& notes, double step, double ring) {
  Track t(step * static_cast<double>(notes.size()) + ring * 5);
  for (size_t i = 0; i < notes.size(); ++i) {
    double start = static_cast<double>(i) * step;
    play(t, {start, 0.02, midiToHz(notes[i]), 0, Wave::Sine, 0.4, 0.002, ring});
    play(t, {start, 0.02, midiToHz(notes[i]) * 2.01, 0, Wave::Sine, 0.12, 0.002, ring * 0.5});
    play(t, {start, 0.02, midiToHz(notes[i]) * 3.0, 0, Wave::Triangle, 0.05, 0.002, ring * 0.3});
  }
  return t;
}

Track failSound() {
  Track t(2.0);
  const int notes[4] = {67, 66, 65, 64};
  for (int i = 0; i < 4; ++i) {
    Note n{i * 0.32, i == 3 ? 0.8 : 0.24, midiToHz(notes[i] - 12), 0, Wave::Saw, 0.35, 0.02, 0.12};
    n.lowpass = 1400;
    n.vibrato = i == 3 ? 0.35 : 0.05;
    play(t, n);
  }
  return t;
}

Track stepSound(bool up) {
  Track t(0.4);
  int a = up ? 72 : 79, b = up ? 79 : 72;
  play(t, {0, 0.07, midiToHz(a), 0, up ? Wave::Triangle : Wave::Square, 0.4, 0.003, 0.04});
  // The second note glides on by five semitones in the same direction: 79 to 84 going up, 72 to 67
  // going down.
  play(t, {0.09, 0.12, midiToHz(b), up ? midiToHz(b + 5) : midiToHz(b - 5),
           up ? Wave::Triangle : Wave::Square, 0.4, 0.003, 0.08});
  return t;
}

Track timeSound() {
  Track t(0.9);
  for (int i = 0; i < 3; ++i) {
    play(t, {i * 0.11, 0.01, 2600, 0, Wave::Sine, 0.35, 0.0005, 0.015});
    noise(t, i * 0.11, 0.015, 0.2, 7000, static_cast<uint32_t>(41 + i));
  }
  play(t, {0.36, 0.05, midiToHz(52), 0, Wave::Sine, 0.6, 0.003, 0.22});
  play(t, {0.36, 0.05, midiToHz(52) * 2.76, 0, Wave::Sine, 0.15, 0.003, 0.12});
  return t;
}

}  // namespace

std::map<std::string, std::string> writeSounds(AssetWriter& out) {
  struct Sound {
    const char* file;
    // May be empty; the sound then adds no lookup entry.
    std::vector<const char*> requested;  // other names the game asks for
    std::function<Track()> make;
  };
  const std::vector<Sound> sounds = {
      {"sounds/bg1.wav", {"sounds/bg1.mp3"}, [] { return renderSong(mapSong(), 101); }},
      {"sounds/bg2.wav", {"sounds/bg2.mp3"}, [] { return renderSong(gameSong(), 202); }},
      {"sounds/button_click.wav", {}, clickSound},
      {"sounds/bubble_pop_03.wav", {"sounds/bubble_pop_03.mp3"}, popSound},
      {"sounds/bubble_stick.wav", {"sounds/bubble_stick.mp3"}, stickSound},
      {"sounds/powerup_star.wav",
       {"sounds/powerup_star.mp3"},
       [] {
         return chime({84, 88, 91, 96}, 0.06, 0.12);
       }},
      {"sounds/star.wav",
       {"sounds/star.mp3"},
       [] {
         return chime({88, 95}, 0.09, 0.2);
       }},
      {"sounds/fail.wav", {}, failSound},
      {"sounds/add_step.wav", {}, [] { return stepSound(true); }},
      {"sounds/remove_step.wav", {}, [] { return stepSound(false); }},
      {"sounds/add_time.wav", {}, timeSound},
  };
  std::map<std::string, std::string> lookup;
  for (const Sound& sound : sounds) {
    // Each track is rendered, written and released before the next, so one is held at a time.
    out.writeBytes(sound.file, toWav(sound.make()));
    for (const char* name : sound.requested) lookup[name] = sound.file;
  }
  return lookup;
}

}  // namespace artgen
