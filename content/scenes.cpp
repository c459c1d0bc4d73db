// The demo's scenes: three factory spaces, a robot, and the camera paths that look at them.
// World units are metres, Z up. Objects move only by their translation tracks; the big hammers of
// gyar02 turn about their pivots as the sequence sets their static rotation.
#include "content/scenes.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <initializer_list>

#include "content/rng.h"
#include "content/bake/scene_bake.h"
#include "content/scene_writer.h"

namespace content {

namespace {

const double kPi = 3.14159265358979323846;

V3 grey(double g) { return v3(g, g, g); }

// A camera path sampled from smooth functions at every STEP frames over 0..FRAMES (inclusive).
void camera_path(SceneDesc& s, int frames, int step, const std::function<V3(double)>& eye,
                 const std::function<V3(double)>& target) {
  for (int f = 0; f <= frames; f += step) {
    s.campos.push_back(key(f, eye(f)));
    s.camtarget.push_back(key(f, target(f)));
  }
}

// Additive, unlit, no depth writes, drawn late: lamp glows, flames, lights seen through haze.
_QVX_MATERIAL glow_material(const std::string& name, const std::string& tex, V3 colour) {
  _QVX_MATERIAL m = material(name, tex, colour, colour, grey(0), 0);
  m.RECEIVELIGHT = 0;
  m.BLEND = 1;
  m.DEPTHTEST = 1;
  m.TRANSPARENCY = 0.5f;
  return m;
}

// The factory's surfaces, by their material names: each hall adds the ones it uses, in its own order,
// so a surface looks the same wherever it appears.
//   chrome: a lit steel surface with a sphere-mapped reflection laid over it. The reflection is a
//     second pass over every triangle, so the halls keep it for the smaller parts that move (piston
//     and pump rods, the robot).
//   forged steel: dark lit steel with a tight bright highlight, one pass: the big moving blocks (rams,
//     hammers), which fill much of a close-up, where a second pass would double the frame's fill.
//   floor: plain steel plate. The baker lays the tread-plate texture and the hall's light into its
//     page, so a floor (like the walls and ceilings) needs only a few large cells: the light varies
//     across the texture, not between vertices.
//   glass: unlit, blended, tested against depth.
//   grating: holes by alpha test.
//   emitter: the invisible surface of a particle emitter's object.
_QVX_MATERIAL factory_material(const std::string& name) {
  _QVX_MATERIAL m;
  if (name == "wall") {
    m = material(name, "concrete.jpg", grey(0.45), grey(0.7), grey(0.05), 5);
  } else if (name == "painted steel") {
    m = material(name, "rust.jpg", grey(0.45), grey(0.8), grey(0.25), 16);
  } else if (name == "hazard") {
    m = material(name, "hazard.png", grey(0.5), grey(0.85), grey(0.2), 10);
  } else if (name == "steel") {
    m = material(name, "steel.jpg", grey(0.4), grey(0.7), grey(0.6), 40);
  } else if (name == "control panel") {
    m = material(name, "panel.jpg", grey(0.6), grey(0.8), grey(0.4), 30);
  } else if (name == "lamp glow") {
    m = glow_material(name, "glow.png", v3(1.0, 0.85, 0.6));
  } else if (name == "chrome") {
    m = material(name, "steel.jpg", grey(0.35), grey(0.55), grey(0.9), 60);
    m.ENVMAP = 1;
    m.ENVTEXTNAME = ss_make("chrome.jpg");
    m.ENVMAPCOLOR = _QVX_RGB{0.85f, 0.88f, 0.95f};
    m.ENVMAPALPHA = 0.6f;
    m.ENVMODE = 1;
  } else if (name == "forged steel") {
    m = material(name, "steel.jpg", grey(0.2), grey(0.38), grey(1.0), 70);
  } else if (name == "floor") {
    m = material(name, "", v3(0.16, 0.17, 0.19), v3(0.3, 0.31, 0.34), grey(0.15), 24);
  } else if (name == "glass") {
    m = material(name, "window.png", v3(0.7, 0.8, 0.9), grey(0.8), grey(0), 0);
    m.RECEIVELIGHT = 0;
    m.BLEND = 2;
    m.DEPTHTEST = 1;
  } else if (name == "grating") {
    m = material(name, "grate.tga", grey(0.45), grey(0.75), grey(0.3), 20);
    m.ALPHATEST = 0.5f;
  } else if (name == "emitter") {
    m = material(name, "", grey(0), grey(0), grey(0), 0);
  } else {
    fprintf(stderr, "vyr_content_gen: no factory material \"%s\"\n", name.c_str());
    abort();
  }
  return m;
}

// Drawing order of a hall (pass numbers; object indexes stay as they are): the shell - floor, walls,
// ceiling and what lies flat on the floor - encloses everything else and hides nothing, so it is drawn
// after the machines in front of it, where the depth test rejects its hidden stretches before they are
// textured and lit. The picture is the same in either order, but the shell is most of the frame's fill
// on a software rasteriser. The shell's objects get one pass each, in the order listed (what lies on the
// floor before the floor); glass and additive glows move behind them and still come last.
void draw_shell_late(SceneDesc& s, std::initializer_list<const char*> shell) {
  const int n = static_cast<int>(shell.size());
  for (Obj& o : s.objs)
    if (o.pass > 0) o.pass += n;
  int pass = 1;
  for (const char* name : shell) {
    for (Obj& o : s.objs)
      if (o.name == name) o.pass = pass;
    pass++;
  }
}

Obj object(const std::string& name, int mat, V3 pos = V3{}) {
  Obj o;
  o.name = name;
  o.material = mat;
  o.pos = pos;
  return o;
}

// An additive glow, shaft or mote cloud: drawn late (pass 2), from both sides, without the scene's fog.
Obj glow_object(const std::string& name, int mat, V3 pos = V3{}) {
  Obj o = object(name, mat, pos);
  o.pass = 2;
  o.cull = false;
  o.fog = false;
  return o;
}

// Parts the halls share, built from the mesh toolkit.

// An I-beam from A to B, H tall along UP and W wide: trusses, rails and columns. Without CAPS its ends
// stay open, for beams that end in a wall, the floor or another beam.
void i_beam(Mesh& m, V3 a, V3 b, V3 up, double h, double w, double tile, bool caps = true) {
  V3 along = b - a, side = unit(cross(up, along));
  up = unit(up);
  const double t = 0.14 * h, web = 0.18 * w, hw = w / 2, hh = h / 2;
  extrude(m, a, side, up,
          {{-hw, -hh}, {hw, -hh}, {hw, -hh + t}, {web / 2, -hh + t}, {web / 2, hh - t}, {hw, hh - t},
           {hw, hh}, {-hw, hh}, {-hw, hh - t}, {-web / 2, hh - t}, {-web / 2, -hh + t}, {-hw, -hh + t}},
          along, tile, caps);
}

// A hanging lamp: a shade opening downward with its rim at C, and its cord up to TOP_Z.
void hanging_lamp(Mesh& m, V3 c, double r, double top_z, double tile) {
  lathe(m, c, v3(0, 0, 1), {{r * 0.94, -0.03}, {r, 0}, {r, 0}, {r * 0.45, r * 0.45}, {0, r * 0.58}}, 8, tile);
  tube(m, {c + v3(0, 0, r * 0.55), v3(c.x, c.y, top_z)}, 0.025, 4, tile);
}

// A steel drum standing at BASE: rolling hoops around it, a rim on the lid.
void drum(Mesh& m, V3 base, double r, double h, double tile) {
  const double k = 1.035;
  lathe(m, base, v3(0, 0, 1),
        {{r, 0}, {r, 0.48 * h}, {r * k, 0.5 * h}, {r, 0.52 * h}, {r, h}, {r * k, h + 0.02}, {r * 0.96, h},
         {r * 0.96, h}, {0, h}},
        10, tile);
}

// A standing tank with a domed top, two bands around it and, with HATCH, a bolted manhole on the dome
// (for tanks that a camera sees close from above).
void tank(Mesh& m, V3 base, double r, double h, int seg, double tile, bool hatch = true) {
  lathe(m, base, v3(0, 0, 1),
        {{r, 0}, {r, h - 0.35 * r}, {r * 0.93, h - 0.12 * r}, {r * 0.72, h}, {r * 0.38, h + 0.12 * r}, {0, h + 0.14 * r}},
        seg, tile);
  lathe(m, base + v3(0, 0, 0.45 * h), v3(0, 0, 1), {{r, -0.12}, {r * 1.03, -0.1}, {r * 1.03, 0.1}, {r, 0.12}}, seg, tile);
  if (!hatch) return;
  V3 top = base + v3(0, 0, h + 0.12 * r);
  round_cylinder(m, top - v3(0, 0, 0.15), v3(0, 0, 0.3), 0.28 * r, 0.04, 8, tile);
  bolt_ring(m, top + v3(0, 0, 0.15), v3(0, 0, 1), 0.22 * r, 4, 0.03, 0.03, tile);
}

// A straight pipe run along POINTS with elbows at the corners and a flange every FLANGE metres.
void pipe_run(Mesh& m, const std::vector<V3>& points, double r, double flange, double tile) {
  std::vector<V3> path = rounded_path(points, 3 * r, 4);
  tube(m, path, r, 6, tile);
  for (size_t i = 0; i + 1 < points.size(); i++) {
    V3 a = points[i], b = points[i + 1];
    double l = len(b - a);
    int n = static_cast<int>(l / flange);
    for (int k = 1; k < n; k++) {
      V3 c = a + (b - a) * (static_cast<double>(k) / n), d = unit(b - a);
      lathe(m, c - d * 0.06, d, {{r, 0}, {r * 1.35, 0.02}, {r * 1.35, 0.1}, {r, 0.12}}, 6, tile);
    }
  }
}

// A light shaft from TOP to BOTTOM, W wide: two quads crossed along the beam, drawn additively; the glow
// texture's radial fall-off softens its sides and both its ends.
void light_shaft(Mesh& m, V3 top, V3 bottom, double w) {
  V3 d = bottom - top, e1, e2;
  basis(d, e1, e2);
  for (V3 side : {e1, e2}) {
    Mesh q;
    grid(q, top - side * (w / 2), side * w, d, 1, 1, 1);
    for (int k = 0; k < 4; k++) q.v[k].u = k % 2, q.v[k].v = k / 2;
    m.append(q);
  }
}

// Dust hanging in the air: N small glowing motes scattered through the box LO..HI (a fixed seed).
void dust_motes(Mesh& m, V3 lo, V3 hi, int n, uint32_t seed) {
  Rng r(seed);
  for (int i = 0; i < n; i++) {
    V3 p = v3(r.range(lo.x, hi.x), r.range(lo.y, hi.y), r.range(lo.z, hi.z));
    glow_cross(m, p, r.range(0.03, 0.07));
  }
}

// ---------------------------------------------------------------------------------------------------
// gyar01: a production hall. The object animation runs one machine cycle over frames 0..999 (one
// cycle per beat): four presses slam down on the beat onto the crates that a conveyor carries one
// station further per cycle.

SceneDesc gyar01() {
  SceneDesc s;
  s.name = "gyar01";
  s.fog_start = 25;
  s.fog_end = 95;
  s.fog_r = 0.05;
  s.fog_g = 0.06;
  s.fog_b = 0.08;
  int m_floor = add_material(s, factory_material("floor"));
  int m_wall = add_material(s, factory_material("wall"));
  int m_rust = add_material(s, factory_material("painted steel"));
  int m_belt = add_material(s, material("belt", "belt.jpg", grey(0.5), grey(0.8), grey(0.4), 30));
  int m_hazard = add_material(s, factory_material("hazard"));
  int m_chrome = add_material(s, factory_material("chrome"));
  int m_steel = add_material(s, factory_material("steel"));
  int m_forged = add_material(s, factory_material("forged steel"));
  _QVX_MATERIAL glass = factory_material("glass");
  glass.TRANSPARENCY = 0.6f;
  int m_glass = add_material(s, glass);
  int m_glow = add_material(s, factory_material("lamp glow"));
  int m_panel = add_material(s, factory_material("control panel"));
  int m_shaft = add_material(s, glow_material("light shaft", "glow.png", v3(0.2, 0.19, 0.15)));
  int m_dust = add_material(s, glow_material("dust", "glow.png", v3(0.55, 0.5, 0.4)));

  const double X = 30, Y = 20, H = 14;
  {
    Obj o = object("floor", m_floor);
    grid(o.mesh, v3(-X, -Y, 0), v3(2 * X, 0, 0), v3(0, 2 * Y, 0), 6, 4, 3);
    add_object(s, o);
  }
  {
    Obj o = object("walls", m_wall);
    grid(o.mesh, v3(-X, -Y, 0), v3(0, 0, H), v3(2 * X, 0, 0), 1, 4, 6);   // south wall, facing +y
    grid(o.mesh, v3(X, Y, 0), v3(0, 0, H), v3(-2 * X, 0, 0), 1, 4, 6);    // north wall, facing -y
    grid(o.mesh, v3(X, -Y, 0), v3(0, 0, H), v3(0, 2 * Y, 0), 1, 3, 6);    // east wall, facing -x
    grid(o.mesh, v3(-X, Y, 0), v3(0, 0, H), v3(0, -2 * Y, 0), 1, 3, 6);   // west wall, facing +x
    add_object(s, o);
  }
  {
    Obj o = object("ceiling", m_steel);
    grid(o.mesh, v3(-X, -Y, H), v3(0, 2 * Y, 0), v3(2 * X, 0, 0), 2, 2, 4);
    add_object(s, o);
  }
  {
    Obj o = object("roof trusses", m_rust);
    for (int i = -2; i <= 2; i++) {
      double x = i * 12.0;
      i_beam(o.mesh, v3(x, -Y, H - 1.2), v3(x, Y, H - 1.2), v3(0, 0, 1), 0.8, 0.6, 2, false);
      i_beam(o.mesh, v3(x, -Y + 0.35, 0), v3(x, -Y + 0.35, H - 0.8), v3(0, 1, 0), 0.7, 0.7, 2, false);
      i_beam(o.mesh, v3(x, Y - 0.35, 0), v3(x, Y - 0.35, H - 0.8), v3(0, -1, 0), 0.7, 0.7, 2, false);
      // knee braces where the truss meets the columns
      for (int side = -1; side <= 1; side += 2)
        tube(o.mesh, {v3(x, side * (Y - 0.5), H - 4.0), v3(x, side * (Y - 3.5), H - 1.6)}, 0.09, 6, 1);
    }
    add_object(s, o);
  }
  // the conveyor runs wall to wall through openings; its belt scrolls three texture repeats per cycle
  const double belt_z = 1.3;
  {
    Obj o = object("conveyor belt", m_belt);
    box(o.mesh, v3(-X, -1.2, belt_z - 0.2), v3(X, 1.2, belt_z), 2, false, 1, false);
    o.uvdelta = v3(-0.003, 0, 0);
    add_object(s, o);
  }
  {
    Obj o = object("conveyor frame", m_hazard);
    bevel_box(o.mesh, v3(-X, -1.5, belt_z - 0.5), v3(X, -1.2, belt_z + 0.25), 0.06, 1.5);
    bevel_box(o.mesh, v3(-X, 1.2, belt_z - 0.5), v3(X, 1.5, belt_z + 0.25), 0.06, 1.5);
    for (int i = -4; i <= 4; i++) {
      double x = i * 6.5;
      for (int side = -1; side <= 1; side += 2) {
        double y = side * 1.3;
        box(o.mesh, v3(x - 0.2, y - 0.1, 0), v3(x + 0.2, y + 0.1, belt_z - 0.5), 1, false, 1, false);
      }
    }
    add_object(s, o);
  }
  {
    // crates one station (6 m) apart; the track carries each to the next place per cycle, so the
    // jump back at the cycle's end is invisible
    Obj o = object("crates", m_rust);
    for (int i = 0; i <= 10; i++) {
      double x = -33 + 6 * i;
      bevel_box(o.mesh, v3(x - 0.8, -0.8, belt_z), v3(x + 0.8, 0.8, belt_z + 1.2), 0.07, 1.6, 2, false);
    }
    o.poskeys = {key(0, v3(0, 0, 0)), key(1000, v3(6, 0, 0))};
    add_object(s, o);
  }
  const double press_x[4] = {-15, -3, 9, 21};
  {
    Obj o = object("press frames", m_hazard);
    for (double px : press_x) {
      // four posts on foot plates, the crown across them with its cylinder
      for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
          V3 c = v3(px + sx * 1.9, sy * 2.25, 0);
          bevel_box(o.mesh, c - v3(0.3, 0.35, 0), c + v3(0.3, 0.35, 8.5), 0.08, 2, 2, false);
          box(o.mesh, c - v3(0.55, 0.55, 0), c + v3(0.55, 0.55, 0.15), 2, false, 1, false);
        }
      bevel_box(o.mesh, v3(px - 2.4, -2.8, 8.5), v3(px + 2.4, 2.8, 9.8), 0.15, 2);
      lathe(o.mesh, v3(px, 0, 9.8), v3(0, 0, 1), {{1.0, 0}, {1.0, 1.3}, {0.9, 1.4}, {0, 1.4}}, 12, 2);
    }
    add_object(s, o);
  }
  for (int i = 0; i < 4; i++) {
    // the ram is built in its lowest place, on the crate; it waits up and slams down on the beat
    double px = press_x[i];
    Obj o = object("press ram " + std::to_string(i + 1), m_forged, v3(px, 0, 5));
    bevel_box(o.mesh, v3(px - 1.3, -1.3, belt_z + 1.2), v3(px + 1.3, 1.3, belt_z + 2.0), 0.1, 1.5);
    lathe(o.mesh, v3(px, 0, belt_z + 2.0), v3(0, 0, 1),
          {{0.75, 0}, {0.75, 0.25}, {0.55, 0.4}, {0.45, 0.45}, {0.45, 6.0}}, 12, 1.5);
    o.poskeys = {key(0, v3(0, 0, 0)), key(70, v3(0, 0, 0)), key(420, v3(0, 0, 4.2)),
                 key(880, v3(0, 0, 4.2)), key(999, v3(0, 0, 0))};
    add_object(s, o);
  }
  {
    // side pistons that push out and back in each cycle
    Obj o = object("pistons", m_chrome);
    for (double px : press_x) {
      lathe(o.mesh, v3(px + 0.8, -6.5, 2.2), v3(0, 1, 0), {{0.3, 0}, {0.3, 2.4}, {0, 2.4}}, 8, 1);
      round_cylinder(o.mesh, v3(px + 0.8, -4.1, 2.2), v3(0, 0.2, 0), 0.5, 0.06, 8, 1);
    }
    o.poskeys = {key(0, v3(0, 1.2, 0)), key(150, v3(0, 1.2, 0)), key(500, v3(0, -0.6, 0)), key(999, v3(0, 1.2, 0))};
    add_object(s, o);
  }
  {
    Obj o = object("piston housings", m_steel);
    for (double px : press_x) {
      bevel_box(o.mesh, v3(px - 0.2, -8.2, 1.2), v3(px + 1.8, -6.5, 3.2), 0.12, 1.5);
      lathe(o.mesh, v3(px + 0.8, -6.55, 2.2), v3(0, 1, 0), {{0.45, 0}, {0.45, 0.08}, {0.36, 0.12}}, 8, 1);
      box(o.mesh, v3(px - 0.1, -8.1, 0), v3(px + 1.7, -6.6, 1.2), 1.5, false, 1, false);
      // the hose from the housing down into the floor duct
      tube(o.mesh, rounded_path({v3(px + 1.8, -7.3, 2.6), v3(px + 2.6, -7.3, 2.6), v3(px + 2.6, -7.3, 0.0)}, 0.4, 3), 0.08, 4, 1);
    }
    add_object(s, o);
  }
  {
    // the static pipes and tanks in plain steel: a reflection pass draws every triangle a second time,
    // and it is kept for the parts that move
    Obj o = object("pipes", m_steel);
    pipe_run(o.mesh, {v3(-X, Y - 1.2, 9), v3(X, Y - 1.2, 9)}, 0.45, 20, 2);
    pipe_run(o.mesh, {v3(-X, Y - 2.4, 10), v3(X, Y - 2.4, 10)}, 0.3, 20, 2);
    pipe_run(o.mesh, {v3(-X, -Y + 1.0, 11), v3(X, -Y + 1.0, 11)}, 0.35, 20, 2);
    // risers from the floor that bend over into the main pipe
    for (int i = -2; i <= 2; i++)
      pipe_run(o.mesh, {v3(i * 12 + 3, Y - 0.5, 0), v3(i * 12 + 3, Y - 0.5, 8.0), v3(i * 12 + 3, Y - 1.2, 8.6)}, 0.22, 8, 2);
    add_object(s, o);
  }
  {
    Obj o = object("tanks", m_steel);
    // the camera stays below their domes
    tank(o.mesh, v3(-25, -14, 0), 3.0, 8, 12, 3, false);
    tank(o.mesh, v3(-25, 13, 0), 2.5, 6.2, 12, 3, false);
    tank(o.mesh, v3(25, -14, 0), 2.8, 7.2, 12, 3, false);
    add_object(s, o);
  }
  {
    Obj o = object("catwalk", m_steel);
    grating(o.mesh, v3(-X, Y - 5, 5.15), v3(2 * X, 0, 0), v3(0, 2, 0), 0.4, 0.03, 0.12, 2);
    add_object(s, o);
  }
  {
    Obj o = object("catwalk rails", m_hazard);
    tube(o.mesh, {v3(-X, Y - 5.02, 6.2), v3(X, Y - 5.02, 6.2)}, 0.05, 6, 2);
    tube(o.mesh, {v3(-X, Y - 5.02, 5.7), v3(X, Y - 5.02, 5.7)}, 0.03, 5, 2);
    for (int i = -7; i <= 7; i++) tube(o.mesh, {v3(i * 4, Y - 5.02, 5.15), v3(i * 4, Y - 5.02, 6.2)}, 0.04, 5, 1);
    // hangers from the trusses
    for (int i = -2; i <= 2; i++) tube(o.mesh, {v3(i * 12.0, Y - 4.0, 5.15), v3(i * 12.0, Y - 4.0, H - 1.6)}, 0.05, 5, 1);
    add_object(s, o);
  }
  {
    Obj o = object("control panels", m_panel);
    bevel_box(o.mesh, v3(-10, -Y + 0.3, 0), v3(-6, -Y + 1.5, 2.2), 0.08, 2.0, 2, false);
    bevel_box(o.mesh, v3(4, -Y + 0.3, 0), v3(8, -Y + 1.5, 2.2), 0.08, 2.0, 2, false);
    add_object(s, o);
  }
  {
    Obj o = object("lamps", m_steel);
    for (int i = -2; i <= 2; i++)
      for (int j = -1; j <= 1; j += 2) hanging_lamp(o.mesh, v3(i * 12 + 6, j * 8, H - 2.7), 1.1, H, 2);
    o.cull = false;  // the shades are open underneath
    add_object(s, o);
  }
  {
    Obj o = object("windows", m_glass);
    o.pass = 1;
    o.cull = false;
    o.fog = false;
    grid(o.mesh, v3(-24, Y - 0.05, 9.5), v3(48, 0, 0), v3(0, 0, 3.5), 4, 1, 3.5);
    add_object(s, o);
  }
  {
    Obj o = glow_object("lamp glows", m_glow);
    for (int i = -2; i <= 2; i++)
      for (int j = -1; j <= 1; j += 2) glow_cross(o.mesh, v3(i * 12 + 6, j * 8, H - 2.9), 1.6);
    add_object(s, o);
  }
  {
    // daylight falling from the north windows across the hall, and the dust that shows in it
    Obj o = glow_object("light shafts", m_shaft);
    // narrow: on a software rasteriser an additive quad costs its whole area on screen
    for (int i = 0; i < 3; i++) {
      double x = -16 + i * 16;
      light_shaft(o.mesh, v3(x, Y - 0.5, 11.3), v3(x + 3, Y - 12, 0.2), 1.6);
    }
    add_object(s, o);
    Obj d = glow_object("dust", m_dust);
    dust_motes(d.mesh, v3(-22, Y - 12, 1), v3(20, Y - 2, 10), 24, 11);
    add_object(s, d);
  }

