// Turns scene descriptions into engine records and writes them with the engine's scene writer.
#include "content/scene_writer.h"

#include <stdio.h>
#include <string.h>

#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"

namespace content {

namespace {

// Builds engine records from the generator's descriptions. The small builders narrow doubles to
// floats; material() and emitter() zero their record first and return it by value, so a caller can
// adjust it before it goes into a SceneDesc. Materials and objects are appended to the scene and
// known by index from then on. save_scene leaves the description as it is: it copies meshes,
// materials and key tracks into local arrays, points the records at them and hands one _QVX_SCENE
// to the engine's writer.
_QVX_VECTOR vec(V3 v) { return _QVX_VECTOR{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }
_QVX_RGB rgb(V3 v) { return _QVX_RGB{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

}  // namespace

_QVX_MATERIAL material(const std::string& name, const std::string& texture, V3 ambient, V3 diffuse,
                       V3 specular, int shine) {
  _QVX_MATERIAL m;
  // Fields not assigned below, among them ENVMAP, ALPHATEST and TRANSPARENCY, stay 0 until a
  // caller such as factory_material sets them.
  memset(&m, 0, sizeof m);
  m.NAME = ss_make(name);
  m.TEXTNAME = ss_make(texture);
  m.ENVTEXTNAME = ss_make("");
  m.UTILE = 1;
  m.VTILE = 1;
  m.TEXTURETYPE = 24;
  // Derived from the name at this point only: a caller that changes TEXTNAME afterwards has to set
  // TEXTURED to match.
  m.TEXTURED = texture.empty() ? 0 : 1;
  m.AMBIENT = rgb(ambient);
  m.DIFFUSE = rgb(diffuse);
  m.SPECULAR = rgb(specular);
  m.SHINE = shine;
  // Linear filtering without mipmaps: on a software rasteriser a mipmapped read picks a level per
  // pixel quad and reads two (the light pages mipmapped made a hall's frame about 15 % dearer), and
  // with the driver's anisotropy, which the engine gives every textured material on other GLs,
  // several times that. Fog hides what would shimmer in the distance.
  m.MAGTYPE = 1;
  m.RECEIVELIGHT = 1;
  m.DEPTHTEST = 0;
  m.BLEND = 0;
  m.DEPTHMODE = 1;
  m.CONSTANTALPHA = 1;
  m.ENVMAPCOLOR = _QVX_RGB{1, 1, 1};
  m.ENVMAPALPHA = 1;
  return m;
}

int add_material(SceneDesc& scene, const _QVX_MATERIAL& m) {
  scene.materials.push_back(m);
  return static_cast<int>(scene.materials.size()) - 1;
}

// The index is the place in scene.objs, so the order of adding is part of a scene: gyar02 adds its
// prepared array to an empty scene, which keeps "hammer A+" at index 2.
int add_object(SceneDesc& scene, Obj o) {
  scene.objs.push_back(std::move(o));
  return static_cast<int>(scene.objs.size()) - 1;
}

_QVX_KEYVECTOR key(int frame, V3 v) {
  return _QVX_KEYVECTOR{frame, static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

_QVX_PARTICLEDATA emitter(const std::string& texture, V3 velocity, V3 spread, V3 colour, uint8_t attrib,
                          double power, double delta_power, int new_particles, double size) {
  _QVX_PARTICLEDATA p;
  memset(&p, 0, sizeof p);
  p.ENABLED = 1;
  p.DELTAVECTOR = vec(velocity);
  p.DELTAVECTORSPREAD = vec(spread);
  p.COLOR = rgb(colour);
  p.COLORSPREAD = _QVX_RGB{0, 0, 0};
  // Taken unchanged, so the caller combines the bits: the robot's steam passes 1 | 8, which
  // arrives as 9.
  p.COLORATTRIB = attrib;
  p.POWER = static_cast<float>(power);
  p.DELTAPOWER = static_cast<float>(delta_power);
  p.NEWPARTICLE = new_particles;
  p.TEXTURENAME = ss_make(texture);
  p.SIZE = static_cast<float>(size);
  return p;
}

// Sums the mesh faces of every object, including invisible ones such as the particle emitters'
// boxes.
int triangle_count(const SceneDesc& scene) {
  int n = 0;
  for (const Obj& o : scene.objs) n += static_cast<int>(o.mesh.f.size());
  return n;
}

bool save_scene(const SceneDesc& d, const std::string& path) {
  size_t no = d.objs.size();
  // storage of every array the records point to, alive until the file is written
  std::vector<std::vector<_QVX_VECTOR>> verts(no), normals(no);
  std::vector<std::vector<_QVX_TEXTCOORD>> uvs(no);
  std::vector<std::vector<_QVX_FACE>> faces(no), orig(no), neigh(no);
  std::vector<std::vector<_QVX_KEYVECTOR>> keys(no);
  std::vector<_QVX_OBJECT> objs(no);
  std::vector<_QVX_MATERIAL> mats = d.materials;

  for (size_t i = 0; i < no; i++) {
    const Obj& s = d.objs[i];
    _QVX_OBJECT& o = objs[i];
    memset(&o, 0, sizeof o);
    for (const Vertex& x : s.mesh.v) {
      verts[i].push_back(vec(x.p));
      normals[i].push_back(vec(unit(x.n)));
      uvs[i].push_back(_QVX_TEXTCOORD{static_cast<float>(x.u), static_cast<float>(x.v)});
    }
    for (auto t : s.mesh.f) faces[i].push_back(_QVX_FACE{t[0], t[1], t[2]});
    orig[i] = faces[i];
    // One entry per face has to exist before _QVX_CALCNEIGHBOURS gets the record.
    neigh[i].resize(faces[i].size());
    keys[i] = s.poskeys;
    o.RENDERMODE = 0;
    o.NORMALS = 1;
    o.TEXTURE = 1;
    o.COLOR = 0;
    o.VISIBLE = s.visible ? 1 : 0;
    o.NAME = ss_make(s.name);
    o.VERTICES = static_cast<int32_t>(verts[i].size());
    o.FACES = static_cast<int32_t>(faces[i].size());
    o.MATERIAL = s.material;
    o.POSKEYS = static_cast<int32_t>(keys[i].size());
    o.BACKFACECULL = s.cull ? 1 : 0;
    o.PASSNO = s.pass;
    o.LOD = s.lod;
    // Ones on the diagonal of the zeroed matrix make it the identity.
    for (int r = 0; r < 4; r++) o.INITMATRIX[r][r] = 1.0f;
    o.POS = vec(s.pos);
    o.PARTICLE = s.particle;
    // An object without emitter settings still has the zeroed default PARTICLE; its name is
    // replaced by a made empty string, like the other names.
    if (o.PARTICLE.TEXTURENAME.len == 0) o.PARTICLE.TEXTURENAME = ss_make("");
    o.UVDELTA = vec(s.uvdelta);
    // The pointers are taken once the vectors have their final size; a later push_back could
    // reallocate and leave them dangling.
    o.VERTEX = verts[i].data();
    o.VERTEXNORMAL = normals[i].data();
    o.TEXCOORD = uvs[i].data();
    o.FACE = faces[i].data();
    o.ORIG_FACE = orig[i].data();
    o.NEIGHBOUR = neigh[i].data();
    // data() of an empty vector need not be null, so an object without a track gets an explicit
    // null beside POSKEYS 0.
    o.POSITION = keys[i].empty() ? nullptr : keys[i].data();
    o.CASTSHADOW = 0;
    o.RECEIVESHADOW = 0;
    o.USEFOG = s.fog ? 1 : 0;
    o.FOGMODE = d.fog_mode;
    o.FOGPARAM = _QVX_FOGPARAM{static_cast<float>(d.fog_density), static_cast<float>(d.fog_start),
                               static_cast<float>(d.fog_end)};
    o.FOGCOLOR = _QVX_RGBA{static_cast<float>(d.fog_r), static_cast<float>(d.fog_g), static_cast<float>(d.fog_b), 1};
    // Comes last because the object is all the call receives: its counts and its FACE and
    // NEIGHBOUR pointers must be set.
    _QVX_CALCNEIGHBOURS(o);
  }

  _QVX_SCENE sc;
  memset(&sc, 0, sizeof sc);
  sc.MAJORVERSION = 1;
  sc.MINORVERSION = 2;
  sc.NAME = ss_make(d.name);
  sc.FRAMES = d.frames;
  sc.MATERIALS = static_cast<int32_t>(mats.size());
  sc.OBJECTS = static_cast<int32_t>(objs.size());
  sc.CAMFOV = static_cast<float>(d.fov);
  sc.CAMNEAR = static_cast<float>(d.cam_near);
  sc.CAMFAR = static_cast<float>(d.cam_far);
  // sc only points into these copies, so they must live until _QVX_SAVESCENE returns.
  std::vector<_QVX_KEYVECTOR> cp = d.campos, ct = d.camtarget;
  sc.CAMPOSKEYS = static_cast<int32_t>(cp.size());
  sc.CAMTARGETKEYS = static_cast<int32_t>(ct.size());
  sc.CAMPOSITION = cp.empty() ? nullptr : cp.data();
  sc.CAMTARGET = ct.empty() ? nullptr : ct.data();
  sc.MATERIAL = mats.empty() ? nullptr : mats.data();
  sc.OBJ = objs.empty() ? nullptr : objs.data();
  sc.DRAWDISTANCE = static_cast<float>(d.draw_distance);
  sc.SHADOWVALUE = 0.5f;
  sc.INFINITY = 1000.0f;
  std::vector<std::vector<_QVX_KEYVECTOR>> lkeys(8);
  for (int i = 0; i < 8; i++) {
    _QVX_LIGHT& l = sc.LIGHT[i];
    // Every slot gets a name, used or not. With gyar01's four lights, slots 4 to 7 become "light4"
    // to "light7" and keep ENABLED 0 from the memset.
    l.NAME = ss_make("light" + std::to_string(i));
    if (i >= static_cast<int>(d.lights.size())) continue;
    const Light& s = d.lights[i];
    l.NAME = ss_make(s.name);
    l.POS = vec(s.pos);
    l.AMBIENT = rgb(s.ambient);
    l.DIFFUSE = rgb(s.diffuse);
    l.SPECULAR = rgb(s.specular);
    l.ENABLED = 1;
    lkeys[i] = s.keys;
    l.POSKEYS = static_cast<int32_t>(lkeys[i].size());
    l.POSITION = lkeys[i].empty() ? nullptr : lkeys[i].data();
  }
  // A failure is reported here and returned; write_scenes still goes on to the remaining scenes,
  // but its own result becomes false.
  if (!_QVX_SAVESCENE(sc, path)) {
    fprintf(stderr, "vyr_content_gen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace content
