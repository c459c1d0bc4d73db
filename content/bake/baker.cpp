// The light baker. Light is gathered at a coarse grid (light texels) and the pages are drawn at
// SCALE times that resolution, where the surface's own texture is sampled through the object's world
// (u, v) and multiplied by the light read bilinearly from the coarse grid.
#include "content/bake/baker.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "content/bake/atlas.h"
#include "content/bake/bvh.h"
#include "content/textures/surfaces.h"

namespace content {
namespace bake {

namespace {

using tex::Rgb;

const double kPi = 3.14159265358979323846;
const int kPad = 2;             // light texels of padding around each chart
const double kOffset = 0.01;    // metres off the surface where rays start
const double kAoReach = 2.5;    // metres over which nearby geometry darkens the ambient light
const double kBounceReach = 20;

Rgb rgb_of(const _QVX_RGB& c) { return Rgb{c.R, c.G, c.B}; }

struct Light {
  V3 p;
  Rgb colour;
  double radius;   // soft shadows: rays aim over a disc of this radius
  double reach;    // falloff 1 / (1 + (d / reach)^2); 0 for none
  V3 facing;       // an emitting surface lights only its front; zero for all round
  int rays;        // shadow rays
  bool down;       // a hanging lamp: most of its light goes down
};

// A surface texture that stands for an untextured material when its light is baked: the plain steel of
// the floors reads as tread plate once the texture costs nothing more to draw.
const char* detail_texture(const std::string& material_name) {
  if (material_name == "floor" || material_name == "base plate") return "floor.jpg";
  return nullptr;
}

// A texture's picture and its halvings, for reads at the page's footprint instead of aliasing.
struct Mips {
  std::vector<tex::Image> level;
  explicit Mips(const tex::Image* im) {
    if (!im) return;
    level.push_back(*im);
    while (level.back().w > 8) {
      const tex::Image& a = level.back();
      tex::Image b(a.w / 2, a.h / 2);
      for (int y = 0; y < b.h; y++)
        for (int x = 0; x < b.w; x++)
          b.set(x, y, (a.get(2 * x, 2 * y) + a.get(2 * x + 1, 2 * y) + a.get(2 * x, 2 * y + 1) + a.get(2 * x + 1, 2 * y + 1)) * 0.25);
      level.push_back(std::move(b));
    }
  }
  // FOOTPRINT: texels of the base level that one page texel covers
  Rgb sample(double u, double v, double footprint) const {
    int l = footprint > 1 ? static_cast<int>(floor(log2(footprint))) : 0;
    l = std::min(l, static_cast<int>(level.size()) - 1);
    return level[l].sample(u, v);
  }
};

struct Surface {
  Rgb tint{1, 1, 1};           // material diffuse colour (the lit part)
  Rgb ambient{1, 1, 1};        // material ambient colour
  const Mips* mips = nullptr;  // null: untextured
  Rgb albedo;                  // mean colour, for the bounce
  double texels_per_repeat = 1;
};

// A point of a light texel or page texel: which face of which baked object, where on it.
struct Texel {
  int obj = -1, face = 0;
  double b1 = 0, b2 = 0;  // barycentric weights of corners 1 and 2
};

struct Grid {
  int n = 0;
  std::vector<Texel> at;
  std::vector<Rgb> direct, light;
  std::vector<float> ao;
};

uint32_t mix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352d;
  h ^= h >> 15;
  h *= 0x846ca68b;
  h ^= h >> 16;
  return h;
}

double rnd(uint32_t& s) {
  s = mix32(s + 0x9e3779b9u);
  return (s >> 8) / 16777216.0;
}

void tangent_frame(V3 n, V3& t, V3& b) {
  t = unit(fabs(n.x) > 0.5 ? cross(n, v3(0, 1, 0)) : cross(n, v3(1, 0, 0)));
  b = cross(n, t);
}

// Runs FN(row) for rows 0..N-1 over THREADS threads, each taking every THREADS-th row: every row's
// result depends only on the row, never on which thread ran it or when.
template <typename F>
void rows(int n, int threads, F fn) {
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; t++)
    pool.emplace_back([=] {
      for (int r = t; r < n; r += threads) fn(r);
    });
  for (std::thread& th : pool) th.join();
}

template <typename T>
void dilate(std::vector<T>& v, std::vector<char>& have, int n, int steps) {
  for (int s = 0; s < steps; s++) {
    std::vector<char> had = have;
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++) {
        if (had[y * n + x]) continue;
        for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}}) {
          int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= n || yy >= n || !had[yy * n + xx]) continue;
          v[y * n + x] = v[yy * n + xx];
          have[y * n + x] = 1;
          break;
        }
      }
  }
}

