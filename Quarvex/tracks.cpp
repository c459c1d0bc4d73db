// Track evaluation: linear for object and light positions, a cubic curve for the camera.
#include "Quarvex/tracks.h"

namespace {

// The last segment i with k[i].KEY <= f < k[i+1].KEY, or -1 when none matches (keys out of order).
int32_t find_segment(const _QVX_KEYVECTOR* k, int32_t n, float f) {
  int32_t s = -1;
  // The scan runs on after a match, so the last matching segment wins. Two equal keys form an
  // empty segment that can't match: with keys 0, 10, 10, 20 and f = 10 the result is 2, and
  // callers never divide by a zero key distance.
  for (int32_t i = 0; i + 1 < n; ++i)
    if (double(k[i].KEY) <= f && f < double(k[i + 1].KEY)) s = i;
  return s;
}

_QVX_VECTOR key_value(const _QVX_KEYVECTOR& k) { return {k.X, k.Y, k.Z}; }

}  // namespace

_QVX_VECTOR qvx_linear_track(const _QVX_KEYVECTOR* k, int32_t n, float FRAME) {
  if (k == nullptr || n <= 0) return {0, 0, 0};
  // With one key, this test and the next cover every ordinary FRAME, so k[s + 1] below always
  // exists.
  if (double(k[0].KEY) >= FRAME) return key_value(k[0]);
  if (double(k[n - 1].KEY) <= FRAME) return key_value(k[n - 1]);
  int32_t s = find_segment(k, n, FRAME);
  // A NaN FRAME fails both clamps and matches no segment; it gets the first key instead of
  // indexing with -1.
  if (s < 0) return key_value(k[0]);
  // Keys are int32: their difference is taken in 64 bits so that far-apart keys cannot overflow.
  const float d = float(int64_t(k[s + 1].KEY) - k[s].KEY);
  const double u = double(FRAME) - k[s].KEY;
  const _QVX_KEYVECTOR& a = k[s];
  const _QVX_KEYVECTOR& b = k[s + 1];
  // For keys 10 and 30 with X 2 and 6, FRAME 15 gives u = 5, d = 20 and X = 2 + 4 * 5 / 20 = 3.
  return {float(a.X + (double(b.X) - a.X) * u / d), float(a.Y + (double(b.Y) - a.Y) * u / d),
          float(a.Z + (double(b.Z) - a.Z) * u / d)};
}

_QVX_VECTOR qvx_camera_track(const _QVX_KEYVECTOR* k, const _QVX_VECTOR* e, int32_t n, float FRAME) {
  if (k == nullptr || n <= 0) return {0, 0, 0};
  if (FRAME <= double(k[0].KEY)) return key_value(k[0]);
  if (FRAME >= double(k[n - 1].KEY)) return key_value(k[n - 1]);
  int32_t s = find_segment(k, n, FRAME);
  if (s < 0) return key_value(k[0]);
  // The int32 keys are subtracted as doubles, which is exact and can't overflow.
  const float t = float((double(FRAME) - k[s].KEY) / (double(k[s + 1].KEY) - k[s].KEY));
  const double w = 1.0 - t;
  const float b0 = float(w * w * w);
  const float b1 = float(3.0 * w * w * t);
  const float b2 = float(3.0 * w * t * t);
  const float b3 = float(double(t) * t * t);
  const _QVX_VECTOR zero = {0, 0, 0};
  const _QVX_VECTOR e0 = e ? e[s] : zero;
  const _QVX_VECTOR e1 = e ? e[s + 1] : zero;
  // With zero ease vectors the curve slows to a stop at each key: from 0 to 8 at t = 0.25 it gives
  // 1.25, where a straight line gives 2.
  auto comp = [&](double p0, double p1, double q0, double q1) {
    return float(b0 * p0 + b1 * (p0 + q0) + b2 * (p1 - q1) + b3 * p1);
  };
  const _QVX_KEYVECTOR& a = k[s];
  const _QVX_KEYVECTOR& b = k[s + 1];
  return {comp(a.X, b.X, e0.X, e1.X), comp(a.Y, b.Y, e0.Y, e1.Y), comp(a.Z, b.Z, e0.Z, e1.Z)};
}

void _QVX_GETOBJECTPOS(_QVX_VECTOR& result, const _QVX_SCENE& SCENE, int32_t OBJNUM, float FRAME) {
  const _QVX_OBJECT& o = SCENE.OBJ[OBJNUM];
  result = qvx_linear_track(o.POSITION, o.POSKEYS, FRAME);
}

void _QVX_GETLIGHTPOS(_QVX_VECTOR& result, const _QVX_SCENE& SCENE, int32_t LIGHTNUM, float FRAME) {
  const _QVX_LIGHT& l = SCENE.LIGHT[LIGHTNUM];
  // A light without a track stays at its fixed POS; qvx_linear_track would put it at the origin.
  if (l.POSITION == nullptr || l.POSKEYS <= 0) {
    result = l.POS;
    return;
  }
  result = qvx_linear_track(l.POSITION, l.POSKEYS, FRAME);
}

void _QVX_GETCAMANIM(_QVX_VECTOR& POSITION, _QVX_VECTOR& TARGET, const _QVX_SCENE& SCENE, float FRAME) {
  POSITION = qvx_camera_track(SCENE.CAMPOSITION, SCENE.CAMPOSEASE, SCENE.CAMPOSKEYS, FRAME);
  TARGET = qvx_camera_track(SCENE.CAMTARGET, SCENE.CAMTARGETEASE, SCENE.CAMTARGETKEYS, FRAME);
}

namespace {

// e[i] = (k[i+1] - k[i-1]) / 6 inside, one-sided chords at both ends.
void ease_track(const _QVX_KEYVECTOR* k, _QVX_VECTOR* e, int32_t n) {
  if (k == nullptr || e == nullptr || n <= 0) return;
  auto chord = [](const _QVX_KEYVECTOR& a, const _QVX_KEYVECTOR& b) {
    return _QVX_VECTOR{float((double(b.X) - a.X) / 6.0), float((double(b.Y) - a.Y) / 6.0),
                       float((double(b.Z) - a.Z) / 6.0)};
  };
  // The end chords below need two keys; with one, k[1] would be read past the track.
  if (n == 1) {
    e[0] = {0, 0, 0};  // a single key is a still camera
    return;
  }
  e[0] = chord(k[0], k[1]);
  e[n - 1] = chord(k[n - 2], k[n - 1]);
  // Key times play no part, only values: X values 0, 6, 18 give eases 1, 3, 2. An inner key's one
  // vector serves the segments on both sides, so the path keeps its direction through the key.
  for (int32_t i = 1; i <= n - 2; ++i) e[i] = chord(k[i - 1], k[i + 1]);
}

}  // namespace

void _QVX_CAMEASE(_QVX_SCENE& SCENE) {
  ease_track(SCENE.CAMPOSITION, SCENE.CAMPOSEASE, SCENE.CAMPOSKEYS);
  ease_track(SCENE.CAMTARGET, SCENE.CAMTARGETEASE, SCENE.CAMTARGETKEYS);
}
