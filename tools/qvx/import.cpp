// qvx import: models in the formats modelling tools export (glTF 2.0, OBJ/MTL, FBX and the others the
// Open Asset Import Library reads) turned into a scene file, written by the engine's own writer.
//
// The engine's world is right-handed with Z up, object vertices in world coordinates, a position track
// per object that is added to the stored geometry, one camera given as eye and target tracks, and eight
// positional lights. The importer bakes every mesh instance into world coordinates at the model's rest
// pose, turns node animation into tracks, and says in one warning line each what it can't carry over.
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "Quarvex/scene_chunks.h"
#include "Quarvex/scene_load.h"
#include "path_open.h"
#include "tools/qvx/qvx.h"

namespace qvxtool {

namespace {

void warn(const std::string& text) { fprintf(stderr, "qvx import: warning: %s\n", text.c_str()); }
void note(const std::string& text) { fprintf(stderr, "qvx import: note: %s\n", text.c_str()); }

// What the folder holds at a texture's path: nothing, the same bytes, or something else (another
// file, a folder, or a file that can't be read, which is left alone too). Letter case is matched as
// the engine opens files.
enum class Existing { none, same, other };
Existing existing(const std::string& path, const std::vector<unsigned char>& bytes) {
  const std::string real = path_resolve(path.c_str());
  struct stat st;
  if (lstat(real.c_str(), &st) != 0) return errno == ENOENT ? Existing::none : Existing::other;
  if (!S_ISREG(st.st_mode) || size_t(st.st_size) != bytes.size()) return Existing::other;
  FILE* f = fopen(real.c_str(), "rb");
  if (f == nullptr) return Existing::other;
  std::vector<unsigned char> there(bytes.size() + 1);
  const size_t n = fread(there.data(), 1, there.size(), f);
  fclose(f);
  return n == bytes.size() && std::equal(bytes.begin(), bytes.end(), there.begin()) ? Existing::same : Existing::other;
}

// Creates PATH with BYTES, written beside it first: a file that appeared there meanwhile is not
// touched, and nothing half-written is left.
void write_new(const std::string& path, const std::vector<unsigned char>& bytes) {
  Replacement file(path);
  FILE* o = fopen(file.temp().c_str(), "wb");
  if (o == nullptr) throw ToolError{"import: cannot write " + path + ": " + strerror(errno), tool_exit_failed};
  bool ok = fwrite(bytes.data(), 1, bytes.size(), o) == bytes.size();
  if (fclose(o) != 0) ok = false;
  if (!ok) throw ToolError{"import: cannot write " + path, tool_exit_failed};
  // A hard link never replaces a file; the temporary name goes with the Replacement.
  if (link(file.temp().c_str(), path.c_str()) != 0)
    throw ToolError{"import: cannot write " + path + ": " + strerror(errno), tool_exit_failed};
}

// Names address records in the configuration file as "object(NAME).property": the characters that
// end a name or a key there are replaced, so every imported record can be configured.
std::string record_name(const std::string& raw, const std::string& fallback) {
  std::string n = raw.empty() ? fallback : raw;
  for (char& c : n)
    if (c == '.' || c == '(' || c == ')' || c == '=' || c == '\r' || c == '\n') c = '_';
  if (n.size() > 255) n.resize(255);
  return n;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string extension(const std::string& name) {
  size_t dot = name.find_last_of('.'), slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return lower(name.substr(dot + 1));
}

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dir_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The importer's conversion of the model's world into the engine's: the up axis moved to Z (from Y,
// unless the file says Z) and the scale applied.
struct Frame {
  aiMatrix4x4 m;  // engine = m * model world

  _QVX_VECTOR point(const aiVector3D& p) const {
    aiVector3D q = m * p;
    return {q.x, q.y, q.z};
  }
  _QVX_VECTOR direction(const aiVector3D& d) const {
    aiVector3D q = aiMatrix3x3(m) * d;
    return {q.x, q.y, q.z};
  }
};

// Local transformation of a node at time T (ticks) of an animation channel; the node's own rest
// transformation supplies what the channel lacks.
aiMatrix4x4 channel_at(const aiNodeAnim* ch, const aiMatrix4x4& rest, double t) {
  aiVector3D scale, pos;
  aiQuaternion rot;
  rest.Decompose(scale, rot, pos);
  auto lerp_keys = [t](const aiVectorKey* k, unsigned n, aiVector3D& out) {
    if (n == 0) return;
    if (t <= k[0].mTime) {
      out = k[0].mValue;
      return;
    }
    if (t >= k[n - 1].mTime) {
      out = k[n - 1].mValue;
      return;
    }
    unsigned i = 0;
    while (i + 1 < n && k[i + 1].mTime <= t) ++i;
    const double d = k[i + 1].mTime - k[i].mTime;
    const float u = d > 0 ? float((t - k[i].mTime) / d) : 0.f;
    out = k[i].mValue + (k[i + 1].mValue - k[i].mValue) * u;
  };
  lerp_keys(ch->mPositionKeys, ch->mNumPositionKeys, pos);
  lerp_keys(ch->mScalingKeys, ch->mNumScalingKeys, scale);
  const aiQuatKey* q = ch->mRotationKeys;
  const unsigned n = ch->mNumRotationKeys;
  if (n > 0) {
    if (t <= q[0].mTime) {
      rot = q[0].mValue;
    } else if (t >= q[n - 1].mTime) {
      rot = q[n - 1].mValue;
    } else {
      unsigned i = 0;
      while (i + 1 < n && q[i + 1].mTime <= t) ++i;
      const double d = q[i + 1].mTime - q[i].mTime;
      aiQuaternion::Interpolate(rot, q[i].mValue, q[i + 1].mValue, d > 0 ? float((t - q[i].mTime) / d) : 0.f);
    }
  }
  return aiMatrix4x4(scale, rot.Normalize(), pos);
}

class Importer {
 public:
  Importer(const aiScene* sc, const std::string& model, const std::string& textures, double scale, double fps)
      : sc_(sc), model_(model), textures_(textures), fps_(fps) {
    // glTF and OBJ are Y up; FBX files say which axis is up.
    int32_t up = 1, sign = 1;
    if (sc->mMetaData) {
      sc->mMetaData->Get("UpAxis", up);
      sc->mMetaData->Get("UpAxisSign", sign);
    }
    aiMatrix4x4 axes;  // identity: Z up already
    if (up == 1) {
      // (x, y, z) with Y up becomes (x, -z, y): right-handed, Z up.
      axes = aiMatrix4x4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
      if (sign < 0) axes = aiMatrix4x4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
    } else if (up == 0) {
      warn("the model's up axis is X; it is kept as it is");
    }
    aiMatrix4x4 s;
    aiMatrix4x4::Scaling(aiVector3D(float(scale)), s);
    frame_.m = s * axes;
    if (sc->mNumAnimations > 0) {
      anim_ = sc->mAnimations[0];
      tps_ = anim_->mTicksPerSecond > 0 ? anim_->mTicksPerSecond : 25.0;
      for (unsigned c = 0; c < anim_->mNumChannels; ++c) channels_[anim_->mChannels[c]->mNodeName.C_Str()] = anim_->mChannels[c];
      for (unsigned a = 1; a < sc->mNumAnimations; ++a)
        warn("animation " + std::to_string(a) + " (" + sc->mAnimations[a]->mName.C_Str() +
             "): only the first animation is carried over");
      for (unsigned c = 0; c < anim_->mNumMorphMeshChannels; ++c)
        warn(std::string("morph animation of ") + anim_->mMorphMeshChannels[c]->mName.C_Str() + " not carried over");
      for (unsigned c = 0; c < anim_->mNumMeshChannels; ++c)
        warn(std::string("mesh animation of ") + anim_->mMeshChannels[c]->mName.C_Str() + " not carried over");
    }
  }

  void run(const std::string& out, const std::string& name);

 private:
  // World transformation of NODE at time T (ticks); at rest when T < 0.
  aiMatrix4x4 world(const aiNode* node, double t) const {
    aiMatrix4x4 m;
    for (const aiNode* n = node; n != nullptr; n = n->mParent) {
      aiMatrix4x4 local = n->mTransformation;
      if (t >= 0) {
        auto it = channels_.find(n->mName.C_Str());
        if (it != channels_.end()) local = channel_at(it->second, n->mTransformation, t);
      }
      m = local * m;
    }
    return m;
  }
  // The key times (ticks) of every channel that moves NODE or one of its parents; empty when none does.
  std::vector<double> key_times(const aiNode* node) const {
    std::set<double> times;
    for (const aiNode* n = node; n != nullptr; n = n->mParent) {
      auto it = channels_.find(n->mName.C_Str());
      if (it == channels_.end()) continue;
      const aiNodeAnim* ch = it->second;
      for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) times.insert(ch->mPositionKeys[k].mTime);
      for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) times.insert(ch->mRotationKeys[k].mTime);
      for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) times.insert(ch->mScalingKeys[k].mTime);
    }
    return std::vector<double>(times.begin(), times.end());
  }
  // Whole frame numbers for key times; times that fall on an earlier key's frame are dropped (keys
  // must increase strictly). Returns the kept (frame, time) pairs.
  std::vector<std::pair<int32_t, double>> frames_of(const std::vector<double>& times) {
    std::vector<std::pair<int32_t, double>> out;
    for (double t : times) {
      const double f = floor(t / tps_ * fps_ + 0.5);
      if (f < -2e9 || f > 2e9) continue;
      const int32_t frame = int32_t(f);
      if (!out.empty() && frame <= out.back().first) continue;
      out.push_back({frame, t});
      last_frame_ = std::max(last_frame_, frame);
    }
    return out;
  }

