// The kit libraries of the program's kits folder, opened on a thread of their
// own while the program starts its toolkit and held open until the kit scan
// has read them: the scan then finds each one's resource directory read, and
// reads only its strings, class headers and previews itself. What the scan
// reads, keeps and in which order does not change. One preload at a time;
// without one the scan opens the kits itself.
#pragma once

#include "platform/core/cstring.h"

// Starts opening the kits of `programFolder`, where CBrickClassLibrary looks
// for them. Without a thread to spare nothing is opened ahead.
void PreloadKitLibraries(const CString& programFolder);
// Waits until the preload has opened what it will; the scan calls it first,
// so that it does not read a library while the preload reads it.
void WaitForPreloadedKits();
// Waits, then lets go of the preloaded libraries in the order they were
// opened; what the scan still uses stays open. Nothing when none were.
void ReleasePreloadedKits();