  draw_shell_late(s, {"floor", "walls", "ceiling"});

  s.lights = {
      // the hall's light, and three of the hanging lamps (under their shades)
      {"hall", v3(0, 0, 12), grey(0.18), v3(0.85, 0.8, 0.7), grey(0.5), {}},
      {"west", v3(-18, 8, H - 3.1), grey(0.05), v3(0.35, 0.45, 0.7), grey(0.3), {}},
      {"presses", v3(6, -8, H - 3.1), grey(0.05), v3(0.8, 0.5, 0.25), grey(0.6), {}},
      {"east", v3(18, 8, H - 3.1), grey(0.05), v3(0.4, 0.4, 0.45), grey(0.2), {}},
  };
  return s;
}

// The camera of gyar01: one and a half laps around the presses, wide enough to pass outside them,
// rising and falling, the target sliding along the conveyor.
SceneDesc gyar01_cam() {
  SceneDesc s;
  s.name = "gyar01_cam";
  s.fov = 1.05;
  s.cam_near = 0.3;
  s.cam_far = 200;
  camera_path(
      s, 1000, 25,
      [](double f) {
        double a = f / 1000.0 * 3 * kPi;
        return v3(25.5 * cos(a) + 2.5 * sin(3 * a), 12 * sin(a), 5.5 + 2.3 * sin(2 * a + 0.5));
      },
      [](double f) {
        double a = f / 1000.0 * 3 * kPi;
        return v3(9 * cos(a + 1.3), 0.3 * sin(a), 2.6 + 0.8 * sin(a * 1.7));
      });
  return s;
}

// ---------------------------------------------------------------------------------------------------
// gyar02: the hammer works. Three stations stand along the x axis, each an anvil struck by two
// hammers that turn about their pivots (about the y axis): the sequence sets their static rotation
// between 40 (raised) and 0 (on the anvil) or between -40 and 0. The object indexes are fixed:
//   hammers 2 (+), 11 (-) at station A; 6 (+), 9 (-) at station B; 7 (+), 8 (-) at station C;
//   spark emitters 67/68 (A), 66/69 (B), 65/70 (C) where those hammers strike;
//   64, 62, 63: the status lamps (green, amber, red), one shown at a time.

SceneDesc gyar02() {
  SceneDesc s;
  s.name = "gyar02";
  s.fog_start = 20;
  s.fog_end = 85;
  s.fog_r = 0.04;
  s.fog_g = 0.045;
  s.fog_b = 0.06;
  int m_floor = add_material(s, factory_material("floor"));
  int m_wall = add_material(s, factory_material("wall"));
  int m_rust = add_material(s, factory_material("painted steel"));
  int m_forged = add_material(s, factory_material("forged steel"));
  int m_steel = add_material(s, factory_material("steel"));
  int m_hazard = add_material(s, factory_material("hazard"));
  int m_glass = add_material(s, factory_material("glass"));
  // the wall monitor shows the frame the sequence copied last, tinted green; without a capture texture
  // it still reads as a lit screen
  _QVX_MATERIAL screen = material("monitor", "$framebuffer$.jpg", v3(0.45, 0.85, 0.55), grey(1), grey(0), 0);
  screen.RECEIVELIGHT = 0;
  screen.MAGTYPE = 1;
  screen.TEXTUREWRAP = 1;
  int m_screen = add_material(s, screen);
  int m_glow = add_material(s, factory_material("lamp glow"));
  int m_panel = add_material(s, factory_material("control panel"));
  int m_green = add_material(s, glow_material("signal green", "signal.png", v3(0.25, 1.0, 0.35)));
  int m_amber = add_material(s, glow_material("signal amber", "signal.png", v3(1.0, 0.7, 0.15)));
  int m_red = add_material(s, glow_material("signal red", "signal.png", v3(1.0, 0.18, 0.1)));
  int m_hidden = add_material(s, factory_material("emitter"));

  const double X = 25, Y = 18, H = 16;
  const double station_x[3] = {-12, 0, 12};
  const double anvil_top = 3.0, L = 5.0, head_z = anvil_top + 0.8, side = 1.2;

  // A hammer: arm from the pivot to the head, built at its striking place (rotation 0). SIGN +1 puts
  // the head at -x of the pivot (raised by a positive rotation), -1 at +x.
  auto hammer = [&](const std::string& name, double xs, int sign) {
    double y = sign > 0 ? -side : side;
    V3 pivot = v3(xs + sign * L, y, head_z);
    Obj o = object(name, m_forged, pivot);
    // the head: a rounded block with a seam band round its middle and bolted cheek plates
    bevel_box(o.mesh, v3(xs - 0.9, y - 0.7, anvil_top), v3(xs + 0.9, y + 0.7, anvil_top + 1.6), 0.14, 1.5);
    box(o.mesh, v3(xs - 0.92, y - 0.72, anvil_top + 0.75), v3(xs + 0.92, y + 0.72, anvil_top + 0.9), 1.5);
    for (int cheek = -1; cheek <= 1; cheek += 2) {
      double cy = y + cheek * 0.74;
      for (double bz : {anvil_top + 0.45, anvil_top + 1.25})
        bolt_row(o.mesh, v3(xs - 0.55, cy, bz), v3(xs + 0.55, cy, bz), 2, v3(0, cheek, 0), 0.05, 0.04, 1);
    }
    V3 arm0 = v3(xs, y, head_z);
    bevel_box(o.mesh, v3(std::min(arm0.x, pivot.x), y - 0.25, head_z - 0.25),
              v3(std::max(arm0.x, pivot.x), y + 0.25, head_z + 0.25), 0.07, 1.5);
    round_cylinder(o.mesh, pivot + v3(0, -0.6, 0), v3(0, 1.2, 0), 0.45, 0.06, 10, 1);
    for (int end = -1; end <= 1; end += 2)
      bolt_ring(o.mesh, pivot + v3(0, end * 0.6, 0), v3(0, end, 0), 0.3, 3, 0.045, 0.04, 1);
    return o;
  };
  auto anvil = [&](const std::string& name, double xs) {
    Obj o = object(name, m_steel, v3(xs, 0, 1.5));
    bevel_box(o.mesh, v3(xs - 1.3, -2.4, 0), v3(xs + 1.3, 2.4, 1.0), 0.1, 1.5, 2, false);
    bevel_box(o.mesh, v3(xs - 1.0, -2.0, 1.0), v3(xs + 1.0, 2.0, anvil_top), 0.12, 1.5, 2, false);
    // a groove band round the block and hold-down bolts along the foot
    bevel_box(o.mesh, v3(xs - 1.03, -2.03, 2.1), v3(xs + 1.03, 2.03, 2.25), 0.03, 1.5);
    for (int side = -1; side <= 1; side += 2)
      bolt_row(o.mesh, v3(xs + side * 1.15, -2.1, 1.0), v3(xs + side * 1.15, 2.1, 1.0), 2, v3(0, 0, 1), 0.06, 0.06, 1);
    return o;
  };

  std::vector<Obj> objs(71);
  // 0, 1: floor and walls
  objs[0] = object("floor", m_floor);
  grid(objs[0].mesh, v3(-X, -Y, 0), v3(2 * X, 0, 0), v3(0, 2 * Y, 0), 5, 4, 3);
  objs[1] = object("walls", m_wall);
  grid(objs[1].mesh, v3(-X, -Y, 0), v3(0, 0, H), v3(2 * X, 0, 0), 1, 4, 6);
  grid(objs[1].mesh, v3(X, Y, 0), v3(0, 0, H), v3(-2 * X, 0, 0), 1, 4, 6);
  grid(objs[1].mesh, v3(X, -Y, 0), v3(0, 0, H), v3(0, 2 * Y, 0), 1, 3, 6);
  grid(objs[1].mesh, v3(-X, Y, 0), v3(0, 0, H), v3(0, -2 * Y, 0), 1, 3, 6);
  // the hammers
  objs[2] = hammer("hammer A+", station_x[0], +1);
  objs[11] = hammer("hammer A-", station_x[0], -1);
  objs[6] = hammer("hammer B+", station_x[1], +1);
  objs[9] = hammer("hammer B-", station_x[1], -1);
  objs[7] = hammer("hammer C+", station_x[2], +1);
  objs[8] = hammer("hammer C-", station_x[2], -1);
  objs[3] = anvil("anvil A", station_x[0]);
  objs[12] = anvil("anvil B", station_x[1]);
  objs[13] = anvil("anvil C", station_x[2]);
  // the stations' base plates are plain like the floor (large and seen at grazing angles)
  int m_plate = add_material(s, material("base plate", "", v3(0.22, 0.2, 0.16), v3(0.42, 0.38, 0.3), grey(0.2), 24));
  objs[4] = object("station bases", m_plate);
  for (double xs : station_x) box(objs[4].mesh, v3(xs - 8, -4, 0), v3(xs + 8, 4, 0.12), 2, false, 1, false);
  objs[5] = object("pipes", m_steel);  // static: no reflection pass, which draws it all twice
  pipe_run(objs[5].mesh, {v3(-X, Y - 1.0, 10), v3(X, Y - 1.0, 10)}, 0.5, 25, 2);
  pipe_run(objs[5].mesh, {v3(-X, -Y + 1.0, 11), v3(X, -Y + 1.0, 11)}, 0.4, 25, 2);
  pipe_run(objs[5].mesh, {v3(-X + 1, -Y, 12.5), v3(-X + 1, Y, 12.5)}, 0.35, 18, 2);
  // a riser that drops from the north pipe to a valve block on the floor
  pipe_run(objs[5].mesh, {v3(X - 3, Y - 1.0, 10), v3(X - 3, Y - 1.0, 8), v3(X - 3, Y - 3.0, 6.5), v3(X - 3, Y - 3.0, 0.6)}, 0.3, 3, 2);
  // cable runs sagging between the columns
  for (int row = -1; row <= 1; row += 2)
    for (int i = 0; i < 3; i++) {
      double x0 = -20 + i * 13.3, x1 = x0 + 13.3, y = row * 10.0 + row * 0.55;
      tube(objs[5].mesh, catenary(v3(x0, y, 9.5), v3(x1, y, 9.5), 1.1, 6), 0.05, 4, 1);
    }
  objs[10] = object("roof beams", m_rust);
  for (int i = -2; i <= 2; i++)
    i_beam(objs[10].mesh, v3(i * 10, -Y, H - 1.1), v3(i * 10, Y, H - 1.1), v3(0, 0, 1), 1.0, 0.7, 2, false);
  objs[14] = object("pivot posts", m_rust);
  for (double xs : station_x)
    for (int sign = -1; sign <= 1; sign += 2) {
      double px = xs + sign * L, py = sign > 0 ? -side : side;
      double outer = py + (sign > 0 ? -1.0 : 1.0);
      double y0 = std::min(outer, outer + (sign > 0 ? -0.6 : 0.6)), y1 = std::max(outer, outer + (sign > 0 ? -0.6 : 0.6));
      bevel_box(objs[14].mesh, v3(px - 0.5, y0, 0), v3(px + 0.5, y1, head_z + 0.9), 0.1, 1.5, 2, false);
      box(objs[14].mesh, v3(px - 0.8, y0 - 0.25, 0), v3(px + 0.8, y1 + 0.25, 0.2), 1.5, false, 1, false);
      for (int e = -1; e <= 1; e += 2)
        bolt_row(objs[14].mesh, v3(px + e * 0.65, y0 - 0.1, 0.2), v3(px + e * 0.65, y1 + 0.1, 0.2), 1, v3(0, 0, 1), 0.05, 0.05, 1);
    }
  objs[15] = object("catwalk", m_steel);
  grating(objs[15].mesh, v3(-X, Y - 4.5, 6.15), v3(2 * X, 0, 0), v3(0, 2, 0), 0.4, 0.03, 0.12, 2);
  objs[16] = object("catwalk rails", m_hazard);
  tube(objs[16].mesh, {v3(-X, Y - 4.52, 7.2), v3(X, Y - 4.52, 7.2)}, 0.05, 6, 2);
  tube(objs[16].mesh, {v3(-X, Y - 4.52, 6.7), v3(X, Y - 4.52, 6.7)}, 0.03, 5, 2);
  for (int i = -6; i <= 6; i++) tube(objs[16].mesh, {v3(i * 4.0, Y - 4.52, 6.15), v3(i * 4.0, Y - 4.52, 7.2)}, 0.04, 5, 1);
  objs[17] = object("ceiling", m_steel);
  grid(objs[17].mesh, v3(-X, -Y, H), v3(0, 2 * Y, 0), v3(2 * X, 0, 0), 2, 2, 4);
  objs[18] = object("windows", m_glass);
  objs[18].pass = 1;
  objs[18].cull = false;
  objs[18].fog = false;
  grid(objs[18].mesh, v3(-20, -Y + 0.05, 10), v3(40, 0, 0), v3(0, 0, 3.5), 4, 1, 3.5);
  objs[19] = object("monitor", m_screen);
  objs[19].fog = false;
  grid(objs[19].mesh, v3(-X + 0.1, 6, 4.2), v3(0, -12, 0), v3(0, 0, 6.0), 1, 1, 1);
  for (Vertex& x : objs[19].mesh.v) {  // the picture spans the screen once, upright
    x.u = (6 - x.p.y) / 12.0;
    x.v = (x.p.z - 4.2) / 6.0;
  }
  objs[20] = object("monitor frame", m_steel);
  bevel_box(objs[20].mesh, v3(-X - 0.2, -6.5, 3.7), v3(-X + 0.1, 6.5, 10.7), 0.08, 2);
  // 21..28 columns
  for (int i = 0; i < 8; i++) {
    double x = -20 + (i % 4) * 13.3, y = i < 4 ? -10 : 10;
    objs[21 + i] = object("column " + std::to_string(i + 1), m_rust, v3(x, y, 5));
    i_beam(objs[21 + i].mesh, v3(x, y, 0), v3(x, y, H), v3(0, 1, 0), 1.0, 1.0, 2, false);
    bevel_box(objs[21 + i].mesh, v3(x - 0.8, y - 0.8, 0), v3(x + 0.8, y + 0.8, 0.6), 0.08, 2, 2, false);
    bolt_ring(objs[21 + i].mesh, v3(x, y, 0.6), v3(0, 0, 1), 0.95, 2, 0.05, 0.06, 1);
  }
  // 29..36 lamp housings, 37..44 their glows
  for (int i = 0; i < 8; i++) {
    double x = -18 + (i % 4) * 12, y = i < 4 ? -6 : 6;
    objs[29 + i] = object("lamp " + std::to_string(i + 1), m_steel, v3(x, y, H - 3));
    hanging_lamp(objs[29 + i].mesh, v3(x, y, H - 3.1), 1.0, H, 2);
    objs[29 + i].cull = false;  // the shade is open underneath
    objs[37 + i] = glow_object("lamp glow " + std::to_string(i + 1), m_glow, v3(x, y, H - 3.5));
    glow_cross(objs[37 + i].mesh, v3(x, y, H - 3.5), 1.5);
  }
  // 45..52 crates and drums along the walls
  for (int i = 0; i < 8; i++) {
    double x = -21 + i * 6, y = (i % 2) ? 15.5 : -15.5;
    if (i % 3 == 0) {
      objs[45 + i] = object("drums " + std::to_string(i + 1), m_steel, v3(x, y, 1));
      drum(objs[45 + i].mesh, v3(x - 0.8, y, 0), 0.6, 1.8, 1.5);
      drum(objs[45 + i].mesh, v3(x + 0.7, y + 0.3, 0), 0.6, 1.8, 1.5);
    } else {
      objs[45 + i] = object("crates " + std::to_string(i + 1), m_rust, v3(x, y, 1));
      bevel_box(objs[45 + i].mesh, v3(x - 1.2, y - 1.0, 0), v3(x + 0.6, y + 1.0, 1.6), 0.06, 1.6, 2, false);
      bevel_box(objs[45 + i].mesh, v3(x - 0.8, y - 0.7, 1.6), v3(x + 0.4, y + 0.7, 2.8), 0.06, 1.6, 2, false);
    }
  }
  // 53..56 tanks
  const double tank_xy[4][2] = {{-21, -12.5}, {21, -12.5}, {-21, 12.5}, {21, 12.5}};
  for (int i = 0; i < 4; i++) {
    objs[53 + i] = object("tank " + std::to_string(i + 1), m_steel, v3(tank_xy[i][0], tank_xy[i][1], 4));
    tank(objs[53 + i].mesh, v3(tank_xy[i][0], tank_xy[i][1], 0), 2.4, 7.2, 12, 3, false);
  }
  objs[57] = object("control desk", m_panel);
  bevel_box(objs[57].mesh, v3(-4, 9, 0), v3(4, 10.5, 1.8), 0.1, 2, 2, false);
  // 58: a travelling crane over the stations
  objs[58] = object("crane", m_hazard, v3(0, 0, 12));
  for (int g = -1; g <= 1; g += 2)
    i_beam(objs[58].mesh, v3(g * 0.6, -Y, 12.9), v3(g * 0.6, Y, 12.9), v3(0, 0, 1), 0.8, 0.5, 2, false);
  bevel_box(objs[58].mesh, v3(-0.8, -1.2, 11.0), v3(0.8, 1.2, 12.5), 0.1, 1.5);
  round_cylinder(objs[58].mesh, v3(-0.9, 0, 11.6), v3(1.8, 0, 0), 0.4, 0.05, 10, 1);
  for (int c = -1; c <= 1; c += 2) tube(objs[58].mesh, {v3(c * 0.12, 0, 6.5), v3(c * 0.12, 0, 11.2)}, 0.04, 5, 1);
  objs[58].poskeys = {key(0, v3(-16, 0, 0)), key(500, v3(16, 0, 0)), key(1000, v3(-16, 0, 0))};
  objs[59] = object("crane hook", m_steel, v3(0, 0, 6));
  bevel_box(objs[59].mesh, v3(-0.6, -0.4, 5.8), v3(0.6, 0.4, 6.6), 0.1, 1);
  {
    // the hook: a thick tube bent round under the block
    std::vector<V3> hook;
    for (int k = 0; k <= 10; k++) {
      double a = kPi * 0.15 + k * kPi * 1.45 / 10;
      hook.push_back(v3(0.35 * sin(a), 0, 5.2 + 0.35 * cos(a)));
    }
    hook.insert(hook.begin(), v3(0, 0, 5.8));
    tube(objs[59].mesh, hook, 0.09, 6, 1, true);
  }
  objs[59].poskeys = {key(0, v3(-16, 0, 0)), key(500, v3(16, 0, 0)), key(1000, v3(-16, 0, 0))};
  objs[60] = object("hazard floor marks", m_hazard);
  for (double xs : station_x) box(objs[60].mesh, v3(xs - 8.3, -4.3, 0), v3(xs - 8.0, 4.3, 0.13), 1, false, 1, false);
  box(objs[60].mesh, v3(X - 0.3, -4.3, 0), v3(X, 4.3, 0.13), 1, false, 1, false);
  objs[61] = object("status board", m_steel);
  bevel_box(objs[61].mesh, v3(-14, Y - 0.6, 11.2), v3(14, Y - 0.2, 13.8), 0.1, 2);
  // 62, 63, 64: the status lamps along the board, amber, red and green
  struct Signal {
    int index, mat;
    const char* name;
  } signals[3] = {{64, m_green, "signal green"}, {62, m_amber, "signal amber"}, {63, m_red, "signal red"}};
  for (const Signal& sg : signals) {
    objs[sg.index] = glow_object(sg.name, sg.mat, v3(0, Y - 0.7, 12.5));
    for (int k = 0; k < 7; k++) {
      double x = -12 + k * 4;
      grid(objs[sg.index].mesh, v3(x + 1.0, Y - 0.7, 11.5), v3(-2.0, 0, 0), v3(0, 0, 2.0), 1, 1, 2);
      glow_cross(objs[sg.index].mesh, v3(x, Y - 1.6, 12.5), 1.6);
    }
    for (Vertex& x : objs[sg.index].mesh.v) {
      if (fabs(x.p.y - (Y - 0.7)) < 1e-6) {  // the lens quads: the texture once per lens
        double cx = floor((x.p.x + 14) / 4.0) * 4 - 12;
        x.u = (x.p.x - (cx - 1.0)) / 2.0;
        x.v = (x.p.z - 11.5) / 2.0;
      }
    }
  }
  // 65..70: spark emitters where the hammers strike (hidden; they emit while the sequence tells them)
  struct Emit {
    int index;
    double x, y;
  } emits[6] = {{67, station_x[0], -side}, {68, station_x[0], side}, {66, station_x[1], -side},
                {69, station_x[1], side},  {65, station_x[2], -side}, {70, station_x[2], side}};
  for (const Emit& e : emits) {
    V3 p = v3(e.x + (e.y < 0 ? -0.95 : 0.95), e.y, anvil_top + 0.05);
    objs[e.index] = object("sparks " + std::to_string(e.index), m_hidden, p);
    objs[e.index].visible = false;
    box(objs[e.index].mesh, p - v3(0.05, 0.05, 0.05), p + v3(0.05, 0.05, 0.05), 1);
    objs[e.index].particle = emitter("spark.tga", v3(0, 0, 0.07), v3(0.5, 0.5, 0.4), v3(1.0, 0.72, 0.35), 3,
                                     1.0, 0.035, 0, 0.22);
  }
  for (Obj& o : objs) add_object(s, o);
  {
    // daylight from the south windows falling across the stations; dust drifting through the hall
    int m_shaft = add_material(s, glow_material("light shaft", "glow.png", v3(0.17, 0.17, 0.15)));
    int m_dust = add_material(s, glow_material("dust", "glow.png", v3(0.5, 0.47, 0.4)));
    Obj o = glow_object("light shafts", m_shaft);
    // two narrow shafts: on a software rasteriser an additive quad costs its whole area on screen
    for (int i = 0; i < 2; i++) {
      double x = -6 + i * 14;
      light_shaft(o.mesh, v3(x, -Y + 0.5, 11.8), v3(x - 2, -Y + 13, 0.2), 1.5);
    }
    add_object(s, o);
    Obj d = glow_object("dust", m_dust);
    dust_motes(d.mesh, v3(-20, -Y + 2, 1), v3(20, 6, 11), 28, 22);
    d.poskeys = {key(0, v3(0, 0, 0)), key(500, v3(0.4, 0.3, 0.5)), key(1000, v3(0, 0, 0))};
    add_object(s, d);
  }
  draw_shell_late(s, {"station bases", "floor", "walls", "ceiling"});

  s.lights = {
      {"hall", v3(0, 0, 13), grey(0.18), v3(0.8, 0.78, 0.72), grey(0.5), {}},
      {"station A", v3(-12, -7, 7), grey(0.04), v3(0.55, 0.4, 0.25), grey(0.6), {}},
      {"station C", v3(12, 7, 7), grey(0.04), v3(0.3, 0.45, 0.7), grey(0.6), {}},
      {"floor fill", v3(0, -14, 2), grey(0.04), v3(0.25, 0.25, 0.3), grey(0.1), {}},
  };
  return s;
}

// A composed view of a camera path: from FRAME on, the eye at EYE looking at TARGET.
struct Shot {
  int frame;
  V3 eye, target;
};

// A camera path that holds each shot and glides to the next with eased motion (slow out, slow in),
// keyed every 10 frames up to frame 1000; a shot's view is reached at the next shot's frame minus GLIDE.
void camera_shots(SceneDesc& s, const std::vector<Shot>& shots, int glide) {
  auto at = [&](double f, bool eye) {
    size_t i = 0;
    while (i + 1 < shots.size() && shots[i + 1].frame <= f) i++;
    const Shot& a = shots[i];
    V3 pa = eye ? a.eye : a.target;
    if (i + 1 >= shots.size()) return pa;
    const Shot& b = shots[i + 1];
    V3 pb = eye ? b.eye : b.target;
    // drift slowly through the shot, then ease across to the next over the last GLIDE frames
    double start = b.frame - glide;
    if (f < start) return pa + (pb - pa) * (0.08 * (f - a.frame) / std::max(1.0, start - a.frame));
    double t = (f - start) / glide;
    double e = t * t * t * (t * (t * 6 - 15) + 10);
    return pa + (pb - pa) * (0.08 + 0.92 * e);
  };
  for (int f = 0; f <= 1000; f += 10) {
    s.campos.push_back(key(f, at(f, true)));
    s.camtarget.push_back(key(f, at(f, false)));
  }
}

// The eight cameras of gyar02, 1000 frames each (the sequence shows frames 0..999 every 10 s).
SceneDesc gyar02_cam(int n) {
  SceneDesc s;
  s.name = "cam" + std::to_string(n);
  s.fov = 1.0;
  s.cam_near = 0.3;
  s.cam_far = 150;
  std::function<V3(double)> eye, target;
  switch (n) {
    case 1:  // a low dolly along the stations
      eye = [](double f) { return v3(-20 + 40 * f / 1000, -9, 2.5 + 1.5 * sin(f / 160)); };
      target = [](double f) { return v3(-14 + 40 * f / 1000, 0, 3.2); };
      break;
    case 2:  // station A in three views: low beside the anvil, from above the pivots, the heads striking
      camera_shots(s,
                   {{0, v3(-18.5, -7.0, 2.2), v3(-12, 0, 3.3)},
                    {340, v3(-5.5, -7.5, 8.5), v3(-12, 0, 2.8)},
                    {680, v3(-15.5, -5.5, 3.6), v3(-12, -1.0, 3.6)},
                    {1000, v3(-18.5, -7.0, 2.2), v3(-12, 0, 3.3)}},
                   140);
      return s;
    case 3:  // the view from the catwalk
      eye = [](double f) { return v3(18 - 30 * f / 1000, 13.5, 8.5); };
      target = [](double f) { return v3(8 - 20 * f / 1000, 0, 2.5); };
      break;
    case 4:  // along the floor from the other side
      eye = [](double f) { return v3(20 - 40 * f / 1000, 7.5, 1.4); };
      target = [](double f) { return v3(14 - 40 * f / 1000, 0, 3.8); };
      break;
    case 5:  // around station B, from higher up
      eye = [](double f) { double a = f / 1000 * 2 * kPi + 1; return v3(10 * cos(a), 10 * sin(a), 8 - 2 * cos(a)); };
      target = [](double f) { return v3(0, 0, 3); };
      break;
    case 6:  // the hall from its far corner, then low across station C, then C's heads striking
      camera_shots(s,
                   {{0, v3(16.5, 12.5, 7.2), v3(-2, -1, 3.0)},
                    {340, v3(19.0, 4.5, 1.8), v3(6, -1.5, 4.2)},
                    {680, v3(15.5, -5.5, 5.2), v3(12, 0, 3.4)},
                    {1000, v3(16.5, 12.5, 7.2), v3(-2, -1, 3.0)}},
                   140);
      return s;
    case 7:  // close to the hammer heads, rising and falling
      eye = [](double f) { return v3(-14 + 28 * f / 1000, -4.5, 3.5 + 2.5 * sin(f / 90)); };
      target = [](double f) { return v3(-12 + 28 * f / 1000, 0, 3.5); };
      break;
    default:  // the crane's view from above, turning
      eye = [](double f) { double a = f / 1000 * kPi; return v3(6 * cos(a), 6 * sin(a) - 3, 14); };
      target = [](double f) { return v3(-8 + 16 * f / 1000, 0, 1.5); };
      break;
  }
  camera_path(s, 1000, 50, eye, target);
  return s;
}

// ---------------------------------------------------------------------------------------------------
// robot: a welding robot on a round platform, built from primitives, over the moving background of
// the credits. Its camera turns slowly about it and keeps it in the right third of the picture, so the
// credits on the left stay clear. The torch sparks and the vents steam.

SceneDesc robot() {
  SceneDesc s;
  s.name = "robot";
  s.fov = 0.8;
  s.cam_near = 0.3;
  s.cam_far = 120;
  int m_body = add_material(s, material("robot paint", "rust.jpg", v3(0.45, 0.42, 0.4), v3(0.85, 0.8, 0.75), grey(0.5), 30));
  int m_chrome = add_material(s, factory_material("chrome"));
  int m_dark = add_material(s, material("dark steel", "steel.jpg", grey(0.25), grey(0.45), grey(0.6), 50));
  int m_hazard = add_material(s, factory_material("hazard"));
  int m_eyes = add_material(s, glow_material("eyes", "glow.png", v3(0.3, 0.8, 1.0)));
  int m_hot = add_material(s, glow_material("hot metal", "glow.png", v3(1.0, 0.55, 0.2)));
  int m_panel = add_material(s, material("chest panel", "panel.jpg", grey(0.6), grey(0.8), grey(0.4), 30));
  int m_hidden = add_material(s, factory_material("emitter"));

  auto add = [&](const std::string& name, int mat, V3 pos) -> Obj& {
    s.objs.push_back(object(name, mat, pos));
    s.objs.back().fog = false;
    return s.objs.back();
  };
  {
    Obj& o = add("platform", m_dark, v3(0, 0, 0));
    // open underneath: the camera never looks from below the platform
    lathe(o.mesh, v3(0, 0, -0.6), v3(0, 0, 1), {{3.2, 0}, {3.2, 0.5}, {3.12, 0.58}, {3.0, 0.6}, {0, 0.6}}, 20, 2);
    bolt_ring(o.mesh, v3(0, 0, 0), v3(0, 0, 1), 2.85, 8, 0.06, 0.05, 1);
  }
  {
    Obj& o = add("platform ring", m_hazard, v3(0, 0, 0));
    lathe(o.mesh, v3(0, 0, -0.61), v3(0, 0, 1), {{3.3, 0}, {3.35, 0.04}, {3.35, 0.46}, {3.3, 0.5}}, 20, 1.2);
  }
  {
    Obj& o = add("legs", m_body, v3(0, 0, 1));
    bevel_box(o.mesh, v3(-0.9, -0.5, 0), v3(-0.3, 0.5, 2.2), 0.12, 1.5, 2, false);
    bevel_box(o.mesh, v3(0.3, -0.5, 0), v3(0.9, 0.5, 2.2), 0.12, 1.5, 2, false);
    bevel_box(o.mesh, v3(-1.0, -0.7, 0), v3(-0.2, 0.8, 0.3), 0.08, 1.5, 2, false);
    bevel_box(o.mesh, v3(0.2, -0.7, 0), v3(1.0, 0.8, 0.3), 0.08, 1.5, 2, false);
  }
  {
    Obj& o = add("hips", m_chrome, v3(0, 0, 2.4));
    round_cylinder(o.mesh, v3(-1.1, 0, 2.4), v3(2.2, 0, 0), 0.45, 0.08, 12, 1);
  }
  // the upper body breathes: a small rise and fall
  std::vector<_QVX_KEYVECTOR> breathe;
  for (int f = 0; f <= 1000; f += 50) breathe.push_back(key(f, v3(0, 0, (f / 50) % 2 ? 0.08 : 0.0)));
  {
    Obj& o = add("torso", m_body, v3(0, 0, 3.6));
    bevel_box(o.mesh, v3(-1.3, -0.75, 2.7), v3(1.3, 0.75, 4.7), 0.2, 1.5);
    bevel_box(o.mesh, v3(-1.6, -0.85, 4.2), v3(1.6, 0.85, 4.9), 0.16, 1.5);
    bolt_row(o.mesh, v3(-1.3, -0.85, 4.55), v3(1.3, -0.85, 4.55), 4, v3(0, -1, 0), 0.04, 0.03, 1);
    o.poskeys = breathe;
  }
  {
    Obj& o = add("chest panel", m_panel, v3(0, -0.8, 3.7));
    grid(o.mesh, v3(-0.8, -0.77, 3.1), v3(1.6, 0, 0), v3(0, 0, 1.2), 1, 1, 1.6);
    o.poskeys = breathe;
  }
  {
    Obj& o = add("neck and head", m_chrome, v3(0, 0, 5.5));
    cylinder(o.mesh, v3(0, 0, 4.9), v3(0, 0, 0.35), 0.3, 10, false, 1);
    bevel_box(o.mesh, v3(-0.65, -0.6, 5.25), v3(0.65, 0.55, 6.2), 0.16, 1.2);
    cylinder(o.mesh, v3(0.4, 0, 6.2), v3(0, 0, 0.8), 0.04, 6, false, 1);
    std::vector<_QVX_KEYVECTOR> k;
    for (int f = 0; f <= 1000; f += 125) k.push_back(key(f, v3(0, 0, (f / 125) % 2 ? 0.12 : 0.0)));
    o.poskeys = k;
  }
  {
    Obj& o = add("visor", m_eyes, v3(0, -0.65, 5.8));
    o.pass = 2;
    o.cull = false;
    grid(o.mesh, v3(-0.8, -0.62, 5.55), v3(1.6, 0, 0), v3(0, 0, 0.45), 1, 1, 1);
    for (Vertex& x : o.mesh.v) {
      x.u = (x.p.x + 0.8) / 1.6;
      x.v = (x.p.z - 5.55) / 0.45;
    }
    std::vector<_QVX_KEYVECTOR> k;
    for (int f = 0; f <= 1000; f += 125) k.push_back(key(f, v3(0, 0, (f / 125) % 2 ? 0.12 : 0.0)));
    o.poskeys = k;
  }
  {
    // the left arm lifts and lowers its gripper in slow strokes
    Obj& o = add("left arm", m_chrome, v3(-1.9, 0, 4.4));
    round_cylinder(o.mesh, v3(-1.6, 0, 4.5), v3(-0.6, 0, 0), 0.4, 0.06, 10, 1);
    bevel_box(o.mesh, v3(-2.4, -0.3, 2.6), v3(-1.9, 0.3, 4.6), 0.1, 1.2);
    bevel_box(o.mesh, v3(-2.5, -0.6, 2.2), v3(-1.8, 0.1, 2.6), 0.06, 1.2);
    o.poskeys = {key(0, v3(0, 0, 0)), key(150, v3(0, -0.3, 0.7)), key(300, v3(0, 0, 0)), key(450, v3(0, -0.3, 0.7)),
                 key(600, v3(0, 0, 0)), key(750, v3(0, -0.4, 0.9)), key(900, v3(0, 0, 0)), key(1000, v3(0, -0.2, 0.4))};
  }
  {
    // the right arm holds the torch at the work piece
    Obj& o = add("right arm", m_chrome, v3(1.9, 0, 4.4));
    round_cylinder(o.mesh, v3(1.6, 0, 4.5), v3(0.6, 0, 0), 0.4, 0.06, 10, 1);
    Mesh arm;
    bevel_box(arm, v3(1.9, -0.3, 2.8), v3(2.4, 0.3, 4.6), 0.1, 1.2);
    rotate(arm, v3(2.15, 0, 4.5), v3(1, 0, 0), -35);
    o.mesh.append(arm);
    round_cylinder(o.mesh, v3(2.15, -1.0, 3.0), v3(0, -0.9, -0.4), 0.12, 0.03, 8, 0.5);
    // the torch's hose, looping from the shoulder to the torch
    tube(o.mesh, rounded_path({v3(2.3, 0.4, 4.6), v3(2.7, 0.2, 3.6), v3(2.5, -0.9, 3.2), v3(2.2, -1.1, 3.0)}, 0.3, 3), 0.05, 5, 0.5);
  }
  {
    Obj& o = add("work stand", m_dark, v3(2.2, -2.4, 1.5));
    bevel_box(o.mesh, v3(1.7, -2.9, 0), v3(2.7, -1.9, 2.2), 0.06, 1.5, 2, false);
    bevel_box(o.mesh, v3(1.4, -3.2, 2.2), v3(3.0, -1.6, 2.5), 0.05, 1.5);
  }
  {
    Obj& o = add("weld glow", m_hot, v3(2.15, -2.0, 2.6));
    o.pass = 2;
    o.cull = false;
    glow_cross(o.mesh, v3(2.15, -2.0, 2.6), 0.7);
  }
  {
    Obj& o = add("shoulder vents", m_dark, v3(0, 0, 5));
    cylinder(o.mesh, v3(-1.2, 0.3, 4.9), v3(0, 0, 0.5), 0.22, 10, true, 1);
    cylinder(o.mesh, v3(1.2, 0.3, 4.9), v3(0, 0, 0.5), 0.22, 10, true, 1);
    o.poskeys = breathe;
  }
  {
    Obj& o = add("torch sparks", m_hidden, v3(2.15, -1.95, 2.62));
    o.visible = false;
    box(o.mesh, o.pos - v3(0.03, 0.03, 0.03), o.pos + v3(0.03, 0.03, 0.03), 1);
    o.particle = emitter("spark.tga", v3(0, -0.012, 0.025), v3(0.16, 0.16, 0.14), v3(1.0, 0.78, 0.45), 3, 1.0, 0.04, 6, 0.1);
  }
  for (int i = 0; i < 2; i++) {
    Obj& o = add(i ? "steam right" : "steam left", m_hidden, v3(i ? 1.2 : -1.2, 0.3, 5.45));
    o.visible = false;
    box(o.mesh, o.pos - v3(0.03, 0.03, 0.03), o.pos + v3(0.03, 0.03, 0.03), 1);
    o.particle = emitter("steam.png", v3(0, 0.005, 0.03), v3(0.03, 0.03, 0.012), v3(0.5, 0.52, 0.55), 1 | 8, 1.0, 0.012, 1, 0.9);
  }

  s.lights = {
      {"key", v3(8, -10, 10), grey(0.2), v3(0.9, 0.88, 0.8), grey(0.8), {}},
      {"rim", v3(-6, 9, 7), grey(0.0), v3(0.35, 0.5, 0.9), grey(0.6), {}},
      {"weld", v3(2.2, -2.6, 3.0), grey(0.0), v3(0.6, 0.35, 0.15), grey(0.3), {}},
  };
  // the camera turns a third of a circle about the robot; the target sits to the robot's left as seen
  // from the eye, which puts the robot in the right part of the picture
  camera_path(
      s, 1000, 50,
      [](double f) {
        double a = -kPi / 2 - 0.9 + f / 1000 * 1.6;
        return v3(17.0 * cos(a), 17.0 * sin(a), 4.5 + 1.5 * sin(f / 1000 * kPi));
      },
      [](double f) {
        double a = -kPi / 2 - 0.9 + f / 1000 * 1.6;
        V3 eye = v3(17.0 * cos(a), 17.0 * sin(a), 0);
        V3 fwd = unit(v3(0, 0, 0) - eye);
        V3 right = unit(cross(fwd, v3(0, 0, 1)));
        return v3(0, 0, 3.0) - right * 5.4;
      });
  return s;
}

// ---------------------------------------------------------------------------------------------------
// gyar03: the foundry. A long brick hall with a channel of molten metal along its middle, furnaces in
// the walls, ladles riding an overhead rail and pumps working; thick warm haze. Its own camera travels
// the hall over frames 0..1000.

SceneDesc gyar03() {
  SceneDesc s;
  s.name = "gyar03";
  s.fov = 1.05;
  s.cam_near = 0.3;
  s.cam_far = 200;
  s.draw_distance = 35;
  s.fog_start = 12;
  s.fog_end = 75;
  s.fog_r = 0.13;
  s.fog_g = 0.06;
  s.fog_b = 0.035;
  int m_brick = add_material(s, material("brick", "brick.jpg", grey(0.45), grey(0.8), grey(0.05), 5));
  int m_floor = add_material(s, factory_material("floor"));
  int m_rust = add_material(s, factory_material("painted steel"));
  int m_chrome = add_material(s, factory_material("chrome"));
  int m_steel = add_material(s, material("steel", "steel.jpg", grey(0.35), grey(0.65), grey(0.6), 40));
  _QVX_MATERIAL molten = material("molten metal", "molten.jpg", grey(1.0), grey(1.0), grey(0), 0);
  molten.RECEIVELIGHT = 0;
  int m_molten = add_material(s, molten);
  int m_fire = add_material(s, glow_material("furnace glow", "glow.png", v3(1.0, 0.5, 0.15)));
  int m_hazard = add_material(s, factory_material("hazard"));

  const double X = 70, Y = 12, H = 14;
  {
    Obj o = object("floor", m_floor);
    grid(o.mesh, v3(-X, 2.2, 0), v3(2 * X, 0, 0), v3(0, Y - 2.2, 0), 7, 1, 3);
    grid(o.mesh, v3(-X, -Y, 0), v3(2 * X, 0, 0), v3(0, Y - 2.2, 0), 7, 1, 3);
    add_object(s, o);
  }
  {
    Obj o = object("walls", m_brick);
    grid(o.mesh, v3(-X, -Y, 0), v3(0, 0, H), v3(2 * X, 0, 0), 1, 7, 5);
    grid(o.mesh, v3(X, Y, 0), v3(0, 0, H), v3(-2 * X, 0, 0), 1, 7, 5);
    grid(o.mesh, v3(X, -Y, 0), v3(0, 0, H), v3(0, 2 * Y, 0), 1, 2, 5);
    grid(o.mesh, v3(-X, Y, 0), v3(0, 0, H), v3(0, -2 * Y, 0), 1, 2, 5);
    grid(o.mesh, v3(-X, -Y, H), v3(0, 2 * Y, 0), v3(2 * X, 0, 0), 1, 7, 5);
    add_object(s, o);
  }
  {
    // the channel: its walls, and the metal flowing slowly along x
    Obj o = object("channel walls", m_steel);
    box(o.mesh, v3(-X, -2.2, -0.6), v3(X, -1.6, 0.5), 2, false, 1, false);
    box(o.mesh, v3(-X, 1.6, -0.6), v3(X, 2.2, 0.5), 2, false, 1, false);
    add_object(s, o);
    Obj m = object("molten metal", m_molten);
    grid(m.mesh, v3(-X, -1.6, 0.1), v3(2 * X, 0, 0), v3(0, 3.2, 0), 20, 1, 6);
    m.uvdelta = v3(-0.02, 0.004, 0);
    m.fog = true;
    add_object(s, m);
  }
  {
    Obj o = object("arches", m_rust);
    for (int i = -6; i <= 6; i++) {
      double x = i * 11.0;
      box(o.mesh, v3(x - 0.6, -Y, 0), v3(x + 0.6, -Y + 1.2, H), 2, false, 1, false);
      box(o.mesh, v3(x - 0.6, Y - 1.2, 0), v3(x + 0.6, Y, H), 2, false, 1, false);
      box(o.mesh, v3(x - 0.6, -Y, H - 1.8), v3(x + 0.6, Y, H - 0.8), 2);
    }
    add_object(s, o);
  }
  {
    Obj o = object("rail", m_steel);
    box(o.mesh, v3(-X, -0.3, 10.2), v3(X, 0.3, 10.6), 2);
    add_object(s, o);
  }
  {
    // furnaces set into both walls, their mouths glowing
    Obj o = object("furnaces", m_brick);
    Obj g = glow_object("furnace mouths", m_fire);
    for (int i = -3; i <= 3; i++) {
      double x = i * 22.0 + 5.5;
      for (int side = -1; side <= 1; side += 2) {
        double y = side * (Y - 2.6);
        bevel_box(o.mesh, v3(x - 3, y - 1.4, 0), v3(x + 3, y + 1.4, 6), 0.2, 2.5, 2, false);
        glow_cross(g.mesh, v3(x, y - side * 1.5, 1.8), 1.8);
      }
    }
    add_object(s, o);
    add_object(s, g);
  }
  {
    Obj o = object("molten glow", m_fire);
    o.pass = 2;
    o.cull = false;
    o.fog = true;
    for (int i = -6; i <= 6; i++) glow_cross(o.mesh, v3(i * 11.0 + 5.5, 0, 0.9), 1.6);
    add_object(s, o);
  }
  // ladles riding the rail, one every 35 m; each track moves 35 m over the 1000 frames
  for (int i = 0; i < 4; i++) {
    double x = -52 + i * 35.0;
    Obj o = object("ladle " + std::to_string(i + 1), m_rust, v3(x, 0, 8));
    // a crucible with a thick rim, a bail over it and chains up to the trolley
    lathe(o.mesh, v3(x, 0, 5.2), v3(0, 0, 1),
          {{0, 0}, {0.9, 0}, {1.3, 0.4}, {1.5, 1.3}, {1.55, 2.0}, {1.68, 2.1}, {1.68, 2.25}, {1.4, 2.25}, {0, 2.15}}, 10, 2);
    tube(o.mesh, rounded_path({v3(x, -1.62, 6.6), v3(x, -1.62, 8.2), v3(x, 1.62, 8.2), v3(x, 1.62, 6.6)}, 0.4, 3), 0.09, 6, 1);
    chain(o.mesh, {v3(x, 0, 8.3), v3(x, 0, 10.0)}, 0.42, 0.04, 3, 5, 1);
    bevel_box(o.mesh, v3(x - 0.6, -0.4, 10.0), v3(x + 0.6, 0.4, 10.3), 0.05, 1);
    o.poskeys = {key(0, v3(0, 0, 0)), key(1000, v3(35, 0, 0))};
    add_object(s, o);
  }
  // pumps working along the channel, quick strokes (the hall's frame runs slowly)
  for (int i = 0; i < 6; i++) {
    double x = -50 + i * 20.0, y = (i % 2) ? 4.5 : -4.5;
    Obj base = object("pump " + std::to_string(i + 1), m_hazard, v3(x, y, 1));
    bevel_box(base.mesh, v3(x - 1.2, y - 1.2, 0), v3(x + 1.2, y + 1.2, 1.8), 0.12, 1.5, 2, false);
    box(base.mesh, v3(x - 1.0, y - 0.2, 1.8), v3(x - 0.7, y + 0.2, 5.5), 1.5);
    box(base.mesh, v3(x + 0.7, y - 0.2, 1.8), v3(x + 1.0, y + 0.2, 5.5), 1.5);
    bolt_ring(base.mesh, v3(x, y, 1.8), v3(0, 0, 1), 0.6, 3, 0.05, 0.05, 1);
    // the outlet pipe into the channel
    tube(base.mesh, rounded_path({v3(x, y, 0.9), v3(x, y * 0.7, 0.9), v3(x, y * 0.45, 0.4)}, 0.3, 3), 0.18, 6, 1);
    add_object(s, base);
    Obj rod = object("pump rod " + std::to_string(i + 1), m_chrome, v3(x, y, 3));
    round_cylinder(rod.mesh, v3(x, y, 1.8), v3(0, 0, 3.2), 0.35, 0.05, 10, 1);
    bevel_box(rod.mesh, v3(x - 0.9, y - 0.3, 5.0), v3(x + 0.9, y + 0.3, 5.4), 0.06, 1);
    for (int f = 0; f <= 1000; f += 4) rod.poskeys.push_back(key(f, v3(0, 0, ((f / 4 + i) % 2) ? 1.3 : 0.0)));
    add_object(s, rod);
  }
  {
    // chains hanging from the arches: small things only drawn near the camera
    for (int i = -6; i <= 6; i++) {
      double x = i * 11.0 + 2.5;
      Obj o = object("chains " + std::to_string(i + 7), m_steel, v3(x, 0, 9));
      o.lod = 1;
      chain(o.mesh, {v3(x, (i % 2 ? 6.0 : -6.0), 13.2), v3(x, (i % 2 ? 6.0 : -6.0), 10.4)}, 0.5, 0.05, 3, 5, 1);
      // a cable sagging from arch to arch
      tube(o.mesh, catenary(v3(x - 2.5, 6.5, 12.2), v3(x + 8.5, 6.5, 12.2), 1.3, 8), 0.05, 4, 1);
      add_object(s, o);
    }
  }
  {
    Obj o = object("pipes", m_steel);  // static: no reflection pass, which draws it all twice
    pipe_run(o.mesh, {v3(-X, Y - 1.6, 8.5), v3(X, Y - 1.6, 8.5)}, 0.5, 28, 2);
    pipe_run(o.mesh, {v3(-X, -Y + 1.6, 9.2), v3(X, -Y + 1.6, 9.2)}, 0.4, 28, 2);
    add_object(s, o);
  }

  s.lights = {
      {"metal west", v3(-40, 0, 2), grey(0.1), v3(1.0, 0.45, 0.15), grey(0.4), {}},
      {"metal centre", v3(0, 0, 2), grey(0.08), v3(1.0, 0.5, 0.2), grey(0.4), {}},
      {"metal east", v3(40, 0, 2), grey(0.08), v3(1.0, 0.45, 0.15), grey(0.4), {}},
      {"skylight", v3(0, 0, 13), grey(0.05), v3(0.25, 0.3, 0.45), grey(0.2), {}},
  };
  camera_path(
      s, 1000, 25,
      [](double f) {
        double a = f / 1000 * 2 * kPi;
        return v3(-55 * cos(a * 0.5 + 0.2), 6.5 * sin(a * 2), 3.5 + 3 * sin(a * 1.5) * sin(a * 1.5));
      },
      [](double f) {
        double a = f / 1000 * 2 * kPi;
        double dir = tanh(3.0 * sin(a * 0.5 + 0.2));  // look ahead along the way the eye travels
        return v3(-55 * cos(a * 0.5 + 0.2) + dir * 12, -2.5 * sin(a * 2 + 1), 2.0 + 1.5 * sin(a));
      });
  return s;
}

// The static light of each scene is baked into textures of its own before it is written.
bool save(const SceneDesc& desc, const std::string& path) {
  SceneDesc s = desc;
  bool ok = bake::bake_for_run_tree(s, path.substr(0, path.rfind('/')) + "/../textures") && save_scene(s, path);
  if (ok) printf("vyr_content_gen: %s: %d objects, %d triangles\n", path.c_str(), static_cast<int>(s.objs.size()), triangle_count(s));
  return ok;
}

}  // namespace

bool write_scenes(const std::string& dir) {
  bool ok = true;
  ok = save(gyar01(), dir + "/gyar01.qvx") && ok;
  ok = save(gyar01_cam(), dir + "/gyar01_cam.qvx") && ok;
  ok = save(gyar02(), dir + "/gyar02.qvx") && ok;
  for (int n = 1; n <= 8; n++) ok = save(gyar02_cam(n), dir + "/cam" + std::to_string(n) + ".qvx") && ok;
  ok = save(robot(), dir + "/robot.qvx") && ok;
  ok = save(gyar03(), dir + "/gyar03.qvx") && ok;
  return ok;
}

}  // namespace content