  void materials();
  void meshes(const aiNode* node);
  void camera();
  void lights();
  std::string texture_file(const std::string& source, const std::string& who);

  const aiScene* sc_;
  std::string model_, textures_;
  double fps_, tps_ = 25.0;
  Frame frame_;
  const aiAnimation* anim_ = nullptr;
  std::map<std::string, const aiNodeAnim*> channels_;
  int32_t last_frame_ = 0;
  std::vector<int32_t> material_index_;  // the library's material -> the scene's
  std::map<std::string, std::string> copied_;  // texture source -> name in the textures folder
  std::set<std::string> texture_names_;
  bool lit_ = false;

  // The scene and the arrays its records point into.
  std::vector<_QVX_MATERIAL> mats_;
  std::vector<_QVX_OBJECT> objs_;
  std::vector<std::vector<_QVX_VECTOR>> verts_, normals_;
  std::vector<std::vector<_QVX_TEXTCOORD>> uvs_;
  std::vector<std::vector<_QVX_RGB>> colours_;
  std::vector<std::vector<_QVX_FACE>> faces_, neighbours_;
  std::vector<std::vector<_QVX_KEYVECTOR>> poskeys_, scalekeys_;
  std::vector<std::vector<_QVX_KEYQUAT>> rotkeys_;
  std::vector<_QVX_KEYVECTOR> eye_, target_;
  std::vector<_QVX_KEYVECTOR> lightkeys_[8];
  _QVX_LIGHT lights_[8];
  bool has_box_ = false;
  _QVX_VECTOR lo_{0, 0, 0}, hi_{0, 0, 0};
  float cam_fov_ = 0.8f, cam_near_ = 1, cam_far_ = 1000;
};

