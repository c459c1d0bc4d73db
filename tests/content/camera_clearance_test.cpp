// No frame of the sequence looks out from inside geometry: every camera path, sampled at the frames
// the segments use, keeps its eye inside the hall, out of every solid part and clear of its surfaces
// by more than the near plane, with the moving parts where they are at that frame.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Modules/Base/random.h"
#include "Quarvex/records.h"
#include "Quarvex/scene_load.h"
#include "Quarvex/tracks.h"
#include "demo/segment_values.h"
#include "demo/slots.h"
#include "support/gl_context.h"

namespace {

struct P {
  double x, y, z;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P operator*(P a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
P from(_QVX_VECTOR v) { return {v.X, v.Y, v.Z}; }

// The point of triangle ABC nearest to Q (the regions of the triangle's corners, edges and face).
P closest_on_triangle(P q, P a, P b, P c) {
  P ab = b - a, ac = c - a, aq = q - a;
  double d1 = dot(ab, aq), d2 = dot(ac, aq);
  if (d1 <= 0 && d2 <= 0) return a;
  P bq = q - b;
  double d3 = dot(ab, bq), d4 = dot(ac, bq);
  if (d3 >= 0 && d4 <= d3) return b;
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  P cq = q - c;
  double d5 = dot(ab, cq), d6 = dot(ac, cq);
  if (d6 >= 0 && d5 <= d6) return c;
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  double denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Whether the vertical ray up from Q passes through triangle ABC.
bool ray_up_hits(P q, P a, P b, P c) {
  auto side = [](P o, P u, P w) { return (u.x - o.x) * (w.y - o.y) - (u.y - o.y) * (w.x - o.x); };
  double s1 = side(q, a, b), s2 = side(q, b, c), s3 = side(q, c, a);
  bool inside = (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
  if (!inside) return false;
  P n = cross(b - a, c - a);
  if (fabs(n.z) < 1e-12) return false;
  double z = a.z - (n.x * (q.x - a.x) + n.y * (q.y - a.y)) / n.z;
  return z > q.z;
}

// A solid object's triangles where they are at one frame.
struct Solid {
  std::string name;
  std::vector<P> tri;  // three points a triangle
  P lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
};

bool is_shell(const std::string& name) { return name == "floor" || name == "walls" || name == "ceiling"; }

// What the eye must stay out of: drawn, opaque objects, not the hall's shell.
bool is_solid(const _QVX_SCENE& s, const _QVX_OBJECT& o) {
  if (!o.VISIBLE || o.FACES == 0 || o.PARTICLE.ENABLED) return false;
  if (o.MATERIAL >= 0 && o.MATERIAL < s.MATERIALS && s.MATERIAL[o.MATERIAL].BLEND != 0) return false;
  return !is_shell(ss_str(o.NAME));
}

// Object I of S at FRAME, turned by DEG about the y axis through its pivot.
Solid place(const _QVX_SCENE& s, int i, float frame, double deg) {
  const _QVX_OBJECT& o = s.OBJ[i];
  Solid out;
  out.name = ss_str(o.NAME);
  P off{0, 0, 0};
  if (o.POSKEYS > 0) {
    _QVX_VECTOR v;
    _QVX_GETOBJECTPOS(v, s, i, frame);
    off = from(v);
  }
  double a = deg * M_PI / 180, ca = cos(a), sa = sin(a);
  P pivot = from(o.POS);
  for (int f = 0; f < o.FACES; f++)
    for (int32_t k : {o.FACE[f].A, o.FACE[f].B, o.FACE[f].C}) {
      P p = from(o.VERTEX[k]);
      if (deg != 0) {
        double x = p.x - pivot.x, z = p.z - pivot.z;
        p = {pivot.x + x * ca + z * sa, p.y, pivot.z - x * sa + z * ca};
      }
      p = p + off;
      out.tri.push_back(p);
      out.lo = {std::min(out.lo.x, p.x), std::min(out.lo.y, p.y), std::min(out.lo.z, p.z)};
      out.hi = {std::max(out.hi.x, p.x), std::max(out.hi.y, p.y), std::max(out.hi.z, p.z)};
    }
  return out;
}

// Empty when EYE is clear of SOLID by CLEARANCE and not inside it (an odd number of its faces above).
std::string trouble(P eye, const Solid& solid, double clearance) {
  if (eye.x < solid.lo.x - clearance || eye.x > solid.hi.x + clearance || eye.y < solid.lo.y - clearance ||
      eye.y > solid.hi.y + clearance || eye.z < solid.lo.z - clearance || eye.z > solid.hi.z + clearance)
    return "";
  int above = 0;
  double nearest = 1e9;
  for (size_t t = 0; t < solid.tri.size(); t += 3) {
    P a = solid.tri[t], b = solid.tri[t + 1], c = solid.tri[t + 2];
    P d = eye - closest_on_triangle(eye, a, b, c);
    nearest = std::min(nearest, sqrt(dot(d, d)));
    if (ray_up_hits(eye, a, b, c)) above++;
  }
  if (above % 2) return "inside " + solid.name;
  if (nearest < clearance) return "within " + std::to_string(nearest) + " m of " + solid.name;
  return "";
}

struct Scenes {
  _QVX_SCENE gyar01{}, gyar01cam{}, gyar02{}, robot{}, gyar03{};
  _QVX_SCENE cams[8]{};
};

Scenes& scenes() {
  static Scenes* s = nullptr;
  if (s) return *s;
  s = new Scenes();
  test_gl_context(320, 240);
  _QVX_LOADSCENE(s->gyar01, "3ddata\\gyar01.qvx");
  _QVX_LOADSCENE(s->gyar01cam, "3ddata\\gyar01_cam.qvx");
  _QVX_LOADSCENE(s->gyar02, "3ddata\\gyar02.qvx");
  _QVX_LOADSCENE(s->robot, "3ddata\\robot.qvx");
  _QVX_LOADSCENE(s->gyar03, "3ddata\\gyar03.qvx");
  for (int i = 0; i < 8; i++) _QVX_LOADSCENE(s->cams[i], "3ddata\\cam" + std::to_string(i + 1) + ".qvx");
  return *s;
}

// The camera file of each of the hammer hall's cuts, as the start-up loads them.
const int kCutCamera[18] = {2, 6, 1, 2, 6, 3, 2, 6, 4, 2, 6, 5, 2, 6, 7, 2, 6, 8};

// The hammers the sequence swings, with their raised angles.
const int kHammers[6][2] = {{2, 40}, {11, -40}, {6, 40}, {9, -40}, {7, 40}, {8, -40}};

TEST(CameraClearance, NoFrameLooksOutFromInsideGeometry) {
  Scenes& sc = scenes();
  base_random_gen.seed(0);
  demo_fill_beat_offsets();
  const double clearance = 0.3;  // the cameras' near plane
  int failures = 0;
  for (int32_t t = demo_segment2_start; t < demo_segment6_start && failures < 10; t += 10) {
    const demo_segment_values v = demo_segment_values_at(t, BEATOFFSETS);
    const _QVX_SCENE* scene = nullptr;
    const _QVX_SCENE* cam = nullptr;
    switch (v.SEGMENT) {
      case 2: scene = &sc.gyar01, cam = &sc.gyar01cam; break;
      case 3: scene = &sc.gyar02, cam = &sc.cams[kCutCamera[v.CUT] - 1]; break;
      case 4: scene = cam = &sc.robot; break;
      default: scene = cam = &sc.gyar03; break;
    }
    const float cam_frame = v.SEGMENT == 4 ? v.object_frame : v.camera_frame;
    _QVX_VECTOR pos, target;
    _QVX_GETCAMANIM(pos, target, *cam, cam_frame);
    const P eye = from(pos);
    std::string where = "at " + std::to_string(t) + " ms (segment " + std::to_string(v.SEGMENT) + ", camera " +
                        ss_str(cam->NAME) + " frame " + std::to_string(cam_frame) + "): ";
    // inside the hall's shell
    P lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (int i = 0; i < scene->OBJECTS; i++) {
      const _QVX_OBJECT& o = scene->OBJ[i];
      if (!is_shell(ss_str(o.NAME))) continue;
      for (int k = 0; k < o.VERTICES; k++) {
        P p = from(o.VERTEX[k]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
    }
    if (lo.x < hi.x && (eye.x < lo.x + clearance || eye.x > hi.x - clearance || eye.y < lo.y + clearance ||
                        eye.y > hi.y - clearance || eye.z < lo.z + clearance || (hi.z > lo.z + 1 && eye.z > hi.z - clearance))) {
      ADD_FAILURE() << where << "outside the hall";
      failures++;
      continue;
    }
    for (int i = 0; i < scene->OBJECTS; i++) {
      if (!is_solid(*scene, scene->OBJ[i])) continue;
      std::vector<double> angles = {0};
      if (scene == &sc.gyar02)
        for (const auto& h : kHammers)
          if (h[0] == i) angles.push_back(h[1]);
      for (double deg : angles) {
        // what does not move is placed once
        static std::map<std::tuple<const _QVX_SCENE*, int, double>, Solid> still;
        const bool moves = scene->OBJ[i].POSKEYS > 0;
        auto key = std::make_tuple(scene, i, deg);
        if (!moves && !still.count(key)) still[key] = place(*scene, i, 0, deg);
        std::string why = trouble(eye, moves ? place(*scene, i, v.object_frame, deg) : still[key], clearance);
        if (!why.empty()) {
          ADD_FAILURE() << where << why;
          failures++;
        }
      }
    }
  }
}

}  // namespace
