#include "speech/frame/ModelFile.h"

#include "platform/core/NamedFile.h"

#include <limits>

namespace speech {

std::optional<ModelFile> ModelFile::open(const std::string& path) {
    // Models are large and the libraries read them themselves: no cap here.
    auto opened = platform::openNamedFile(path, std::numeric_limits<std::size_t>::max());
    if (opened.fault != platform::NamedFileFault::none) return std::nullopt;
    return ModelFile(opened.descriptor);
}

ModelFile::ModelFile(int descriptor) : file_(descriptor), path_(platform::descriptorPath(descriptor)) {}

} // namespace speech
