// The window manager module binding.
#include "Modules/WM/WM.h"

#include "Modules/Base/Base.h"

void* WMLIB = nullptr;
wmInit_t WMINIT = nullptr;
wmDone_t WMDONE = nullptr;
wmGetVideoModes_t WMGETVIDEOMODES = nullptr;
wmSetVideoMode_t WMSETVIDEOMODE = nullptr;
wmCreateWindow_t WMCREATEWINDOW = nullptr;
wmDestroyWindow_t WMDESTROYWINDOW = nullptr;
wmOptions_t WMOPTIONS = nullptr;
wmShowWindow_t WMSHOWWINDOW = nullptr;
wmUpdate_t WMUPDATE = nullptr;

namespace {

template <typename T>
void bind(T& var, const char* name) {
  var = reinterpret_cast<T>(SYS_DLGETPROC(WMLIB, name));
}

}  // namespace

void SYSWMINIT() {
  WMLIB = SYS_DLOPEN("WM");
  if (!WMLIB) MSGBOX("WM not loaded, please reinstall this software.");
  bind(WMINIT, "wmInit");
  bind(WMDONE, "wmDone");
  bind(WMGETVIDEOMODES, "wmGetVideoModes");
  bind(WMSETVIDEOMODE, "wmSetVideoMode");
  bind(WMCREATEWINDOW, "wmCreateWindow");
  bind(WMDESTROYWINDOW, "wmDestroyWindow");
  bind(WMOPTIONS, "wmOptions");
  bind(WMSHOWWINDOW, "wmShowWindow");
  // Bound a second time on purpose: the binding looks the names up in this fixed order, the second
  // look-up of "wmDestroyWindow" included, and the module sees every look-up.
  bind(WMDESTROYWINDOW, "wmDestroyWindow");
  bind(WMUPDATE, "wmUpdate");
  // A module without "wmInit" cannot be started either.
  if (!WMINIT || WMINIT() == 1) {
    DLOG("WM initialization error.\n");
    SYS_SYSEXIT(0);
  }
}

void SYSWMDONE() {
  if (!WMLIB) return;
  if (WMDONE) WMDONE();
  SYS_DLCLOSE(WMLIB);
  WMLIB = nullptr;
}

void WM_init() {
  SYS_REGISTERINITPROC("Window manager ...", 1, SYSWMINIT);
  SYS_REGISTEREXITPROC("Uninit window manager ...", 1, SYSWMDONE);
}
