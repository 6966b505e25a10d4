// The DOS lookup on POSIX: a DOS path's names matched case-blind in the
// directories the walk holds, drive letters mapped to their held roots,
// every name walked by the link rule of dos_walk-posix.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/host_place-posix.h"

// Walks a DOS path (names matched case-blind, drive letters mapped).
// With for_create a missing last name is allowed. `host_path` holds the
// path as far as it resolved, for messages. Failures note their reason.
std::uint16_t WalkDosPath(std::string_view path, bool for_create, char* host_path,
                          std::size_t capacity, HostPlace* place);