// Copies (or converts) a texture into the textures folder; returns its name there, empty when it
// can't be had.
std::string Importer::texture_file(const std::string& source, const std::string& who) {
  auto done = copied_.find(source);
  if (done != copied_.end()) return done->second;
  static const std::set<std::string> loadable = {"png", "jpg", "jpeg", "tga", "bmp", "dds"};
  std::vector<unsigned char> bytes;
  std::string name, ext;
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;  // decoded pixels, when the source needs converting
  if (const aiTexture* emb = sc_->GetEmbeddedTexture(source.c_str())) {
    // Named after the model file: its name without the extension and the texture's number.
    std::string stem = base_name(model_);
    if (!extension(stem).empty()) stem.resize(stem.size() - extension(stem).size() - 1);
    stem = record_name(stem, "model");
    name = stem + "_" + std::to_string(copied_.size());
    if (emb->mHeight == 0) {
      // A compressed image file inside the model.
      bytes.assign(reinterpret_cast<const unsigned char*>(emb->pcData),
                   reinterpret_cast<const unsigned char*>(emb->pcData) + emb->mWidth);
      ext = lower(emb->achFormatHint);
    } else {
      w = int(emb->mWidth);
      h = int(emb->mHeight);
      rgba.resize(size_t(w) * h * 4);
      for (size_t i = 0; i < size_t(w) * h; ++i) {
        const aiTexel& t = emb->pcData[i];
        rgba[i * 4] = t.r, rgba[i * 4 + 1] = t.g, rgba[i * 4 + 2] = t.b, rgba[i * 4 + 3] = t.a;
      }
    }
  } else {
    std::string path = source;
    for (char& c : path)
      if (c == '\\') c = '/';
    if (path.empty() || path[0] != '/') path = dir_name(model_) + "/" + path;
    FILE* f = path_fopen(path.c_str(), "rb");
    if (f == nullptr) {
      warn(who + ": texture " + source + " not found; the material is left untextured");
      return copied_[source] = "";
    }
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    name = base_name(path);
    ext = extension(name);
    if (!ext.empty()) name.resize(name.size() - ext.size() - 1);
    name = record_name(name, "texture");
  }
  if (rgba.empty() && !loadable.count(ext)) {
    // Formats the texture loader doesn't read are decoded here and stored as PNG.
    int comp = 0;
    unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp, 4);
    if (px == nullptr) {
      warn(who + ": texture " + source + " can't be decoded; the material is left untextured");
      return copied_[source] = "";
    }
    rgba.assign(px, px + size_t(w) * h * 4);
    stbi_image_free(px);
  }
  if (!rgba.empty()) {
    // Encoded here, so that the bytes can be compared with a file already in the folder.
    ext = "png";
    bytes.clear();
    auto collect = [](void* to, void* data, int n) {
      auto* out = static_cast<std::vector<unsigned char>*>(to);
      out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + n);
    };
    if (stbi_write_png_to_func(collect, &bytes, w, h, 4, rgba.data(), w * 4) == 0)
      throw ToolError{"import: cannot encode " + source + " as PNG"};
  }
  // A file of the folder is never replaced: other scenes (the demo's own, in the run tree) may use
  // it. A file with the same bytes is used as it is; one with other bytes keeps its name, and this
  // texture takes the first free one with a number.
  std::string file;
  for (int k = 1;; ++k) {
    file = k == 1 ? name + "." + ext : name + "_" + std::to_string(k) + "." + ext;
    const std::string dest = textures_ + "/" + file;
    const Existing there = existing(dest, bytes);
    if (there == Existing::same) {
      note(who + ": texture " + file + " is already in " + textures_ + " with the same content; used as it is");
      break;
    }
    if (there == Existing::other) continue;
    write_new(dest, bytes);
    if (k > 1)
      note(who + ": " + textures_ + "/" + name + "." + ext + " holds another image; the texture is written as " + file);
    break;
  }
  texture_names_.insert(lower(file));
  return copied_[source] = file;
}

