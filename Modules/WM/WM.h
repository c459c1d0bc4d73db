// The window manager module binding: the module is opened by the name "WM", started at level 1 and
// stopped at level 1; the demo opens its own window and uses nothing else of it.
#pragma once
#include <stddef.h>
#include <stdint.h>

// List node of the module's lists.
struct SYS_LIST_T {
  void* DATA;
  SYS_LIST_T* PREV;
  SYS_LIST_T* NEXT;
};

// Records exchanged with the module; only their layout is known to the program.
struct wm_videomode_t {
  int32_t f0;
  int32_t f4;
  float f8;
};
struct wm_mouse_t {
  int32_t f[10];
};
struct wm_key_t {
  int32_t f0;
  uint8_t f4[512];
  int32_t f516;
};
struct wm_conf_t {
  int32_t f[5];
};
struct wm_event_t {
  int32_t f0;
  void* f4;
  wm_mouse_t mouse;
  wm_key_t key;
  wm_conf_t conf;
};
typedef wm_videomode_t* wm_videomode_p;
typedef wm_mouse_t* wm_mouse_p;
typedef wm_key_t* wm_key_p;
typedef wm_conf_t* wm_conf_p;
typedef wm_event_t* wm_event_p;

static_assert(sizeof(wm_videomode_t) == 12, "wm_videomode_t is 12 bytes");
static_assert(sizeof(wm_mouse_t) == 40, "wm_mouse_t is 40 bytes");
static_assert(sizeof(wm_key_t) == 520, "wm_key_t is 520 bytes");
static_assert(sizeof(wm_conf_t) == 20, "wm_conf_t is 20 bytes");
// With 32-bit pointers: mouse at 8, key at 48, conf at 568, 588 bytes in all.
static_assert(sizeof(void*) != 4 || (offsetof(wm_event_t, mouse) == 8 && offsetof(wm_event_t, key) == 48 &&
                                     offsetof(wm_event_t, conf) == 568 && sizeof(wm_event_t) == 588),
              "with 32-bit pointers wm_event_t is 588 bytes");

typedef int32_t (*wmInit_t)(void);
typedef int32_t (*wmDone_t)(void);
typedef SYS_LIST_T* (*wmGetVideoModes_t)(void);
typedef int32_t (*wmSetVideoMode_t)(wm_videomode_p mode);
typedef void* (*wmCreateWindow_t)(const char* title, int32_t width, int32_t height);
typedef int32_t (*wmDestroyWindow_t)(void* window);
typedef int32_t (*wmOptions_t)(int32_t option, int32_t value);
typedef int32_t (*wmShowWindow_t)(void* window, int32_t show);
typedef void (*wmUpdate_t)(void);

extern void* WMLIB;  // module handle, nullptr while not open
extern wmInit_t WMINIT;
extern wmDone_t WMDONE;
extern wmGetVideoModes_t WMGETVIDEOMODES;
extern wmSetVideoMode_t WMSETVIDEOMODE;
extern wmCreateWindow_t WMCREATEWINDOW;
extern wmDestroyWindow_t WMDESTROYWINDOW;
extern wmOptions_t WMOPTIONS;
extern wmShowWindow_t WMSHOWWINDOW;
extern wmUpdate_t WMUPDATE;

// Registers SYSWMINIT and SYSWMDONE at level 1.
void WM_init();
void SYSWMINIT();
void SYSWMDONE();
