// Window, context and message calls of the Win32 subset (included by windows.h). Each call keeps the
// part of its Windows meaning that README.md (this folder) states.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Declares the types, constants and C-linkage calls with which a program opens a window, gives it
// an OpenGL context and runs its message loop. The usual path is to register a class with its
// window procedure, create the window, set a pixel format on its device context, make a GL context
// current, then peek, translate and dispatch messages between buffer swaps. Base types such as
// HWND, DWORD and LRESULT must be declared before this point. Record layouts and constant values
// follow Windows, so fields must keep their order and width.
typedef uint16_t ATOM;
typedef int16_t SHORT;
// Called by both DispatchMessageA and SendMessageA, so a procedure that sends to its own window is
// entered again before its first call returns.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA;

// The browser queue leaves pt at zero and stamps time when the message is posted. hwnd is null for
// a message posted to no window and for WM_QUIT.
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG;

// The display mode record in its 148-byte form (up to the ICM and reserved fields).
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
typedef struct _devicemodeA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  // The DM_ bits naming the members that count; by the Windows convention a width in dmPelsWidth
  // is considered only with DM_PELSWIDTH set.
  DWORD dmFields;
  // The eight SHORTs of the printer form set the union's size at 16 bytes; the position uses the
  // first 8 of them.
  union {
    struct {
      SHORT dmOrientation;
      SHORT dmPaperSize;
      SHORT dmPaperLength;
      SHORT dmPaperWidth;
      SHORT dmScale;
      SHORT dmCopies;
      SHORT dmDefaultSource;
      SHORT dmPrintQuality;
    } printer;
    struct {
      LONG x;
      LONG y;
    } dmPosition;
  } u1;
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
} DEVMODEA;

// The twenty BYTE fields run from offset 8 to 28, a multiple of four, so the three masks follow
// without padding and the record ends at 40.
typedef struct tagPIXELFORMATDESCRIPTOR {
  WORD nSize;
  WORD nVersion;
  DWORD dwFlags;
  BYTE iPixelType;
  BYTE cColorBits;
  BYTE cRedBits;
  BYTE cRedShift;
  BYTE cGreenBits;
  BYTE cGreenShift;
  BYTE cBlueBits;
  BYTE cBlueShift;
  BYTE cAlphaBits;
  BYTE cAlphaShift;
  BYTE cAccumBits;
  BYTE cAccumRedBits;
  BYTE cAccumGreenBits;
  BYTE cAccumBlueBits;
  BYTE cAccumAlphaBits;
  BYTE cDepthBits;
  BYTE cStencilBits;
  BYTE cAuxBuffers;
  BYTE iLayerType;
  BYTE bReserved;
  DWORD dwLayerMask;
  DWORD dwVisibleMask;
  DWORD dwDamageMask;
} PIXELFORMATDESCRIPTOR;

// Class styles.
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_OWNDC 0x0020u

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
// Two bits, so a test for a caption has to compare the masked style with the whole value.
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

// Messages.
#define WM_NULL 0x0000u
// PeekMessageA filters by number range, so the values matter: WM_KEYDOWN to WM_CHAR takes 0x0100
// to 0x0102. A range of 0 to 0 means no filter, not WM_NULL alone.
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_SIZE 0x0005u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_RBUTTONDOWN 0x0204u
#define WM_RBUTTONUP 0x0205u
#define WM_USER 0x0400u

// PeekMessage options.
#define PM_NOREMOVE 0x0000u
// Without this bit the message stays queued and the next peek with the same filter finds it again.
#define PM_REMOVE 0x0001u

// Virtual keys.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
// F2 to F12 follow in sequence, up to 0x7B. Letter and digit keys use their ASCII capitals and
// digits; a small 'p' is 0x70 and would be taken for F1.
#define VK_F1 0x70

// Display mode change.
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFREQUENCY 0x00400000u
#define CDS_UPDATEREGISTRY 0x00000001u
#define CDS_TEST 0x00000002u
#define CDS_FULLSCREEN 0x00000004u
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_BADFLAGS (-4)
#define DISP_CHANGE_BADPARAM (-5)

// Pixel formats.
#define PFD_DOUBLEBUFFER 0x00000001u
#define PFD_STEREO 0x00000002u
#define PFD_DRAW_TO_WINDOW 0x00000004u
#define PFD_DRAW_TO_BITMAP 0x00000008u
#define PFD_SUPPORT_GDI 0x00000010u
#define PFD_SUPPORT_OPENGL 0x00000020u
// A value for iPixelType, not a flag for dwFlags; being 0, it is what a cleared descriptor already
// asks for.
#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0

// The module instance of the program.
HINSTANCE GetModuleHandleA(LPCSTR name);

// Window classes and windows.
ATOM RegisterClassA(const WNDCLASSA* wc);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND wnd);
BOOL IsWindow(HWND wnd);
BOOL ShowWindow(HWND wnd, int cmdShow);
BOOL UpdateWindow(HWND wnd);
HWND SetFocus(HWND wnd);
HWND GetForegroundWindow(void);
int ShowCursor(BOOL show);

// Display mode.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// Device context, pixel format, OpenGL context, buffer swap.
HDC GetDC(HWND wnd);
int ReleaseDC(HWND wnd, HDC dc);
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd);
int GetPixelFormat(HDC dc);
int DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* pfd);
// By the Windows rules the device context needs its pixel format set before a context is created
// for it.
HGLRC wglCreateContext(HDC dc);
BOOL wglMakeCurrent(HDC dc, HGLRC rc);
BOOL wglDeleteContext(HGLRC rc);
HGLRC wglGetCurrentContext(void);
BOOL SwapBuffers(HDC dc);

// The message queue of the (only) thread.
BOOL PeekMessageA(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove);
// In the browser version a character goes to the back of the queue, so a later peek delivers it.
// TRUE means that one was posted.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Runs the window procedure at once and returns its result, whereas PostMessageA only queues. In
// the browser version a window that is not live gives 0 here and FALSE there.
LRESULT SendMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// The browser version sets a flag instead of queuing, so WM_QUIT, with the exit code in wParam,
// comes only after a peek finds no other fitting message.
void PostQuitMessage(int exitCode);
// In the browser version an unhandled WM_CLOSE destroys the window; a procedure that wants to stay
// open must not pass it on.
LRESULT DefWindowProcA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

// Gives up the time slice (0) or waits MS milliseconds.
void Sleep(DWORD ms);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// Fails to compile if LONG or DWORD grows to 8 bytes, as a plain long does on 64-bit Linux.
static_assert(sizeof(DEVMODEA) == 148, "the display mode record is the 148-byte form");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the pixel format descriptor is 40 bytes");
#endif