// Marks the materials of the meshes that NODE and its children place.
void mark_used(const aiScene* sc, const aiNode* node, std::vector<bool>& used) {
  for (unsigned k = 0; k < node->mNumMeshes; ++k) {
    const unsigned m = sc->mMeshes[node->mMeshes[k]]->mMaterialIndex;
    if (m < used.size()) used[m] = true;
  }
  for (unsigned c = 0; c < node->mNumChildren; ++c) mark_used(sc, node->mChildren[c], used);
}

void Importer::materials() {
  // Only the materials that some mesh uses: the library adds a default one that often nothing uses.
  std::vector<bool> used(sc_->mNumMaterials, false);
  mark_used(sc_, sc_->mRootNode, used);
  material_index_.assign(sc_->mNumMaterials, 0);
  for (unsigned i = 0; i < sc_->mNumMaterials; ++i) {
    if (!used[i]) continue;
    material_index_[i] = int32_t(mats_.size());
    const aiMaterial* am = sc_->mMaterials[i];
    _QVX_MATERIAL m;
    memset(&m, 0, sizeof m);
    aiString name;
    am->Get(AI_MATKEY_NAME, name);
    const std::string who = "material " + std::to_string(i) + " (" + name.C_Str() + ")";
    ss_set(m.NAME, record_name(name.C_Str(), "material" + std::to_string(i)));
    aiColor4D base(0.8f, 0.8f, 0.8f, 1.f);
    if (am->Get(AI_MATKEY_BASE_COLOR, base) != AI_SUCCESS) am->Get(AI_MATKEY_COLOR_DIFFUSE, base);
    aiColor3D ambient(0, 0, 0), specular(0, 0, 0);
    am->Get(AI_MATKEY_COLOR_AMBIENT, ambient);
    am->Get(AI_MATKEY_COLOR_SPECULAR, specular);
    float shine = 0, opacity = 1;
    am->Get(AI_MATKEY_SHININESS, shine);
    am->Get(AI_MATKEY_OPACITY, opacity);
    if (base.a < 1) opacity = std::min(opacity, base.a);
    m.DIFFUSE = {base.r, base.g, base.b};
    // The ambient colour is also the colour an unlit object is drawn with: without an ambient colour
    // of its own the material shows its base colour there.
    if (ambient.r + ambient.g + ambient.b > 0)
      m.AMBIENT = {ambient.r, ambient.g, ambient.b};
    else
      m.AMBIENT = m.DIFFUSE;
    m.SPECULAR = {specular.r, specular.g, specular.b};
    m.SHINE = int32_t(std::min(128.f, std::max(0.f, shine)));
    m.CONSTANTALPHA = std::min(1.f, std::max(0.f, opacity));
    m.TRANSPARENCY = 1 - m.CONSTANTALPHA;
    m.BLEND = m.TRANSPARENCY > 0 ? 2 : 0;
    m.DEPTHTEST = m.TRANSPARENCY > 0 ? 1 : 0;
    m.UTILE = m.VTILE = 1;
    m.MAGTYPE = 3;
    m.TEXTURETYPE = 24;
    m.RECEIVELIGHT = lit_ ? 1 : 0;
    aiString tex;
    if (am->GetTexture(aiTextureType_BASE_COLOR, 0, &tex) == AI_SUCCESS ||
        am->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS) {
      const std::string file = texture_file(tex.C_Str(), who);
      if (!file.empty()) {
        ss_set(m.TEXTNAME, file);
        m.TEXTURED = 1;
      }
    }
    static const std::pair<aiTextureType, const char*> others[] = {
        {aiTextureType_NORMALS, "normal map"},       {aiTextureType_HEIGHT, "height map"},
        {aiTextureType_EMISSIVE, "emission texture"}, {aiTextureType_SPECULAR, "specular texture"},
        {aiTextureType_LIGHTMAP, "light map"},        {aiTextureType_METALNESS, "metalness texture"},
        {aiTextureType_DIFFUSE_ROUGHNESS, "roughness texture"},
        {aiTextureType_AMBIENT_OCCLUSION, "occlusion texture"}};
    for (const auto& o : others)
      if (am->GetTextureCount(o.first) > 0) warn(who + ": " + o.second + " not carried over");
    mats_.push_back(m);
  }
  if (mats_.empty()) {
    _QVX_MATERIAL m;
    memset(&m, 0, sizeof m);
    ss_set(m.NAME, "default");
    m.AMBIENT = m.DIFFUSE = {0.8f, 0.8f, 0.8f};
    m.CONSTANTALPHA = m.UTILE = m.VTILE = 1;
    m.MAGTYPE = 3;
    m.TEXTURETYPE = 24;
    m.RECEIVELIGHT = lit_ ? 1 : 0;
    mats_.push_back(m);
  }
}

