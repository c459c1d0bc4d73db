// The demo's music: an original track synthesized sample by sample and encoded as Ogg Vorbis.
// The arrangement follows the picture: a build-up under the title, four-on-the-floor kicks on the beat
// grids the 3D parts cut to, a calm part under the credits and an ending under the closing title.
#include "content/music.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "content/ogg/ogg_writer.h"
#include "content/rng.h"

namespace content {

namespace {

const int kRate = 44100;
const double kPi = 3.14159265358979323846;

// The stereo mix bus, and a second bus that feeds the echo.
struct Bus {
  std::vector<float> l, r, sendl, sendr;
  explicit Bus(size_t n) : l(n), r(n), sendl(n), sendr(n) {}
  size_t size() const { return l.size(); }
  // Adds one sample at index I with pan -1 (left) to 1 (right) and an echo send level.
  void put(long i, double v, double pan, double send) {
    if (i < 0 || i >= static_cast<long>(l.size())) return;
    double gl = sqrt(0.5 * (1.0 - pan)), gr = sqrt(0.5 * (1.0 + pan));
    l[i] += static_cast<float>(v * gl);
    r[i] += static_cast<float>(v * gr);
    sendl[i] += static_cast<float>(v * gl * send);
    sendr[i] += static_cast<float>(v * gr * send);
  }
};

long at(double ms) { return lround(ms * kRate / 1000.0); }
double midi(double note) { return 440.0 * pow(2.0, (note - 69.0) / 12.0); }
double lp_coef(double hz) { return 1.0 - exp(-2.0 * kPi * hz / kRate); }

// Kick: a sine that falls from about 160 Hz to 45 Hz, starting at phase 0 exactly on its sample.
void kick(Bus& b, double ms, double amp) {
  long s = at(ms);
  double ph = 0;
  long n = at(380);
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate;
    double f = 45.0 + 115.0 * exp(-t / 0.028);
    ph += 2 * kPi * f / kRate;
    double env = exp(-t / 0.11);
    b.put(s + i, amp * env * sin(ph), 0.0, 0.0);
  }
}

void snare(Bus& b, Rng& rng, double ms, double amp) {
  long s = at(ms);
  long n = at(260);
  double prev = 0, ph = 0;
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate;
    double x = rng.uniform() * 2 - 1;
    double hp = x - prev;  // a first difference takes the low end out of the noise
    prev = x;
    ph += 2 * kPi * 185.0 / kRate;
    double v = 0.55 * hp * exp(-t / 0.07) + 0.45 * sin(ph) * exp(-t / 0.035);
    b.put(s + i, amp * v, 0.1, 0.25);
  }
}

void hat(Bus& b, Rng& rng, double ms, double amp, double decay_ms, double pan) {
  long s = at(ms);
  long n = at(decay_ms * 6);
  double p1 = 0, p2 = 0;
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate * 1000.0;
    double x = rng.uniform() * 2 - 1;
    double d1 = x - p1;
    p1 = x;
    double d2 = d1 - p2;
    p2 = d1;
    b.put(s + i, amp * 0.5 * d2 * exp(-t / decay_ms), pan, 0.15);
  }
}

// Bass: two detuned saws through a low-pass whose cutoff falls over the note.
void bass(Bus& b, double ms, double dur_ms, double freq, double amp) {
  long s = at(ms);
  long n = at(dur_ms + 40);
  double p1 = 0, p2 = 0, y = 0, y2 = 0;
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate * 1000.0;
    p1 += freq / kRate;
    p2 += freq * 1.006 / kRate;
    p1 -= floor(p1);
    p2 -= floor(p2);
    double x = (2 * p1 - 1) + (2 * p2 - 1);
    double a = lp_coef(300.0 + 1800.0 * exp(-t / 60.0));
    y += a * (x - y);
    y2 += a * (y - y2);
    double env = (t < 4 ? t / 4 : 1.0) * (t < dur_ms ? 1.0 : exp(-(t - dur_ms) / 10.0));
    b.put(s + i, amp * 0.5 * y2 * env, -0.05, 0.05);
  }
}

// Pad: a chord of detuned saws with slow attack and release; CUTOFF may rise over the note.
void pad(Bus& b, double ms, double dur_ms, const std::vector<double>& notes, double amp, double cut0,
         double cut1, double attack_ms, double release_ms) {
  long s = at(ms);
  long n = at(dur_ms + release_ms);
  for (size_t k = 0; k < notes.size(); k++) {
    double f = midi(notes[k]);
    double ph[3] = {0.1 * k, 0.37 + 0.1 * k, 0.71};
    double det[3] = {1.0, 1.004, 0.9962};
    double y = 0, y2 = 0;
    double pan = (k % 2 ? 0.45 : -0.45);
    for (long i = 0; i < n; i++) {
      double t = static_cast<double>(i) / kRate * 1000.0;
      double x = 0;
      for (int o = 0; o < 3; o++) {
        ph[o] += f * det[o] / kRate;
        ph[o] -= floor(ph[o]);
        x += 2 * ph[o] - 1;
      }
      double frac = t / (dur_ms + release_ms);
      double a = lp_coef(cut0 + (cut1 - cut0) * frac);
      y += a * (x - y);
      y2 += a * (y - y2);
      double env = (t < attack_ms ? t / attack_ms : 1.0) *
                   (t < dur_ms ? 1.0 : exp(-(t - dur_ms) / (release_ms / 4.0)));
      b.put(s + i, amp * y2 * env / 3.0, pan, 0.45);
    }
  }
}

