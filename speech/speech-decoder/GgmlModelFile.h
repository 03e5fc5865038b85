#pragma once

#include <string>

namespace speech {

// whisper.cpp reads its model file without checking that it is whole: a file cut
// short loads and then fails, or throws, on the first decode. This walks the
// file's layout (header, mel filters, vocabulary, every tensor and its data) and
// accepts it only when it ends exactly after a complete part, and holds no
// tensor name longer than the library can log.
bool isCompleteGgmlModel(const std::string& path);

} // namespace speech