void Importer::meshes(const aiNode* node) {
  const aiMatrix4x4 rest = world(node, -1);
  aiMatrix3x3 normal_m = aiMatrix3x3(frame_.m * rest);
  normal_m.Inverse().Transpose();
  const std::vector<std::pair<int32_t, double>> keys = frames_of(key_times(node));
  for (unsigned k = 0; k < node->mNumMeshes; ++k) {
    const aiMesh* mesh = sc_->mMeshes[node->mMeshes[k]];
    std::string oname = node->mName.C_Str();
    if (node->mNumMeshes > 1) oname += "_" + std::to_string(k);
    oname = record_name(oname, "object" + std::to_string(objs_.size()));
    if (!(mesh->mPrimitiveTypes & (aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON))) {
      warn("mesh " + std::string(mesh->mName.C_Str()) + " of " + oname + ": points and lines are not carried over");
      continue;
    }
    if (mesh->mNumBones > 0) warn("object " + oname + ": skinning not carried over (drawn in its rest pose)");
    if (mesh->mNumAnimMeshes > 0) warn("object " + oname + ": morph targets not carried over");
    if (mesh->GetNumUVChannels() > 1) warn("object " + oname + ": texture coordinates beyond the first set not carried over");
    if (mesh->mNumVertices > uint32_t(INT32_MAX)) throw ToolError{"import: mesh " + oname + " has too many vertices"};

    _QVX_OBJECT o;
    memset(&o, 0, sizeof o);
    ss_set(o.NAME, oname);
    o.MATERIAL = mesh->mMaterialIndex < material_index_.size() ? material_index_[mesh->mMaterialIndex] : 0;
    o.VISIBLE = 1;
    int32_t twosided = 0;
    if (mesh->mMaterialIndex < sc_->mNumMaterials) sc_->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_TWOSIDED, twosided);
    o.BACKFACECULL = twosided ? 0 : 1;
    o.PASSNO = mats_[o.MATERIAL].TRANSPARENCY > 0 ? 1 : 0;
    o.PARTICLE.POWER = 1;

    std::vector<_QVX_VECTOR> v(mesh->mNumVertices), n;
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
      v[i] = frame_.point(rest * mesh->mVertices[i]);
      if (!has_box_) lo_ = hi_ = v[i], has_box_ = true;
      lo_ = {std::min(lo_.X, v[i].X), std::min(lo_.Y, v[i].Y), std::min(lo_.Z, v[i].Z)};
      hi_ = {std::max(hi_.X, v[i].X), std::max(hi_.Y, v[i].Y), std::max(hi_.Z, v[i].Z)};
    }
    if (mesh->HasNormals()) {
      n.resize(mesh->mNumVertices);
      for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        aiVector3D q = (normal_m * mesh->mNormals[i]).NormalizeSafe();
        n[i] = {q.x, q.y, q.z};
      }
      o.NORMALS = 1;
    }
    std::vector<_QVX_TEXTCOORD> uv;
    if (mesh->HasTextureCoords(0)) {
      uv.resize(mesh->mNumVertices);
      for (unsigned i = 0; i < mesh->mNumVertices; ++i) uv[i] = {mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y};
      o.TEXTURE = 1;
    }
    std::vector<_QVX_RGB> col;
    if (mesh->HasVertexColors(0)) {
      col.resize(mesh->mNumVertices);
      for (unsigned i = 0; i < mesh->mNumVertices; ++i)
        col[i] = {mesh->mColors[0][i].r, mesh->mColors[0][i].g, mesh->mColors[0][i].b};
      o.COLOR = 1;
    }
    std::vector<_QVX_FACE> f;
    f.reserve(mesh->mNumFaces);
    for (unsigned i = 0; i < mesh->mNumFaces; ++i) {
      const aiFace& af = mesh->mFaces[i];
      if (af.mNumIndices != 3) continue;  // points and lines beside the triangles
      f.push_back({int32_t(af.mIndices[0]), int32_t(af.mIndices[1]), int32_t(af.mIndices[2])});
    }
    o.VERTICES = int32_t(v.size());
    o.FACES = int32_t(f.size());
    aiVector3D pivot(rest.a4, rest.b4, rest.c4);
    o.POS = frame_.point(pivot);
    const aiMatrix4x4 init = frame_.m * rest;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) o.INITMATRIX[c][r] = init[r][c];  // column by column, as OpenGL keeps it

    // Node animation: the pivot's movement becomes the position track; the rotation and scale of the
    // node in world space become the rotation and scale tracks, which the engine keeps.
    std::vector<_QVX_KEYVECTOR> pk, sk;
    std::vector<_QVX_KEYQUAT> rk;
    bool turns = false;
    aiVector3D rest_scale, rest_pos;
    aiQuaternion rest_rot;
    (frame_.m * rest).Decompose(rest_scale, rest_rot, rest_pos);
    for (const auto& key : keys) {
      const aiMatrix4x4 w = frame_.m * world(node, key.second);
      aiVector3D s, p;
      aiQuaternion q;
      w.Decompose(s, q, p);
      pk.push_back({key.first, p.x - rest_pos.x, p.y - rest_pos.y, p.z - rest_pos.z});
      rk.push_back({key.first, q.x, q.y, q.z, q.w});
      sk.push_back({key.first, s.x, s.y, s.z});
      const float dot = fabsf(q.x * rest_rot.x + q.y * rest_rot.y + q.z * rest_rot.z + q.w * rest_rot.w);
      if (dot < 0.9999f || (s - rest_scale).Length() > 1e-4f * std::max(1.f, rest_scale.Length())) turns = true;
    }
    if (turns) warn("object " + oname + ": rotation and scale animation kept as tracks; the engine draws only the movement");
    o.POSKEYS = int32_t(pk.size());
    o.ROTKEYS = int32_t(rk.size());
    o.SCALEKEYS = int32_t(sk.size());

    verts_.push_back(std::move(v));
    normals_.push_back(std::move(n));
    uvs_.push_back(std::move(uv));
    colours_.push_back(std::move(col));
    faces_.push_back(std::move(f));
    neighbours_.emplace_back();
    poskeys_.push_back(std::move(pk));
    rotkeys_.push_back(std::move(rk));
    scalekeys_.push_back(std::move(sk));
    objs_.push_back(o);
  }
  for (unsigned c = 0; c < node->mNumChildren; ++c) meshes(node->mChildren[c]);
}

