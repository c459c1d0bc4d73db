// The texture loader module binding.
#include "Modules/TL/TL.h"

#include "Modules/Base/Base.h"

#include <utility>

// Opens the texture loader through the Base services, resolves its exports into these pointers and
// wraps loading and saving for std::string names. TL_init only registers the start and stop
// procedures, so the pointers stay null until the registry runs SYSTLINIT. That start needs the
// Base entry points to be bound already, as it calls DLOG and SYS_DLOPEN without testing them.
void* TXLIB = nullptr;
txGetResult_t TXGETRESULT = nullptr;
txGetVersion_t TXGETVERSION = nullptr;
txFree_t TXFREE = nullptr;
txGetDepth_t TXGETDEPTH = nullptr;
txDup_t TXDUP = nullptr;
tx24to32_t TX24TO32 = nullptr;
tx24to8_t TX24TO8 = nullptr;
txIntensity_t TXINTENSITY = nullptr;
txScale_t TXSCALE = nullptr;
txOptions_t TXOPTIONS = nullptr;
txBGR2RGB_t TXBGR2RGB = nullptr;
txGetImage_t TXGETIMAGE = nullptr;
txGetImageSize_t TXGETIMAGESIZE = nullptr;
txInit_t TXINIT = nullptr;
txLoad_t _TXLOAD = nullptr;
txSave_t _TXSAVE = nullptr;

namespace {

template <typename T>
void bind(T& var, const char* name) {
  var = reinterpret_cast<T>(SYS_DLGETPROC(TXLIB, name));
}

}  // namespace

void SYSTLINIT() {
  DLOG("[tl] lib: TL...\n");
  TXLIB = SYS_DLOPEN("TL");
  if (!TXLIB) {
    DLOG("[tl] ...failed.\n");
    // MSGBOX does not return, so the look-ups below run only with an open module.
    MSGBOX("Zelio textura loader not found. Please reinstall this software.");
  }
  DLOG("[tl] ...loaded.\n");
  bind(TXGETRESULT, "txGetResult");
  bind(TXGETVERSION, "txGetVersion");
  bind(TXFREE, "txFree");
  bind(TXGETDEPTH, "txGetDepth");
  bind(TXDUP, "txDup");
  bind(TX24TO32, "tx24to32");
  bind(TX24TO8, "tx24to8");
  bind(TXINTENSITY, "txIntensity");
  bind(TXSCALE, "txScale");
  bind(TXOPTIONS, "txOptions");
  bind(TXBGR2RGB, "txBGR2RGB");
  bind(TXGETIMAGE, "txGetImage");
  bind(TXGETIMAGESIZE, "txGetImageSize");
  bind(TXINIT, "txInit");
  bind(_TXLOAD, "txLoad");
  bind(_TXSAVE, "txSave");
  // A module without the exports the program calls cannot serve it: it ends the program as a missing
  // module does.
  for (const auto& [found, name] : {std::pair<bool, const char*>{TXINIT != nullptr, "txInit"},
                                    {_TXLOAD != nullptr, "txLoad"},
                                    {_TXSAVE != nullptr, "txSave"}}) {
    // Just these three exports are required. The others may still be null after a successful
    // start, so test them before a call.
    if (!found) {
      LOG(std::string("[tl] ...") + name + " not found in the module.");
      MSGBOX("Zelio textura loader not found. Please reinstall this software.");
    }
  }
  TXINIT(0);
}

void SYSTLDONE() {
  if (!TXLIB) return;
  SYS_DLCLOSE(TXLIB);
  TXLIB = nullptr;
}

void TL_init() {
  SYS_REGISTERINITPROC("Texture loader ...", 4, SYSTLINIT);
  SYS_REGISTEREXITPROC("Uninit texture loader ...", 4, SYSTLDONE);
}

// Before the module is bound nothing is read or written.
PXBITMAP TXLOAD(const std::string& name) { return _TXLOAD ? _TXLOAD(PASSTR(name)) : nullptr; }

int32_t TXSAVE(int32_t typ, const std::string& name, PXBITMAP bitmap) {
  // PASSTR cuts the name to 255 characters and returns the shared buffer, which the next PASSTR
  // call overwrites. The result is 0 while the export is unbound.
  return _TXSAVE ? _TXSAVE(typ, PASSTR(name), bitmap) : 0;
}
