#pragma once

#include "platform/fs/FileStatus.h"

#include <string>

namespace platform {

// Why a copy's metadata could not be made the source's: the error number and,
// when the destination refused one extended attribute, that attribute's name, or
// whether it refused the access-control list.
struct MetadataRefusal {
    int error = 0;
    std::string attribute;
    bool accessList = false;

    explicit operator bool() const { return error != 0; }
};

// Gives the copy at `copy` the metadata of the source item `source` (whose status
// is `status`): its owner where the system allows it, its permission bits, its
// user extended attributes, its access-control list (and a folder's default list)
// and its access and modification times. `copyDescriptor` is the copy opened for
// writing, or -1 to work through the path (a folder or a symbolic link, never
// followed). An attribute or access list the destination refuses is a refusal, so
// nothing the source carries is silently lost; what a volume cannot keep about
// ownership, permission bits or times is not.
MetadataRefusal copyMetadata(const std::string& source, const FileStatus& status, const std::string& copy, int copyDescriptor);

} // namespace platform