void Importer::camera() {
  const float size = has_box_ ? std::max({hi_.X - lo_.X, hi_.Y - lo_.Y, hi_.Z - lo_.Z, 1e-3f}) : 1.f;
  const _QVX_VECTOR centre = has_box_ ? _QVX_VECTOR{(lo_.X + hi_.X) / 2, (lo_.Y + hi_.Y) / 2, (lo_.Z + hi_.Z) / 2}
                                      : _QVX_VECTOR{0, 0, 0};
  const aiNode* node = sc_->mNumCameras > 0 ? sc_->mRootNode->FindNode(sc_->mCameras[0]->mName) : nullptr;
  for (unsigned c = 1; c < sc_->mNumCameras; ++c)
    warn(std::string("camera ") + sc_->mCameras[c]->mName.C_Str() + ": only the first camera is carried over");
  if (node == nullptr) {
    // Without a camera the scene could not be drawn: one in front of the model (looking along +Y),
    // a little above it, framing it.
    const float d = size * 1.6f;
    eye_ = {{0, centre.X, centre.Y - d, centre.Z + d * 0.35f}};
    target_ = {{0, centre.X, centre.Y, centre.Z}};
    cam_fov_ = 0.8f;
    cam_near_ = size * 0.01f;
    cam_far_ = size * 20;
    fprintf(stderr, "qvx import: the model has no camera; one framing it was added\n");
  } else {
    const aiCamera* cam = sc_->mCameras[0];
    const std::string ext = extension(model_);
    const bool gltf = ext == "gltf" || ext == "glb";
    // The engine's lens keeps the vertical angle (CAMFOV, radians) and draws 4:3 whatever the file's
    // aspect ratio. The library's glTF reader stores the file's vertical angle times the aspect ratio
    // as the horizontal one, or the vertical angle itself when the file gives no aspect ratio (the
    // library's aspect is then 0): both are undone exactly. For the other formats the library gives
    // the whole horizontal angle, converted through the aspect ratio.
    if (gltf)
      cam_fov_ = cam->mAspect > 0 ? cam->mHorizontalFOV / cam->mAspect : cam->mHorizontalFOV;
    else
      cam_fov_ = 2 * atanf(tanf(cam->mHorizontalFOV / 2) / (cam->mAspect > 0 ? cam->mAspect : 4.f / 3.f));
    const float scale = aiVector3D(frame_.m.a1, frame_.m.b1, frame_.m.c1).Length();
    cam_near_ = cam->mClipPlaneNear * scale;
    cam_far_ = cam->mClipPlaneFar * scale;
    std::vector<std::pair<int32_t, double>> keys = frames_of(key_times(node));
    if (keys.empty()) keys.push_back({0, -1});
    // A glTF camera stands at its node's origin and looks down the node's -Z. The library's glTF
    // reader also copies the node's translation into the camera's own position, which the node's
    // transformation already holds: taken again, it would move the eye a second time.
    const aiVector3D local_eye = gltf ? aiVector3D(0, 0, 0) : cam->mPosition;
    bool rolled = false;
    for (const auto& key : keys) {
      const aiMatrix4x4 w = world(node, key.second);
      const _QVX_VECTOR eye = frame_.point(w * local_eye);
      _QVX_VECTOR dir = frame_.direction(aiMatrix3x3(w) * cam->mLookAt);
      const float len = sqrtf(dir.X * dir.X + dir.Y * dir.Y + dir.Z * dir.Z);
      if (len > 0) dir = {dir.X / len, dir.Y / len, dir.Z / len};
      // The engine's camera keeps Z up: a camera turned about its view line, or looking straight up
      // or down, can't be carried over as it is.
      const _QVX_VECTOR up = frame_.direction(aiMatrix3x3(w) * cam->mUp);
      const _QVX_VECTOR side{dir.Y, -dir.X, 0};  // dir x Z
      const float side_len = sqrtf(side.X * side.X + side.Y * side.Y);
      const float up_len = sqrtf(up.X * up.X + up.Y * up.Y + up.Z * up.Z);
      if (!rolled && (side_len < 1e-3f || (up_len > 0 && fabsf(up.X * side.X + up.Y * side.Y) / (side_len * up_len) > 1e-3f))) {
        warn(std::string("camera ") + cam->mName.C_Str() +
             ": its turn about the view line is not carried over (the engine's camera keeps Z up)");
        rolled = true;
      }
      // The target lies on the view line, as far off as the model's centre.
      const float dist = std::max(size * 0.1f, (centre.X - eye.X) * dir.X + (centre.Y - eye.Y) * dir.Y +
                                                   (centre.Z - eye.Z) * dir.Z);
      eye_.push_back({key.first, eye.X, eye.Y, eye.Z});
      target_.push_back({key.first, eye.X + dir.X * dist, eye.Y + dir.Y * dist, eye.Z + dir.Z * dist});
    }
  }
  // A still camera gets a second key at the same place, so its path is defined whatever the engine does
  // with a track of one key.
  if (eye_.size() == 1) {
    _QVX_KEYVECTOR e = eye_[0], t = target_[0];
    e.KEY = t.KEY = eye_[0].KEY + std::max(1, last_frame_);
    eye_.push_back(e);
    target_.push_back(t);
  }
}

