#include "hands-executor/protocol/ExecutorEntry.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    return hands::runExecutor(arguments, [](const hands::ExecutorContext&) { return hands::unavailableHandlers(); });
}
