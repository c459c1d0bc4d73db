// The portable GL against Mesa's OpenGL 1.x: the same pictures drawn through both (the GL chosen by the
// platform setting VYR_GL in a child process) differ by no more than rounding: PSNR of at least 40 dB
// and at most 0.5 % of the pixels off by more than 8 levels. The demo's frames come from vyr_shot, the
// feature cases and the selection hit records from tests/programs/gl_feature_cases.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "gl_portable/picture_difference.h"
#include "support/vyr_test.h"

namespace {

std::string temp_dir(const char* what) {
  std::string pattern = std::string("/tmp/vyr_") + what + "_XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  const char* d = mkdtemp(buf.data());
  return d ? d : "";
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Times of the demo's segments, those of the segment-picture tests first, then frames that show fog,
// sphere maps, particles, frame copies, flashes and the overlays.
const std::vector<std::string> kTimes = {"5000",  "10700", "15000", "29200",  "33920",  "34820",  "36700",
                                         "80000", "110000", "1000", "20000",  "45000",  "65000",  "90000",
                                         "100000", "120000", "125000", "128500"};

TEST(PortableGlAgainstMesa, EverySegmentDrawsTheSamePicture) {
  const std::string mesa = temp_dir("mesa"), portable = temp_dir("portable");
  ASSERT_FALSE(mesa.empty() || portable.empty());
  std::vector<std::string> args_mesa = {mesa}, args_portable = {portable};
  args_mesa.insert(args_mesa.end(), kTimes.begin(), kTimes.end());
  args_portable.insert(args_portable.end(), kTimes.begin(), kTimes.end());
  // Each time is prepared as every tool prepares it (particles and frame copies as in the running demo).
  ChildResult a = run_child(VYR_SHOT_PROGRAM, args_mesa, VYR_RUN_DIR, {"VYR_GL="}, 500);
  ASSERT_EQ(a.exit_code, 0) << a.output;
  ChildResult b = run_child(VYR_SHOT_PROGRAM, args_portable, VYR_RUN_DIR, {"VYR_GL=portable"}, 500);
  ASSERT_EQ(b.exit_code, 0) << b.output;
  for (const std::string& t : kTimes) {
    int w1, h1, w2, h2, n;
    uint8_t* p1 = stbi_load((mesa + "/shot_" + t + ".png").c_str(), &w1, &h1, &n, 3);
    uint8_t* p2 = stbi_load((portable + "/shot_" + t + ".png").c_str(), &w2, &h2, &n, 3);
    ASSERT_TRUE(p1 && p2) << t;
    ASSERT_EQ(w1, w2);
    ASSERT_EQ(h1, h2);
    const PictureDifference d = picture_difference(p1, p2, static_cast<size_t>(w1) * h1, 3);
    EXPECT_TRUE(d.close()) << t << " ms: PSNR " << d.psnr_db << " dB, " << d.off_percent << " % off";
    stbi_image_free(p1);
    stbi_image_free(p2);
  }
  run_child("/bin/rm", {"-rf", mesa, portable}, "/");
}

TEST(PortableGlAgainstMesa, FeatureCasesAndSelectionHits) {
  const std::string mesa = temp_dir("mesa"), portable = temp_dir("portable");
  ASSERT_FALSE(mesa.empty() || portable.empty());
  const std::string program = std::string(VYR_TEST_PROGRAM_DIR) + "/gl_feature_cases";
  ChildResult a = run_child(program, {mesa}, VYR_RUN_DIR, {"VYR_GL="}, 300);
  ASSERT_EQ(a.exit_code, 0) << a.output;
  ChildResult b = run_child(program, {portable}, VYR_RUN_DIR, {"VYR_GL=portable"}, 300);
  ASSERT_EQ(b.exit_code, 0) << b.output;
  // Neither GL reports an error for the calls of the cases.
  EXPECT_EQ(a.output.find("GL error"), std::string::npos) << a.output;
  EXPECT_EQ(b.output.find("GL error"), std::string::npos) << b.output;
  const char* cases[] = {"light_directional", "light_positional_attenuation", "light_spot_two_lights",
                         "light_model_ambient_shininess_0", "fog_linear", "fog_exp", "fog_exp2_lit", "sphere_map",
                         "texture_matrix_modulate_alpha_blend", "texture_replace_rgb", "texture_incomplete_is_off",
                         "mipmaps_npot_minified", "dxt1_dxt5", "alpha_greater", "alpha_less", "alpha_gequal",
                         "alpha_lequal", "alpha_notequal", "alpha_never", "blend_codes", "stencil_volume_counts",
                         "stencil_replace_invert", "clip_plane_eye_space", "attribute_stack", "primitives",
                         "client_arrays_indexed", "buffer_objects", "element_buffer_quads", "frame_copy",
                         "raster_pos_draw_pixels"};
  for (const char* c : cases) {
    const std::string p1 = read_file(mesa + "/" + c + ".rgb"), p2 = read_file(portable + "/" + c + ".rgb");
    ASSERT_EQ(p1.size(), 128u * 128u * 3u) << c;
    ASSERT_EQ(p2.size(), p1.size()) << c;
    const PictureDifference d = picture_difference(reinterpret_cast<const uint8_t*>(p1.data()),
                                                   reinterpret_cast<const uint8_t*>(p2.data()), 128 * 128, 3);
    EXPECT_TRUE(d.close()) << c << ": PSNR " << d.psnr_db << " dB, " << d.off_percent << " % off";
  }
  // The hit records: the same hits and names, depths equal to float precision.
  std::istringstream h1(read_file(mesa + "/hits.txt")), h2(read_file(portable + "/hits.txt"));
  std::string word1, word2;
  int hits1 = -1, hits2 = -2;
  h1 >> word1 >> hits1;
  h2 >> word2 >> hits2;
  ASSERT_EQ(hits1, hits2);
  EXPECT_EQ(hits1, 3);  // three quads under the pointer; the culled one and the far one add nothing
  for (int i = 0; i < hits1; i++) {
    unsigned n1, n2;
    double zmin1, zmax1, zmin2, zmax2;
    h1 >> n1 >> zmin1 >> zmax1;
    h2 >> n2 >> zmin2 >> zmax2;
    ASSERT_EQ(n1, n2) << "record " << i;
    EXPECT_NEAR(zmin1, zmin2, 1e-5) << "record " << i;
    EXPECT_NEAR(zmax1, zmax2, 1e-5) << "record " << i;
    for (unsigned k = 0; k < n1; k++) {
      unsigned a1, a2;
      h1 >> a1;
      h2 >> a2;
      EXPECT_EQ(a1, a2) << "record " << i;
    }
  }
  run_child("/bin/rm", {"-rf", mesa, portable}, "/");
}

}  // namespace
