// Window, context and message calls of the Win32 subset; filled in by the window part.
#pragma once
