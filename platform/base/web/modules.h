// The run-time modules of the browser build: linked into the program, opened by the names the system
// and the Base module ask for, their exports looked up by name as a dynamic loader would.
#pragma once

// A handle for NAME, nil when no such module is linked in. The directory and the letter case of NAME
// do not matter ("Modules\Base-w32.so" is the Base module); "OpenGL32.dll" and "glu32.dll" are both the
// portable GL, which serves the GL, WGL and GLU names; "TL", "WM" and "bass" the other modules.
void* web_module_open(const char* name);

// The address of the export NAME of a module opened above; nil when it has none.
void* web_module_proc(void* module, const char* name);
