// The log writers and the conversion of a length-counted string into a zero-terminated text.
#pragma once
#include <string>

#include "Modules/Base/shortstring.h"

// Writes STR and a line feed as one log line (the text is cut to 255 characters, the line feed
// included, so a 255-character text loses it).
void LOG(const std::string& str);
void LOG(const shortstring& str);
// Writes STR without a line feed: pieces of one line.
void _LOG(const std::string& str);
void _LOG(const shortstring& str);

// A zero-terminated copy of STR in the one shared buffer; valid until the next PASSTR call anywhere.
const char* PASSTR(const std::string& str);
const char* PASSTR(const shortstring& str);

// The shared buffer (from "SYS_MemGet", tag "PasStr") and its capacity in characters.
extern char* PASSTR_BUFFER;
extern int32_t PASSTR_BUFFERSIZE;