// Pluck for the arpeggios: a pulse wave with a short decay.
void pluck(Bus& b, double ms, double freq, double amp, double pan, double decay_ms) {
  long s = at(ms);
  long n = at(decay_ms * 5);
  double ph = 0, y = 0;
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate * 1000.0;
    ph += freq / kRate;
    ph -= floor(ph);
    double x = ph < 0.3 ? 1.0 : -1.0;
    y += lp_coef(900.0 + 3500.0 * exp(-t / 40.0)) * (x - y);
    b.put(s + i, amp * y * exp(-t / decay_ms), pan, 0.5);
  }
}

// Bell: two-operator FM with a long decay, for the calm part.
void bell(Bus& b, double ms, double freq, double amp, double pan) {
  long s = at(ms);
  long n = at(2600);
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate;
    double idx = 2.2 * exp(-t / 0.5);
    double v = sin(2 * kPi * freq * t + idx * sin(2 * kPi * freq * 3.5 * t));
    b.put(s + i, amp * v * exp(-t / 0.7), pan, 0.6);
  }
}

// Metal strike: inharmonic FM with a quick decay, where the hammers hit.
void clank(Bus& b, double ms, double freq, double amp, double pan) {
  long s = at(ms);
  long n = at(700);
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate;
    double v = sin(2 * kPi * freq * t + 3.0 * exp(-t / 0.08) * sin(2 * kPi * freq * 1.41 * t)) +
               0.5 * sin(2 * kPi * freq * 2.76 * t);
    b.put(s + i, amp * v * exp(-t / 0.13), pan, 0.35);
  }
}

// Noise swell whose low-pass opens over its length (risers) or a long noise decay (crash).
void riser(Bus& b, Rng& rng, double ms, double dur_ms, double amp) {
  long s = at(ms);
  long n = at(dur_ms);
  double y = 0, p = 0;
  for (long i = 0; i < n; i++) {
    double frac = static_cast<double>(i) / n;
    double x = rng.uniform() * 2 - 1;
    y += lp_coef(400.0 + 9000.0 * frac * frac) * (x - y);
    double hp = y - p;
    p = y;
    b.put(s + i, amp * frac * frac * (y * 0.3 + hp * 2.0), sin(frac * 12.0) * 0.6, 0.3);
  }
}

void crash(Bus& b, Rng& rng, double ms, double amp) {
  long s = at(ms);
  long n = at(2400);
  double p = 0;
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate;
    double x = rng.uniform() * 2 - 1;
    double hp = x - p;
    p = x;
    b.put(s + i, amp * hp * exp(-t / 0.55), (i % 2) ? 0.3 : -0.3, 0.3);
  }
}

// Chords of the main progression (A minor, F, C, G), as MIDI notes, and their bass roots.
const double kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
const double kRoots[4] = {45, 41, 48, 43};  // sounded an octave up (see bass lines)

std::vector<double> chord(int c, double shift) {
  return {kChords[c][0] + shift, kChords[c][1] + shift, kChords[c][2] + shift};
}

// One beat-locked part: kicks on every beat of the grid from GRID up to END, snare on the back beat,
// hats on the off-beats, an off-beat bass and pads, chords changing every four beats.
void groove(Bus& b, Rng& rng, double grid, double end, int intensity) {
  const double beat = 333.0;
  int nbeats = 0;
  while (grid + nbeats * beat < end) nbeats++;
  for (int k = 0; k < nbeats; k++) {
    double t = grid + k * beat;
    int c = (k / 4) % 4;
    kick(b, t, 0.85);
    if (k % 2 == 1) snare(b, rng, t, 0.30);
    hat(b, rng, t + beat / 2, 0.16, k % 4 == 3 ? 70 : 25, 0.35);
    if (intensity >= 2) {
      hat(b, rng, t + beat / 4, 0.07, 15, -0.4);
      hat(b, rng, t + 3 * beat / 4, 0.07, 15, -0.4);
    }
    double root = midi(kRoots[c] + 12);
    if (t + beat / 2 < end) bass(b, t + beat / 2, 140, root, 0.28);
    if (intensity >= 2 && k % 2 == 0 && t + 3 * beat / 4 < end) bass(b, t + 3 * beat / 4, 60, root * 2, 0.16);
    if (k % 4 == 0) {
      double len = 4 * beat;
      if (t + len > end) len = end - t;
      pad(b, t, len, chord(c, 12), intensity >= 2 ? 0.05 : 0.065, 700, 1600, 80, 300);
    }
    if (intensity >= 2) {  // a sixteenth-note arpeggio over the chord
      for (int q = 0; q < 4; q++) {
        double tt = t + q * beat / 4;
        if (tt >= end) break;
        int step = (k * 4 + q) % 6;
        const int order[6] = {0, 1, 2, 1, 2, 0};
        double note = kChords[c][order[step]] + 24 + (step >= 3 ? 0 : 12);
        pluck(b, tt, midi(note), 0.045, ((k * 4 + q) % 2) ? 0.5 : -0.5, 70);
      }
    }
  }
}

