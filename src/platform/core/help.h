// Vesk's own help viewer. WinHelp opens it on a help file of Vesk's own format:
// a topic for each help context number and an index.
//
// The help file is plain text:
//
//   # a comment
//   @index Vesk Help
//   Text of the index page, shown above the list of topics.
//
//   @topic 1 cat: Concatenate files
//   Paragraphs are separated by empty lines.
//       Lines indented by four spaces are examples.
//   - Lines beginning with "- " are list items.
//   See also [[11|head]].          (a link to the topic with context 11)
#pragma once

#include "platform/win_types.h"

BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data);
