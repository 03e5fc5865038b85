#pragma once

#include "hands-executor/protocol/Failure.h"

#include <optional>
#include <string>

namespace hands {

// The first failure of a copy: the error number, the source and copy paths of the
// failing item (empty when unknown) and, when the destination refused one of the
// item's extended attributes, that attribute's name, or whether it refused the
// item's access-control list.
struct HandsCopyError {
    int code = 0;
    std::string path;
    std::string copy;
    std::string attribute;
    bool accessList = false;
};

// Two source names that differ only in letter case or Unicode composition become
// one name on a volume that does not tell them apart: the second copy then fails
// with EEXIST. Gives the "names_collide" failure naming both, or none when the
// error is of another kind.
std::optional<Failure> handsNameCollision(const HandsCopyError& error);

} // namespace hands
