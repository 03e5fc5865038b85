#include "speech/frame/ModelFile.h"

#include "platform/core/NamedFile.h"

#include <limits>
#include <unistd.h>

namespace speech {

std::optional<ModelFile> ModelFile::open(const std::string& path) {
    // Models are large and the libraries read them themselves: no cap here.
    auto opened = platform::openNamedFile(path, std::numeric_limits<std::size_t>::max());
    if (opened.fault != platform::NamedFileFault::none) return std::nullopt;
    return ModelFile(opened.descriptor);
}

ModelFile::ModelFile(int descriptor) : descriptor_(descriptor), path_(platform::descriptorPath(descriptor)) {}

ModelFile::ModelFile(ModelFile&& other) noexcept : descriptor_(other.descriptor_), path_(std::move(other.path_)) {
    other.descriptor_ = -1;
}

ModelFile::~ModelFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

} // namespace speech