// A simple stereo echo on the send buses: three quarters of a beat, fed back across the channels.
void echo(Bus& b) {
  long d = at(250);
  size_t n = b.size();
  std::vector<float> el(n), er(n);
  for (size_t i = 0; i < n; i++) {
    float fl = i >= static_cast<size_t>(d) ? er[i - d] : 0.0f;
    float fr = i >= static_cast<size_t>(d) ? el[i - d] : 0.0f;
    el[i] = b.sendl[i] * 0.5f + fl * 0.42f;
    er[i] = b.sendr[i] * 0.5f + fr * 0.42f;
    b.l[i] += fl * 0.8f;
    b.r[i] += fr * 0.8f;
  }
}

void arrange(Bus& b) {
  Rng rng(0x5eed0003u);
  // Intro, 0 to 10.7 s: a dark chord that opens up, a rising noise and an accelerating snare roll.
  for (int c = 0; c < 4; c++) {
    double t = c * 2675.0;
    pad(b, t, 2675, chord(c, 0), 0.06 + 0.02 * c, 200 + 300 * c, 500 + 400 * c, c == 0 ? 1500 : 200, 500);
  }
  riser(b, rng, 5700, 5137, 0.22);
  for (double t = 8700; t < 10837;) {
    double gap = 166.5 - 125.0 * (t - 8700) / 2137.0;
    snare(b, rng, t, 0.08 + 0.18 * (t - 8700) / 2137.0);
    t += gap;
  }
  crash(b, rng, 10837, 0.28);
  // Segment 2 and 3: the full groove on their grids; the hammer strikes of the big machine ring out
  // at their frames of its 10-second cycle.
  groove(b, rng, 10837, 26700, 1);
  crash(b, rng, 26700, 0.3);
  groove(b, rng, 26700, 69700, 2);
  const int strikes[6] = {720, 746, 796, 811, 850, 865};
  for (int cycle = 0; cycle < 5; cycle++) {
    for (int s = 0; s < 6; s++) {
      double t = 26700 + cycle * 10000.0 + strikes[s] * 10.0 + 10.0;
      if (t < 69700) clank(b, t, 620.0 + 70.0 * s, 0.10, s % 2 ? 0.5 : -0.5);
    }
  }
  riser(b, rng, 67700, 2000, 0.12);
  // Credits, 69.7 to 90.7 s: no drums; slow chords and bells.
  const int calm[8] = {0, 1, 2, 3, 0, 1, 3, 2};
  for (int i = 0; i < 8; i++) {
    double t = 69700 + i * 2625.0;
    pad(b, t, 2625, chord(calm[i], 0), 0.07, 500, 900, 600, 900);
    bass(b, t, 2400, midi(kRoots[calm[i]]), 0.12);
    for (int j = 0; j < 4; j++) {
      double note = kChords[calm[i]][(i + j) % 3] + 24;
      bell(b, t + j * 656.25, midi(note), 0.06, (j % 2) ? 0.6 : -0.6);
    }
  }
  riser(b, rng, 87700, 3000, 0.2);
  crash(b, rng, 90700, 0.3);
  // Segment 5: the groove once more, a step higher in energy.
  groove(b, rng, 90700, 127190, 2);
  riser(b, rng, 125190, 2000, 0.15);
  // Ending: one last hit and a long chord.
  crash(b, rng, 127190, 0.35);
  pad(b, 127190, 3000, {45, 57, 60, 64}, 0.09, 1500, 300, 5, 1800);
  bell(b, 127190, midi(81), 0.08, 0.0);
}

bool encode(const Bus& b, const std::string& path) {
  OggFormat format;
  format.channels = 2;
  format.rate = kRate;
  format.quality = 0.25f;
  format.serial = 0x76797233;  // a fixed serial number keeps the file the same on every build
  format.tags = {{"TITLE", "dodir3"}, {"ARTIST", "the vyr project"}};
  std::vector<uint8_t> bytes = encode_ogg_vorbis(format, b.size(), [&b](int channel, size_t i) {
    return tanhf(channel == 0 ? b.l[i] : b.r[i]);
  });
  if (bytes.empty()) return false;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && written;
}

}  // namespace

bool write_music(const std::string& path) {
  Bus b(static_cast<size_t>(at(kMusicLengthMs)));
  arrange(b);
  echo(b);
  return encode(b, path);
}

}  // namespace content