template <typename T>
T bilinear(const std::vector<T>& v, int n, double x, double y) {
  x -= 0.5;
  y -= 0.5;
  int x0 = static_cast<int>(floor(x)), y0 = static_cast<int>(floor(y));
  double fx = x - x0, fy = y - y0;
  auto at = [&](int xx, int yy) { return v[std::clamp(yy, 0, n - 1) * n + std::clamp(xx, 0, n - 1)]; };
  return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

struct Baker {
  SceneDesc& scene;
  const Settings& set;
  std::vector<char> baked;         // per object
  std::vector<int> page_of;        // per object
  std::vector<ObjectLayout> layout;  // per object
  std::vector<Surface> surface;    // per material
  std::vector<std::unique_ptr<Mips>> mips;
  std::vector<std::pair<int, int>> tri_owner;  // per occluder triangle: object, face
  std::unique_ptr<Bvh> bvh;
  std::vector<Light> lights;
  Rgb ambient;
  std::vector<Grid> grids;  // light texels per page
  int light_n = 0;

  Baker(SceneDesc& s, const Settings& st) : scene(s), set(st) {}

  V3 pos(const Texel& t) const {
    const Mesh& m = scene.objs[t.obj].mesh;
    const auto& f = m.f[t.face];
    return m.v[f[0]].p * (1 - t.b1 - t.b2) + m.v[f[1]].p * t.b1 + m.v[f[2]].p * t.b2;
  }
  V3 normal(const Texel& t) const {
    const Mesh& m = scene.objs[t.obj].mesh;
    const auto& f = m.f[t.face];
    return unit(m.v[f[0]].n * (1 - t.b1 - t.b2) + m.v[f[1]].n * t.b1 + m.v[f[2]].n * t.b2);
  }
  V3 face_normal(int obj, int face) const {
    const Mesh& m = scene.objs[obj].mesh;
    const auto& f = m.f[face];
    return unit(cross(m.v[f[1]].p - m.v[f[0]].p, m.v[f[2]].p - m.v[f[0]].p));
  }

  void classify(const std::vector<int>& moved) {
    const size_t no = scene.objs.size();
    baked.assign(no, 0);
    for (size_t i = 0; i < no; i++) {
      const Obj& o = scene.objs[i];
      const _QVX_MATERIAL& m = scene.materials[o.material];
      bool still = o.poskeys.empty() && !o.particle.ENABLED && std::find(moved.begin(), moved.end(), static_cast<int>(i)) == moved.end();
      bool plain = m.RECEIVELIGHT && m.BLEND == 0 && m.ALPHATEST == 0 && o.uvdelta.x == 0 && o.uvdelta.y == 0 && o.uvdelta.z == 0;
      baked[i] = o.visible && still && plain && !o.mesh.f.empty();
      // what casts shadows: everything solid that stands still
      if (o.visible && still && m.BLEND == 0 && m.ALPHATEST == 0)
        for (size_t f = 0; f < o.mesh.f.size(); f++) tri_owner.emplace_back(static_cast<int>(i), static_cast<int>(f));
    }
    std::vector<Tri> tris;
    for (auto [oi, f] : tri_owner) {
      const Mesh& m = scene.objs[oi].mesh;
      tris.push_back(Tri{m.v[m.f[f][0]].p, m.v[m.f[f][1]].p, m.v[m.f[f][2]].p});
    }
    bvh = std::make_unique<Bvh>(std::move(tris));
  }

  void surfaces() {
    for (const _QVX_MATERIAL& m : scene.materials) {
      Surface s;
      s.tint = rgb_of(m.DIFFUSE);
      s.ambient = rgb_of(m.AMBIENT);
      std::string name = m.TEXTURED ? ss_str(m.TEXTNAME) : "";
      if (name.empty() && detail_texture(ss_str(m.NAME))) name = detail_texture(ss_str(m.NAME));
      const tex::Image* im = name.empty() ? nullptr : tex::scene_texture(name);
      if (im) {
        mips.push_back(std::make_unique<Mips>(im));
        s.mips = mips.back().get();
        s.texels_per_repeat = im->w;
        s.albedo = s.tint * im->mean();
        if (!m.TEXTURED) {
          // a detail texture keeps the material's own brightness on average
          Rgb mean = im->mean();
          double k = 1.0 / std::max(0.05, (mean.r + mean.g + mean.b) / 3);
          s.tint = s.tint * k;
          s.ambient = s.ambient * k;
          s.albedo = rgb_of(m.DIFFUSE);
        }
      } else {
        s.albedo = s.tint;
      }
      surface.push_back(s);
    }
  }

  void gather_lights() {
    ambient = Rgb{0.2, 0.2, 0.2};  // the GL's global ambient light
    for (const content::Light& l : scene.lights) {
      V3 p = l.keys.empty() ? l.pos : v3(l.keys[0].X, l.keys[0].Y, l.keys[0].Z);
      // the GL's lights do not fade with distance; baked, they fade softly and are a little
      // stronger near, so that the halls keep their brightness where the camera looks
      lights.push_back(Light{p, Rgb{l.diffuse.x, l.diffuse.y, l.diffuse.z} * 1.5, 0.6, 35.0, V3{}, set.shadow_rays, false});
      ambient = ambient + Rgb{l.ambient.x, l.ambient.y, l.ambient.z};
    }
    // glowing surfaces light what is around them: additive glows as small lamps (one per connected
    // piece), unlit solid surfaces (molten metal) as patches of light over their area
    for (const Obj& o : scene.objs) {
      const _QVX_MATERIAL& m = scene.materials[o.material];
      if (!o.visible || !o.poskeys.empty() || o.particle.ENABLED || m.RECEIVELIGHT || o.mesh.f.empty()) continue;
      Rgb c = rgb_of(m.AMBIENT);
      if (m.BLEND == 1) {
        std::vector<int> parent(o.mesh.v.size());
        for (size_t i = 0; i < parent.size(); i++) parent[i] = static_cast<int>(i);
        std::function<int(int)> find = [&](int i) { return parent[i] == i ? i : parent[i] = find(parent[i]); };
        for (auto f : o.mesh.f) {
          parent[find(f[1])] = find(f[0]);
          parent[find(f[2])] = find(f[0]);
        }
        std::map<int, std::pair<V3, int>> piece;
        std::map<int, std::pair<V3, V3>> box;
        for (size_t i = 0; i < o.mesh.v.size(); i++) {
          auto& pc = piece[find(static_cast<int>(i))];
          pc.first = pc.first + o.mesh.v[i].p;
          pc.second++;
          auto it = box.find(find(static_cast<int>(i)));
          V3 p = o.mesh.v[i].p;
          if (it == box.end()) box[find(static_cast<int>(i))] = {p, p};
          else {
            it->second.first = v3(std::min(it->second.first.x, p.x), std::min(it->second.first.y, p.y), std::min(it->second.first.z, p.z));
            it->second.second = v3(std::max(it->second.second.x, p.x), std::max(it->second.second.y, p.y), std::max(it->second.second.z, p.z));
          }
        }
        // the crossed quads of one glow are separate pieces around one centre: one lamp for them
        std::vector<V3> centres;
        for (auto& [root, pc] : piece) {
          double size = len(box[root].second - box[root].first);
          if (size < 1.5) continue;  // signal lamps and sparks: too small to light a room
          V3 ct = pc.first * (1.0 / pc.second);
          bool near = false;
          for (V3 q : centres) near = near || len(q - ct) < 0.5;
          if (!near) centres.push_back(ct);
        }
        bool hanging = ss_str(m.NAME).find("lamp") != std::string::npos;
        for (V3 ct : centres)
          lights.push_back(Light{ct, c * (hanging ? 2.5 : 1.2), 0.3, hanging ? 9.0 : 5.0, V3{}, 1, hanging});
      } else if (m.BLEND == 0 && m.TEXTURED) {
        const tex::Image* im = tex::scene_texture(ss_str(m.TEXTNAME));
        if (!im) continue;
        Rgb e = c * im->mean();
        const size_t first_patch = lights.size();
        for (auto f : o.mesh.f) {
          V3 a = o.mesh.v[f[0]].p, b = o.mesh.v[f[1]].p, cc = o.mesh.v[f[2]].p;
          V3 n = cross(b - a, cc - a);
          double area = len(n) * 0.5;
          int k = std::max(1, static_cast<int>(ceil(area / 16.0)));
          for (int i = 0; i < k; i++) {
            // points spread along the triangle by a fixed low-discrepancy sequence
            double s1 = fmod((i + 0.5) * 0.618034, 1.0), s2 = (i + 0.5) / k;
            if (s1 + s2 > 1) {
              s1 = 1 - s1;
              s2 = 1 - s2;
            }
            // lifted over the rim of what holds the metal, so the floor beside it takes its light
            V3 p = a + (b - a) * s1 + (cc - a) * s2 + unit(n) * 0.8;
            Rgb power = e * (3.5 * area / k / 8.0);
            // patches closer than a few metres join: fewer lights, each a ray per texel
            bool joined = false;
            for (size_t q = first_patch; q < lights.size() && !joined; q++)
              if (len(lights[q].p - p) < 7.0) {
                lights[q].colour = lights[q].colour + power;
                joined = true;
              }
            if (!joined) lights.push_back(Light{p, power, 1.0, 8.0, unit(n), 1, false});
          }
        }
      }
    }
  }

  // Places every baked object's charts on pages at page density DENSITY; false when they need more
  // pages than allowed.
  bool layout_at(double density) {
    const int ln = set.page / set.scale;
    layout.assign(scene.objs.size(), ObjectLayout{});
    page_of.assign(scene.objs.size(), -1);
    std::vector<Shelf> shelves;
    for (size_t i = 0; i < scene.objs.size(); i++) {
      if (!baked[i]) continue;
      const Mesh& m = scene.objs[i].mesh;
      double area = 0;
      for (auto f : m.f) area += 0.5 * len(cross(m.v[f[1]].p - m.v[f[0]].p, m.v[f[2]].p - m.v[f[0]].p));
      double d = (area > set.large_area ? density * 0.5 : density) / set.scale;
      layout[i] = make_charts(m, d, kPad, ln / 2);
    }
    // objects with the tallest charts first, so that the shelves' rows hold charts of like height
    std::vector<int> order;
    std::vector<int> tallest(scene.objs.size(), 0);
    for (size_t i = 0; i < scene.objs.size(); i++)
      if (baked[i]) {
        order.push_back(static_cast<int>(i));
        for (const Chart& c : layout[i].charts) tallest[i] = std::max(tallest[i], c.h);
      }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return tallest[a] > tallest[b]; });
    for (int i : order) {
      std::vector<Chart*> cs;
      for (Chart& c : layout[i].charts) cs.push_back(&c);
      bool placed = false;
      for (size_t p = 0; p < shelves.size() && !placed; p++)
        if (pack(shelves[p], cs)) {
          page_of[i] = static_cast<int>(p);
          placed = true;
        }
      if (!placed) {
        if (static_cast<int>(shelves.size()) == set.max_pages) return false;
        shelves.push_back(Shelf{ln});
        if (!pack(shelves.back(), cs)) return false;
        page_of[i] = static_cast<int>(shelves.size()) - 1;
      }
    }
    grids.assign(shelves.size(), Grid{});
    light_n = ln;
    return true;
  }

  // Calls FN(x, y, texel) for every texel centre of page PAGE (at SCALE texels per light texel) that
  // lies on a baked face.
  template <typename F>
  void raster(int page, int scale, F fn) const {
    for (size_t i = 0; i < scene.objs.size(); i++) {
      if (!baked[i] || page_of[i] != page) continue;
      const ObjectLayout& lo = layout[i];
      for (size_t f = 0; f < lo.corner.size(); f++) {
        const Chart& ch = lo.charts[lo.chart_of_face[f]];
        double px[3], py[3];
        for (int k = 0; k < 3; k++) {
          px[k] = (ch.x + lo.corner[f][k][0]) * scale;
          py[k] = (ch.y + lo.corner[f][k][1]) * scale;
        }
        double den = (py[1] - py[2]) * (px[0] - px[2]) + (px[2] - px[1]) * (py[0] - py[2]);
        if (fabs(den) < 1e-12) continue;
        int x0 = static_cast<int>(floor(std::min({px[0], px[1], px[2]}))), x1 = static_cast<int>(ceil(std::max({px[0], px[1], px[2]})));
        int y0 = static_cast<int>(floor(std::min({py[0], py[1], py[2]}))), y1 = static_cast<int>(ceil(std::max({py[0], py[1], py[2]})));
        for (int y = y0; y <= y1; y++)
          for (int x = x0; x <= x1; x++) {
            double cx = x + 0.5, cy = y + 0.5;
            double w0 = ((py[1] - py[2]) * (cx - px[2]) + (px[2] - px[1]) * (cy - py[2])) / den;
            double w1 = ((py[2] - py[0]) * (cx - px[2]) + (px[0] - px[2]) * (cy - py[2])) / den;
            double w2 = 1 - w0 - w1;
            if (w0 < -1e-9 || w1 < -1e-9 || w2 < -1e-9) continue;
            fn(x, y, Texel{static_cast<int>(i), static_cast<int>(f), w1, w2});
          }
      }
    }
  }

  Rgb direct_at(V3 p, V3 n, V3 ng, uint32_t seed) const {
    Rgb sum;
    V3 o = p + ng * kOffset;
    for (const Light& l : lights) {
      V3 to = l.p - p;
      double d = len(to);
      if (d < 1e-6) continue;
      V3 dir = to * (1 / d);
      double cosine = dot(n, dir);
      if (cosine <= 0 || dot(ng, dir) <= -0.05) continue;
      if (len(l.facing) > 0 && dot(l.facing, dir) > 0) continue;  // behind an emitting surface
      double fall = l.reach > 0 ? 1.0 / (1.0 + (d / l.reach) * (d / l.reach)) : 1.0;
      if (l.down) fall *= 0.25 + 0.75 * pow(std::max(0.0, dir.z), 3);
      Rgb c = l.colour * (cosine * fall);
      if (c.r + c.g + c.b < 0.03) continue;
      // soft shadow: rays to points over a disc facing the texel
      V3 t, b;
      tangent_frame(dir, t, b);
      int vis = 0;
      uint32_t s = seed;
      for (int k = 0; k < l.rays; k++) {
        double r = l.radius * sqrt((k + rnd(s)) / l.rays), a = 2 * kPi * rnd(s);
        V3 q = l.p + t * (r * cos(a)) + b * (r * sin(a));
        V3 qd = q - o;
        double ql = len(qd);
        if (!bvh->occluded(o, qd * (1 / ql), ql - 0.05)) vis++;
      }
      sum = sum + c * (static_cast<double>(vis) / l.rays);
    }
    return sum;
  }

  // Direct light at the point of a hit on a baked face, read from its page's light texels.
  Rgb direct_at_hit(int obj, int face, double b1, double b2) const {
    const ObjectLayout& lo = layout[obj];
    const Chart& ch = lo.charts[lo.chart_of_face[face]];
    double x = ch.x + lo.corner[face][0][0] * (1 - b1 - b2) + lo.corner[face][1][0] * b1 + lo.corner[face][2][0] * b2;
    double y = ch.y + lo.corner[face][0][1] * (1 - b1 - b2) + lo.corner[face][1][1] * b1 + lo.corner[face][2][1] * b2;
    const Grid& g = grids[page_of[obj]];
    return bilinear(g.direct, g.n, x, y);
  }

  void light_pages() {
    for (size_t p = 0; p < grids.size(); p++) {
      Grid& g = grids[p];
      g.n = light_n;
      g.at.assign(static_cast<size_t>(g.n) * g.n, Texel{});
      g.direct.assign(g.at.size(), Rgb{});
      raster(static_cast<int>(p), 1, [&](int x, int y, const Texel& t) {
        if (x >= 0 && y >= 0 && x < g.n && y < g.n) g.at[y * g.n + x] = t;
      });
      rows(g.n, set.threads, [&](int y) {
        for (int x = 0; x < g.n; x++) {
          const Texel& t = g.at[y * g.n + x];
          if (t.obj < 0) continue;
          uint32_t seed = mix32(static_cast<uint32_t>((p * 7919 + y) * 65536 + x));
          g.direct[y * g.n + x] = direct_at(pos(t), normal(t), face_normal(t.obj, t.face), seed);
        }
      });
      std::vector<char> have(g.at.size());
      for (size_t i = 0; i < have.size(); i++) have[i] = g.at[i].obj >= 0;
      dilate(g.direct, have, g.n, kPad);
    }
    // occlusion and the bounce read the direct light of every page
    for (size_t p = 0; p < grids.size(); p++) {
      Grid& g = grids[p];
      g.light.assign(g.at.size(), Rgb{});
      g.ao.assign(g.at.size(), 1.0f);
      rows(g.n, set.threads, [&](int y) {
        for (int x = 0; x < g.n; x++) {
          const Texel& t = g.at[y * g.n + x];
          if (t.obj < 0) continue;
          uint32_t s = mix32(static_cast<uint32_t>((p * 7919 + y) * 65536 + x) ^ 0x5bd1e995u);
          V3 pp = pos(t), n = normal(t), ng = face_normal(t.obj, t.face);
          if (dot(n, ng) < 0.2) n = ng;
          V3 tt, bb;
          tangent_frame(n, tt, bb);
          V3 o = pp + ng * kOffset;
          double occl = 0;
          Rgb bounce;
          const int strata = 4, per = std::max(1, set.rays / strata);
          for (int i = 0; i < strata; i++)
            for (int j = 0; j < per; j++) {
              double u1 = (i + rnd(s)) / strata, u2 = (j + rnd(s)) / per;
              double r = sqrt(u1), a = 2 * kPi * u2;
              V3 d = unit(tt * (r * cos(a)) + bb * (r * sin(a)) + n * sqrt(std::max(0.0, 1 - u1)));
              if (dot(d, ng) <= 0) continue;
              Hit h = bvh->nearest(o, d, kBounceReach);
              if (h.tri < 0) continue;
              if (!h.front) {
                occl += 1;  // inside something (under a box standing on the floor)
                continue;
              }
              if (h.t < kAoReach) occl += 1 - h.t / kAoReach;
              auto [ho, hf] = tri_owner[h.tri];
              const Surface& hs = surface[scene.objs[ho].material];
              if (baked[ho]) bounce = bounce + hs.albedo * direct_at_hit(ho, hf, h.u, h.v);
              else bounce = bounce + hs.albedo * ambient;
            }
          double nr = strata * per;
          // occlusion also dims the direct light a little: corners and feet read darker, as the eye
          // expects from light that reaches them from fewer directions
          double ao = std::max(0.0, 1 - occl / nr);
          bounce = bounce * (1.0 / nr);
          const Surface& su = surface[scene.objs[t.obj].material];
          g.ao[y * g.n + x] = static_cast<float>(ao);
          g.light[y * g.n + x] = su.ambient * ambient * ao +
                                 su.tint * (g.direct[y * g.n + x] + bounce * 1.2) * (0.7 + 0.3 * ao);
        }
      });
      std::vector<char> have(g.at.size());
      for (size_t i = 0; i < have.size(); i++) have[i] = g.at[i].obj >= 0;
      std::vector<char> have2 = have;
      dilate(g.light, have, g.n, kPad);
      dilate(g.ao, have2, g.n, kPad);
    }
  }

  // World-placed wear over a surface's texture: grime where little ambient light reaches, rust running
  // down vertical faces, and slow variation so that no large wall repeats.
  Rgb wear(Rgb c, V3 p, V3 n, double ao) const {
    double vary = tex::fbm_world(p.x + p.z * 0.7, p.y - p.z * 0.3, 0.09, 3, 301);
    c = c * (0.82 + 0.36 * vary);
    double grime = ao > 0.92 ? 0 : tex::smooth(0.92, 0.45, ao) * (0.55 + 0.45 * tex::fbm_world(p.x + p.y, p.z, 0.8, 2, 303));
    c = tex::mix(c, c * Rgb{0.42, 0.36, 0.3}, grime);
    if (fabs(n.z) < 0.3) {
      double along = fabs(n.x) > fabs(n.y) ? p.y : p.x;
      double streak = tex::smooth(0.62, 0.85, tex::vnoise(along * 2.2, p.z * 0.12, 0, 307)) *
                      tex::smooth(0.4, 0.7, tex::fbm_world(along, p.z, 0.25, 2, 309));
      c = tex::mix(c, c * Rgb{0.75, 0.5, 0.32}, streak * 0.7);
    }
    return c;
  }

  tex::Image draw_page(int page) const {
    const Grid& g = grids[page];
    const int n = g.n * set.scale;
    tex::Image im(n, n, 0, 0, 0, 1);
    std::vector<Texel> at(static_cast<size_t>(n) * n);
    raster(page, set.scale, [&](int x, int y, const Texel& t) {
      if (x >= 0 && y >= 0 && x < n && y < n) at[static_cast<size_t>(y) * n + x] = t;
    });
    std::vector<Rgb> col(at.size());
    rows(n, set.threads, [&](int y) {
      for (int x = 0; x < n; x++) {
        const Texel& t = at[static_cast<size_t>(y) * n + x];
        if (t.obj < 0) continue;
        const Obj& o = scene.objs[t.obj];
        const Surface& su = surface[o.material];
        const auto& f = o.mesh.f[t.face];
        double w0 = 1 - t.b1 - t.b2;
        const Vertex &a = o.mesh.v[f[0]], &b = o.mesh.v[f[1]], &c = o.mesh.v[f[2]];
        double lx = (x + 0.5) / set.scale, ly = (y + 0.5) / set.scale;
        Rgb light = bilinear(g.light, g.n, lx, ly);
        double ao = bilinear(g.ao, g.n, lx, ly);
        Rgb base{1, 1, 1};
        if (su.mips) {
          double u = a.u * w0 + b.u * t.b1 + c.u * t.b2, v = a.v * w0 + b.v * t.b1 + c.v * t.b2;
          // texture repeats per page texel, from the face's size in both spaces
          const ObjectLayout& lo = layout[t.obj];
          const auto& k = lo.corner[t.face];
          double page_len = hypot(k[1][0] - k[0][0], k[1][1] - k[0][1]) * set.scale + hypot(k[2][0] - k[0][0], k[2][1] - k[0][1]) * set.scale;
          double uv_len = hypot(b.u - a.u, b.v - a.v) + hypot(c.u - a.u, c.v - a.v);
          double foot = page_len > 0 ? uv_len / page_len * su.texels_per_repeat : 1;
          base = su.mips->sample(u, v, foot);
        }
        V3 p = a.p * w0 + b.p * t.b1 + c.p * t.b2;
        V3 nn = unit(a.n * w0 + b.n * t.b1 + c.n * t.b2);
        col[static_cast<size_t>(y) * n + x] = wear(base, p, nn, ao) * light;
      }
    });
    std::vector<char> have(at.size());
    for (size_t i = 0; i < have.size(); i++) have[i] = at[i].obj >= 0;
    dilate(col, have, n, kPad * set.scale);
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++) im.set(x, y, col[static_cast<size_t>(y) * n + x]);
    return im;
  }

  // The baked objects' meshes take their page coordinates (a corner shared by two charts becomes two
  // vertices) and their materials the pages.
  void rewrite(const std::vector<std::string>& names) {
    std::map<std::pair<int, int>, int> material_for;  // (material, page) -> baked material
    const double ln = light_n;
    for (size_t i = 0; i < scene.objs.size(); i++) {
      if (!baked[i]) continue;
      Obj& o = scene.objs[i];
      const ObjectLayout& lo = layout[i];
      Mesh out;
      std::map<std::pair<int, int>, int> vertex_for;  // (vertex, chart) -> new vertex
      for (size_t f = 0; f < o.mesh.f.size(); f++) {
        int chart = lo.chart_of_face[f];
        const Chart& ch = lo.charts[chart];
        std::array<int, 3> tri;
        for (int k = 0; k < 3; k++) {
          int vi = o.mesh.f[f][k];
          auto key = std::make_pair(vi, chart);
          auto it = vertex_for.find(key);
          if (it == vertex_for.end()) {
            Vertex v = o.mesh.v[vi];
            v.u = (ch.x + lo.corner[f][k][0]) / ln;
            v.v = (ch.y + lo.corner[f][k][1]) / ln;
            out.v.push_back(v);
            it = vertex_for.emplace(key, static_cast<int>(out.v.size()) - 1).first;
          }
          tri[k] = it->second;
        }
        out.f.push_back(tri);
      }
      o.mesh = std::move(out);
      auto key = std::make_pair(o.material, page_of[i]);
      auto it = material_for.find(key);
      if (it == material_for.end()) {
        _QVX_MATERIAL m = scene.materials[o.material];
        m.NAME = ss_make(ss_str(m.NAME) + " baked");
        m.TEXTNAME = ss_make(names[page_of[i]]);
        m.TEXTURED = 1;
        m.RECEIVELIGHT = 0;  // drawn as material colour x texture: the texture holds the light
        m.AMBIENT = _QVX_RGB{1, 1, 1};
        m.TEXTUREWRAP = 1;
        scene.materials.push_back(m);
        it = material_for.emplace(key, static_cast<int>(scene.materials.size()) - 1).first;
      }
      o.material = it->second;
    }
  }
};

}  // namespace

std::vector<Page> bake_scene(SceneDesc& scene, const Settings& settings, const std::vector<int>& moved) {
  Baker b(scene, settings);
  b.classify(moved);
  bool any = false;
  for (char c : b.baked) any = any || c;
  if (!any) return {};
  b.surfaces();
  b.gather_lights();
  double density = settings.density;
  while (!b.layout_at(density)) density *= 0.85;
  b.light_pages();
  std::vector<Page> pages;
  std::vector<std::string> names;
  for (size_t p = 0; p < b.grids.size(); p++) {
    names.push_back(scene.name + "_light" + std::to_string(p) + ".jpg");
    pages.push_back(Page{names.back(), b.draw_page(static_cast<int>(p))});
  }
  b.rewrite(names);
  return pages;
}

bool write_pages(const std::vector<Page>& pages, const std::string& dir, int jpeg_quality) {
  bool ok = true;
  for (const Page& p : pages) ok = tex::save(p.image, dir + "/" + p.name, 3, jpeg_quality) && ok;
  return ok;
}

}  // namespace bake
}  // namespace content