void Importer::lights() {
  int32_t used = 0;
  for (unsigned i = 0; i < sc_->mNumLights; ++i) {
    const aiLight* al = sc_->mLights[i];
    const std::string who = std::string("light ") + al->mName.C_Str();
    if (al->mType != aiLightSource_POINT && al->mType != aiLightSource_SPOT) {
      warn(who + ": only point lights are carried over");
      continue;
    }
    if (used == 8) {
      warn(who + ": a scene has at most 8 lights; not carried over");
      continue;
    }
    if (al->mType == aiLightSource_SPOT) warn(who + ": the spot cone is not carried over (a point light)");
    const aiNode* node = sc_->mRootNode->FindNode(al->mName);
    _QVX_LIGHT& l = lights_[used];
    ss_set(l.NAME, record_name(al->mName.C_Str(), "light" + std::to_string(used)));
    const aiMatrix4x4 rest = node ? world(node, -1) : aiMatrix4x4();
    l.POS = frame_.point(rest * al->mPosition);
    // Colours may carry the light's intensity: brought into 0..1 with their hue kept.
    auto colour = [](const aiColor3D& c) {
      const float mx = std::max({c.r, c.g, c.b});
      return mx > 1 ? _QVX_RGB{c.r / mx, c.g / mx, c.b / mx} : _QVX_RGB{c.r, c.g, c.b};
    };
    l.DIFFUSE = colour(al->mColorDiffuse);
    l.SPECULAR = colour(al->mColorSpecular);
    l.AMBIENT = colour(al->mColorAmbient);
    l.ENABLED = 1;
    if (node != nullptr)
      for (const auto& key : frames_of(key_times(node))) {
        const _QVX_VECTOR p = frame_.point(world(node, key.second) * al->mPosition);
        lightkeys_[used].push_back({key.first, p.X, p.Y, p.Z});
      }
    l.POSKEYS = int32_t(lightkeys_[used].size());
    ++used;
  }
  for (int32_t n = used; n < 8; ++n) ss_set(lights_[n].NAME, "light" + std::to_string(n));
}

