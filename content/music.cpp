// The demo's music: an original track synthesized sample by sample and encoded as Ogg Vorbis.
// The arrangement follows the picture: a build-up under the title, four-on-the-floor kicks on the beat
// grids the 3D parts cut to, a drum fill into every cut, a break before the calm part under the credits
// and an ending under the closing title.
#include "content/music.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "content/ogg/ogg_writer.h"
#include "content/rng.h"

namespace content {

namespace {

const int kRate = 44100;
const double kPi = 3.14159265358979323846;
// The mix's level into the soft clip: sets the track's loudness (about -14 LUFS integrated).
const float kMasterGain = 1.1f;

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
  // Adds a separate left and right sample (for voices that are wide in themselves) and an echo send.
  void put2(long i, double vl, double vr, double send) {
    if (i < 0 || i >= static_cast<long>(l.size())) return;
    l[i] += static_cast<float>(vl);
    r[i] += static_cast<float>(vr);
    sendl[i] += static_cast<float>(vl * send);
    sendr[i] += static_cast<float>(vr * send);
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

// Pad: a chord of detuned saws with slow attack and release; CUTOFF may rise over the note. Each note
// has three saws: the flat one on the left, the sharp one on the right, the middle one on both, each
// side through its own filter, so the chord is wide rather than a set of panned points.
void pad(Bus& b, double ms, double dur_ms, const std::vector<double>& notes, double amp, double cut0,
         double cut1, double attack_ms, double release_ms) {
  long s = at(ms);
  long n = at(dur_ms + release_ms);
  for (size_t k = 0; k < notes.size(); k++) {
    double f = midi(notes[k]);
    double ph[3] = {0.1 * k, 0.37 + 0.1 * k, 0.71};
    double det[3] = {0.9962, 1.0, 1.0045};
    double yl = 0, yl2 = 0, yr = 0, yr2 = 0;
    for (long i = 0; i < n; i++) {
      double t = static_cast<double>(i) / kRate * 1000.0;
      double o[3];
      for (int j = 0; j < 3; j++) {
        ph[j] += f * det[j] / kRate;
        ph[j] -= floor(ph[j]);
        o[j] = 2 * ph[j] - 1;
      }
      double xl = o[0] + 0.6 * o[1], xr = o[2] + 0.6 * o[1];
      double frac = t / (dur_ms + release_ms);
      double a = lp_coef(cut0 + (cut1 - cut0) * frac);
      yl += a * (xl - yl);
      yl2 += a * (yl - yl2);
      yr += a * (xr - yr);
      yr2 += a * (yr - yr2);
      double env = (t < attack_ms ? t / attack_ms : 1.0) *
                   (t < dur_ms ? 1.0 : exp(-(t - dur_ms) / (release_ms / 4.0)));
      double g = amp * env / 3.0 * 0.78;
      b.put2(s + i, g * yl2, g * yr2, 0.45);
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

// Tom: a sine that falls a little over the hit, with a click of noise; kept above 250 Hz so that it
// never sounds like a kick.
void tom(Bus& b, Rng& rng, double ms, double freq, double amp, double pan) {
  long s = at(ms);
  long n = at(320);
  double ph = 0, p = 0;
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate;
    ph += 2 * kPi * freq * (0.8 + 0.2 * exp(-t / 0.05)) / kRate;
    double x = rng.uniform() * 2 - 1;
    double hp = x - p;
    p = x;
    double v = sin(ph) * exp(-t / 0.12) + 0.25 * hp * exp(-t / 0.012);
    b.put(s + i, amp * v, pan, 0.3);
  }
}

// Lead: two detuned pulse waves with a gentle vibrato that comes in after the attack, through a
// low-pass that closes over the note.
void lead(Bus& b, double ms, double dur_ms, double note, double amp, double pan) {
  long s = at(ms);
  long n = at(dur_ms + 120);
  double f = midi(note);
  double p1 = 0, p2 = 0.5, y = 0, y2 = 0;
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate * 1000.0;
    double vib = 1.0 + 0.004 * sin(2 * kPi * 5.5 * t / 1000.0) * std::min(1.0, t / 250.0);
    p1 += f * vib / kRate;
    p2 += f * vib * 1.005 / kRate;
    p1 -= floor(p1);
    p2 -= floor(p2);
    double x = (p1 < 0.4 ? 1.0 : -1.0) + (p2 < 0.5 ? 1.0 : -1.0);
    double a = lp_coef(700.0 + 2600.0 * exp(-t / 180.0));
    y += a * (x - y);
    y2 += a * (y - y2);
    double env = (t < 8 ? t / 8 : 1.0) * (t < dur_ms ? 1.0 : exp(-(t - dur_ms) / 30.0));
    b.put(s + i, amp * 0.5 * y2 * env, pan, 0.55);
  }
}

// Chords as MIDI notes with their bass roots (sounded an octave up in the grooves). Two progressions,
// taken in turn phrase by phrase: A minor, F, C, G and F, G, E minor, A minor.
struct Chord {
  double notes[3];
  double root;
};
const Chord kAm{{57, 60, 64}, 45}, kF{{53, 57, 60}, 41}, kC{{55, 60, 64}, 48}, kG{{55, 59, 62}, 43},
    kEm{{55, 59, 64}, 40};
const Chord kProgressions[2][4] = {{kAm, kF, kC, kG}, {kF, kG, kEm, kAm}};

std::vector<double> chord(const Chord& c, double shift) {
  return {c.notes[0] + shift, c.notes[1] + shift, c.notes[2] + shift};
}

// Arpeggio orders over the three chord notes (3 stands for the lowest note an octave up).
const int kArps[3][8] = {{0, 1, 2, 1, 2, 0, 1, 2}, {0, 2, 1, 3, 2, 1, 0, 2}, {3, 2, 1, 0, 1, 2, 3, 1}};

// The lead's phrase over one bar of sixteenths: step, chord note (3 is the root an octave up, 4 the
// third an octave up), length in sixteenths. Two motifs, a call and an answer.
struct Step {
  int at, note, len;
};
const std::vector<Step> kMotifs[2] = {{{0, 2, 3}, {3, 1, 1}, {4, 2, 2}, {6, 3, 2}, {10, 2, 2}, {12, 1, 4}},
                                      {{0, 4, 2}, {2, 3, 2}, {4, 2, 4}, {10, 1, 2}, {12, 0, 4}}};

double chord_note(const Chord& c, int i) { return i < 3 ? c.notes[i] : c.notes[i - 3] + 12; }

// A fill over the last two beats before END: sixteenth-note snares that grow louder, toms falling over
// the last beat. The kicks of the grid are left as they are.
void fill(Bus& b, Rng& rng, double end, double amp) {
  const double sixteenth = 333.0 / 4;
  for (int q = 0; q < 8; q++) {
    double t = end - (8 - q) * sixteenth;
    double v = amp * (0.45 + 0.55 * q / 7.0);
    if (q < 4 || q % 2 == 0) snare(b, rng, t, 0.22 * v);
    if (q >= 4) tom(b, rng, t, 392.0 - 36.0 * (q - 4), 0.28 * v, 0.5 - 0.33 * (q - 4));
  }
}

// One beat-locked part: kicks on every beat of the grid from GRID up to END, snare on the back beat,
// hats on the off-beats, bass, pads and (from INTENSITY 2) arpeggio and lead. The part is built of
// four-bar phrases; from one phrase to the next the progression, the arpeggio order, the bass rhythm,
// the hats and the lead change, so that no phrase repeats the one before. VARIANT shifts which phrase
// gets what, so that the parts differ from each other. The last two bars before BREAK_AT (when inside
// the part) thin out to kicks, a closing pad and hats; END gets a fill.
void groove(Bus& b, Rng& rng, double grid, double end, int intensity, int variant, double break_at = -1) {
  const double beat = 333.0;
  const double sixteenth = beat / 4;
  int nbeats = 0;
  while (grid + nbeats * beat < end) nbeats++;
  bool break_started = false;
  for (int k = 0; k < nbeats; k++) {
    double t = grid + k * beat;
    int phrase = k / 16 + variant;
    int bar = (k / 4) % 4, pos = k % 4;
    const Chord& c = kProgressions[phrase % 2][bar];
    bool in_break = break_at > 0 && t >= break_at - 8 * beat;
    bool before_fill = t >= end - 2 * beat;
    kick(b, t, 0.85);
    if (in_break) {
      // the break: the kick alone under a closing pad, an open hat every second beat
      if (!break_started) pad(b, t, end - t, chord(c, 12), 0.085, 1600, 250, 40, 400);
      break_started = true;
      if (pos % 2 == 1) hat(b, rng, t + beat / 2, 0.10, 90, ((k / 2) % 2) ? 0.6 : -0.6);
      continue;
    }
    if (pos % 2 == 1 && !before_fill) snare(b, rng, t, 0.30);
    // ghost snares before the back beat in every other phrase
    if (phrase % 2 == 1 && pos == 2 && !before_fill) snare(b, rng, t - sixteenth, 0.08);
    // hats: off-beats, then sixteenths from intensity 2; an open hat on the last off-beat of the bar
    // in every third phrase; each hat at its own place across the stereo field
    if (!before_fill) {
      bool open = pos == 3 && (phrase % 3 == 2 || k % 16 == 15);
      hat(b, rng, t + beat / 2, 0.16, open ? 90 : 25, ((k % 2) ? 0.55 : -0.25));
      if (intensity >= 2) {
        hat(b, rng, t + beat / 4, 0.07, 15, -0.7);
        hat(b, rng, t + 3 * beat / 4, 0.07, 15, 0.7);
      }
    }
    double root = midi(c.root + 12);
    if (t + beat / 2 < end) bass(b, t + beat / 2, 140, root, 0.28);
    if (phrase % 2 == 1 && pos == 3 && t + 3 * beat / 4 < end) bass(b, t + 3 * beat / 4, 60, root * 1.5, 0.16);
    if (intensity >= 2 && k % 2 == 0 && t + 3 * beat / 4 < end) bass(b, t + 3 * beat / 4, 60, root * 2, 0.16);
    if (pos == 0) {
      double len = 4 * beat;
      if (t + len > end) len = end - t;
      double lift = phrase % 4 == 3 ? 400 : 0;  // every fourth phrase the pads open further
      pad(b, t, len, chord(c, 12), intensity >= 2 ? 0.05 : 0.065, 700 + lift, 1600 + 2 * lift, 80, 300);
    }
    if (intensity >= 2) {  // a sixteenth-note arpeggio over the chord
      const int* order = kArps[phrase % 3];
      for (int q = 0; q < 4; q++) {
        double tt = t + q * sixteenth;
        if (tt >= end) break;
        int step = (k * 4 + q) % 8;
        double note = chord_note(c, order[step]) + 24;
        pluck(b, tt, midi(note), 0.045, ((k * 4 + q) % 2) ? 0.5 : -0.5, 70);
      }
    }
    // the lead in every other phrase of the full parts, call and answer bar by bar
    if (intensity >= 2 && phrase % 2 == 1 && pos == 0 && t + 4 * beat <= end - 2 * beat) {
      for (const Step& st : kMotifs[bar % 2]) {
        double shift = bar == 3 ? 12 : 0;  // the last bar of the phrase an octave up
        lead(b, t + st.at * sixteenth, st.len * sixteenth - 15, chord_note(c, st.note) + 12 + shift, 0.05, 0.15);
      }
    }
  }
  fill(b, rng, end, 1.0);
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
  // Intro, 0 to 10.7 s: a dark chord that opens up, a rising noise and an accelerating snare roll that
  // ends in toms on the cut.
  for (int c = 0; c < 4; c++) {
    double t = c * 2675.0;
    pad(b, t, 2675, chord(kProgressions[0][c], 0), 0.06 + 0.02 * c, 200 + 300 * c, 500 + 400 * c,
        c == 0 ? 1500 : 200, 500);
  }
  riser(b, rng, 5700, 5137, 0.22);
  for (double t = 8700; t < 10837 - 666;) {
    double gap = 166.5 - 125.0 * (t - 8700) / 2137.0;
    snare(b, rng, t, 0.08 + 0.18 * (t - 8700) / 2137.0);
    t += gap;
  }
  fill(b, rng, 10837, 1.0);
  crash(b, rng, 10837, 0.28);
  // Segment 2 and 3: the full groove on their grids; the hammer strikes of the big machine ring out
  // at their frames of its 10-second cycle. Segment 3 ends in a break before the robot.
  groove(b, rng, 10837, 26700, 1, 0);
  crash(b, rng, 26700, 0.3);
  groove(b, rng, 26700, 69700, 2, 1, 69700);
  const int strikes[6] = {720, 746, 796, 811, 850, 865};
  for (int cycle = 0; cycle < 5; cycle++) {
    for (int s = 0; s < 6; s++) {
      double t = 26700 + cycle * 10000.0 + strikes[s] * 10.0 + 10.0;
      if (t < 69700) clank(b, t, 620.0 + 70.0 * s, 0.10, s % 2 ? 0.5 : -0.5);
    }
  }
  riser(b, rng, 67700, 2000, 0.12);
  // Credits, 69.7 to 90.7 s: no drums; slow chords and bells, the second half on the other progression.
  for (int i = 0; i < 8; i++) {
    double t = 69700 + i * 2625.0;
    const Chord& c = kProgressions[i / 4][i % 4];
    pad(b, t, 2625, chord(c, 0), 0.07, 500, 900, 600, 900);
    bass(b, t, 2400, midi(c.root), 0.12);
    for (int j = 0; j < 4; j++) {
      double note = chord_note(c, (i + j) % 4) + 24;
      bell(b, t + j * 656.25, midi(note), 0.06, (j % 2) ? 0.6 : -0.6);
    }
  }
  riser(b, rng, 87700, 3000, 0.2);
  fill(b, rng, 90700, 0.8);
  crash(b, rng, 90700, 0.3);
  // Segment 5: the groove once more, a step higher in energy.
  groove(b, rng, 90700, 127190, 2, 0);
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
  // A soft clip that is linear for quiet samples and bends the loudest ones towards a ceiling below
  // full scale (-2.5 dBFS), leaving room for the peaks between samples and for the encoder's own
  // overshoot (the track measures about -1.4 dBTP true peak).
  const float ceiling = 0.75f;
  std::vector<uint8_t> bytes = encode_ogg_vorbis(format, b.size(), [&b, ceiling](int channel, size_t i) {
    return ceiling * tanhf(kMasterGain * (channel == 0 ? b.l[i] : b.r[i]) / ceiling);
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
