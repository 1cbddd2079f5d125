// The kit scan of the program's kits folder, done on a thread of its own
// while the program starts its toolkit: the program's own scan then takes its
// kit list instead of reading the libraries itself. The scan is the same one
// (the same files in the same order, the same reads, the libraries let go of
// at its end), except that it cannot ask for the Up arrow: when it met a class
// kept for that key and the key is down when the list is taken, the list is
// dropped and the program scans again itself, beeping as it takes them.
#pragma once

#include <functional>
#include <memory>

#include "model/kit_list.h"
#include "platform/core/cstring.h"

// Starts the scan of the kits of `programFolder`, where CBrickClassLibrary
// looks for them. Without a thread to spare nothing is scanned ahead.
void PreloadKits(const CString& programFolder);
// Waits for the scan and hands its kit list over when it was of
// `programFolder` and stands as the scan would now (`hiddenKeyHeld` is asked
// only when the scan met a hidden class); none otherwise. Either way the
// preload is over.
std::unique_ptr<CKitList> TakePreloadedKits(const CString& programFolder, const std::function<BOOL()>& hiddenKeyHeld);
// Waits for the scan and drops what it gathered (the program ends first).
void DropPreloadedKits();