void Importer::run(const std::string& out, const std::string& name) {
  memset(lights_, 0, sizeof lights_);
  for (unsigned i = 0; i < sc_->mNumLights; ++i)
    if (sc_->mLights[i]->mType == aiLightSource_POINT || sc_->mLights[i]->mType == aiLightSource_SPOT) lit_ = true;
  materials();
  meshes(sc_->mRootNode);
  lights();
  camera();

  _QVX_SCENE s;
  memset(&s, 0, sizeof s);
  ss_set(s.NAME, record_name(name, "scene"));
  s.FRAMES = last_frame_;
  s.MATERIALS = int32_t(mats_.size());
  s.MATERIAL = mats_.data();
  s.OBJECTS = int32_t(objs_.size());
  s.OBJ = objs_.data();
  s.CAMFOV = cam_fov_;
  s.CAMNEAR = cam_near_;
  s.CAMFAR = cam_far_;
  s.CAMPOSKEYS = int32_t(eye_.size());
  s.CAMPOSITION = eye_.data();
  s.CAMTARGETKEYS = int32_t(target_.size());
  s.CAMTARGET = target_.data();
  s.DRAWDISTANCE = cam_far_;
  s.SHADOWVALUE = 0.5f;
  for (int32_t n = 0; n < 8; ++n) {
    s.LIGHT[n] = lights_[n];
    s.LIGHT[n].POSITION = lightkeys_[n].empty() ? nullptr : lightkeys_[n].data();
  }
  for (size_t i = 0; i < objs_.size(); ++i) {
    _QVX_OBJECT& o = objs_[i];
    o.VERTEX = verts_[i].data();
    o.VERTEXNORMAL = normals_[i].empty() ? nullptr : normals_[i].data();
    o.TEXCOORD = uvs_[i].empty() ? nullptr : uvs_[i].data();
    o.CVERTEX = colours_[i].empty() ? nullptr : colours_[i].data();
    o.FACE = o.ORIG_FACE = faces_[i].data();
    o.POSITION = poskeys_[i].empty() ? nullptr : poskeys_[i].data();
    o.ROTATE = rotkeys_[i].empty() ? nullptr : rotkeys_[i].data();
    o.SCALE = scalekeys_[i].empty() ? nullptr : scalekeys_[i].data();
    // The connectivity table the shadow code needs, computed by the engine's own rule.
    neighbours_[i].resize(faces_[i].size());
    o.NEIGHBOUR = neighbours_[i].data();
    _QVX_CALCNEIGHBOURS(o);
  }
  Replacement file(out);
  LogCapture cap;
  const bool ok = _QVX_SAVESCENE(s, file.temp()) && file.commit();
  std::vector<std::string> lines = cap.stop();
  if (!ok) throw ToolError{"import: " + (lines.empty() ? "cannot write " + out : lines[0]), tool_exit_failed};
  int64_t faces = 0, verts = 0;
  for (const _QVX_OBJECT& o : objs_) faces += o.FACES, verts += o.VERTICES;
  int32_t lights = 0;
  for (const _QVX_LIGHT& l : lights_) lights += l.ENABLED ? 1 : 0;
  printf("%s: %d objects, %d materials, %d lights, %lld faces, %lld vertices, %d camera keys, %zu textures, %d frames\n",
         out.c_str(), s.OBJECTS, s.MATERIALS, lights, (long long)faces, (long long)verts, s.CAMPOSKEYS,
         texture_names_.size(), s.FRAMES);
}

}  // namespace

int cmd_import(int argc, char** argv) {
  Args a = parse_args("import", argc, argv, 2, {"out", "textures", "scale", "fps"}, {});
  if (a.files.size() != 1) throw ToolError{"import: give exactly one model file (qvx import --help)"};
  if (!a.has("out")) throw ToolError{"import: --out FILE.qvx is needed"};
  const double scale = a.number("scale", 1.0), fps = a.number("fps", 30.0);
  if (!(scale > 0) || scale > 1e6) throw ToolError{"import: --scale must be a positive number"};
  if (!(fps > 0) || fps > 1e4) throw ToolError{"import: --fps must be a positive number"};
  const std::string model = a.files[0], out = a.get("out");
  require_readable(model);

  // The textures folder: as given, else beside the scene file (beside its folder when that is the run
  // tree's 3ddata/, where the engine looks).
  std::string textures = a.get("textures");
  if (textures.empty()) {
    const std::string dir = dir_name(out);
    textures = lower(base_name(dir)) == "3ddata" ? dir + "/../textures" : dir + "/textures";
  }
  if (!is_dir(textures) && mkdir(textures.c_str(), 0755) != 0)
    throw ToolError{"import: cannot make the textures folder " + textures + ": " + strerror(errno)};

  Assimp::Importer imp;
  // Points and lines are sorted into meshes of their own (each is then reported and left out); normals
  // are made where the model has none.
  const aiScene* sc = imp.ReadFile(model, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                                              aiProcess_GenSmoothNormals | aiProcess_ValidateDataStructure);
  if (sc == nullptr || sc->mRootNode == nullptr) throw ToolError{"import: cannot import " + model + ": " + imp.GetErrorString()};
  if (sc->mFlags & AI_SCENE_FLAGS_INCOMPLETE) throw ToolError{"import: " + model + " holds no complete scene"};
  std::string name = base_name(model);
  if (name.find('.') != std::string::npos) name.resize(name.find_last_of('.'));
  Importer(sc, model, textures, scale, fps).run(out, name);
  return tool_exit_done;
}

}  // namespace qvxtool
