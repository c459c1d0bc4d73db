// The window manager module "WM". The demo opens its own window and only starts and stops this module,
// so it keeps the least state: whether it is started, and the one video mode it reports.
#include <stdint.h>
#include <stdlib.h>

#ifdef _WIN32
#define WM_EXPORT extern "C" __declspec(dllexport)
#else
#define WM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

struct ListNode {
  void* data;
  ListNode* prev;
  ListNode* next;
};

struct VideoMode {
  int32_t width;
  int32_t height;
  float refresh;
};

bool started = false;
VideoMode mode800 = {800, 600, 60.0f};
ListNode modes = {&mode800, nullptr, nullptr};

}  // namespace

// 0 = started, 1 = failure ($VYR_WM_FAIL makes it fail, for the failure path of the program).
WM_EXPORT int32_t wmInit(void) {
  if (getenv("VYR_WM_FAIL")) return 1;
  started = true;
  return 0;
}

WM_EXPORT int32_t wmDone(void) {
  started = false;
  return 0;
}

WM_EXPORT void* wmGetVideoModes(void) { return started ? &modes : nullptr; }
WM_EXPORT int32_t wmSetVideoMode(void* mode) { return started && mode ? 0 : -1; }
WM_EXPORT void* wmCreateWindow(const char*, int32_t, int32_t) { return nullptr; }
WM_EXPORT int32_t wmDestroyWindow(void*) { return 0; }
WM_EXPORT int32_t wmOptions(int32_t, int32_t) { return 0; }
WM_EXPORT int32_t wmShowWindow(void*, int32_t) { return 0; }
WM_EXPORT void wmUpdate(void) {}
