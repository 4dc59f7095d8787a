// The dialog of the lists found on this computer (readers/found_sources.h):
// each with the number of connections it holds and a tick, all ticked as it
// opens; Import brings the ticked ones together.
#pragma once
#include <windows.h>

#include "readers/found_sources.h"

#include <vector>

// The dialog IDD_FOUND_SOURCES owned by owner. True after Import, with
// ticked holding the indices into found of the ticked sources (none ticked
// is an empty list); false after Cancel.
bool ChooseFoundSources(HINSTANCE module, HWND owner, const std::vector<FoundSource>& found,
                        std::vector<size_t>& ticked);
