// Output files written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane::batch {

// Writes `bytes` to a temporary file beside `name`, then renames it to `name` (replacing
// a file of that name), so that no reader ever sees part of it. Throws
// Failure(kCannotCreate) naming the file and the reason, leaving no file behind.
void writeFile(const std::string& name, std::string_view bytes);

// `pattern` with every "{run}" replaced by `run` and every "{gen}" by `generation`.
std::string expandName(const std::string& pattern, std::int64_t run, std::int64_t generation);

}  // namespace morvane::batch
