// The version of the JSON layout that docs/inspect-json.md describes.
#pragma once

inline constexpr int kJsonSchemaVersion = 1;
