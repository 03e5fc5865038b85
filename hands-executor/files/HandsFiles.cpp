/*
 * Serves the "files" operation: it finds the verb named by "op", runs it and builds the handler
 * table that leads there. A request enters handsFiles, passes the field and cancellation checks in
 * runVerb and reaches one verb function. A Failure thrown on that path goes through inReplyForm
 * before it leaves. handsExecutorHandlers sets up `act` first and gives the same `act` to the
 * files operation, which needs it for trash.
 */
#include "hands-executor/files/HandsFiles.h"

#include "hands-executor/files/FilesInfo.h"
#include "hands-executor/files/MakeFolder.h"
#include "hands-executor/files/MoveVerbs.h"
#include "hands-executor/files/ReadText.h"
#include "hands-executor/files/WriteText.h"
#include "hands-executor/protocol/Act.h"
#include "hands-executor/protocol/FolderListing.h"
#include "hands-executor/protocol/HandsRequest.h"
#include "hands-executor/protocol/HandsFields.h"
#include "hands-executor/protocol/PathText.h"
#include "hands-executor/protocol/Readers.h"

namespace hands {

using platform::Json;

namespace {

Json list(const Json& files, HandsGeneration generation, const platform::Clock& clock) {
    handsFields(files, handsFilesKeys("list"));
    const Json* filter = member(files, "filter");
    // Called for its check alone, as the result is dropped. An absent filter is passed on as a
    // null pointer.
    if (filter) object(filter);
    std::string path = absolutePath(member(files, "path"), "path");
    return listFiles(path, filter, generation.cancellation, generation.value, clock);
}

Json trash(const Json& files, HandsGeneration generation, const Handlers::Method& act) {
    handsFields(files, handsFilesKeys("trash"));
    Json action = {{"type", "trash"}};
    // Missing paths are left out of the action instead of being refused here, so `act` judges
    // them.
    if (const Json* paths = member(files, "paths")) action["paths"] = *paths;
    Json result = act(Json{{"action", std::move(action)}}, generation.value);
    // Only these two lists are passed on, and an absent one becomes empty: a result with just
    // "trashed" still replies with "failures" as [].
    return Json{{"trashed", result.value("trashed", Json::array())}, {"failures", result.value("failures", Json::array())}};
}

// Failures quote paths as the system spells them; they reach the host in the
// form its path readers take back.
Failure inReplyForm(Failure failure) {
    failure.message = textWithPathBytes(failure.message);
    if (failure.detail && failure.detail->is_object()) {
        // Of the detail, just these two entries are rewritten, and only when they are strings; the
        // others pass unchanged.
        for (const char* key : {"to", "leftover"}) {
            auto found = failure.detail->find(key);
            if (found != failure.detail->end() && found->is_string()) *found = pathText(found->get<std::string>());
        }
    }
    return failure;
}

Json runVerb(const Json& params, HandsGeneration generation, const Handlers::Method& act, const platform::Clock& clock) {
    handsFields(params, handsOperationKeys("files"));
    const Json& files = object(member(params, "files"));
    // Comes before the verb is even read. make_folder, read_text and info are not given the
    // generation, so for them this is the last test made with it here.
    generation.cancellation.check(generation.value);
    std::string verb = string(member(files, "op"), "op", false);
    if (verb == "list") return list(files, generation, clock);
    if (verb == "move") return handsFilesMove(files, generation, clock);
    if (verb == "rename") return handsFilesRename(files, generation, clock);
    if (verb == "make_folder") return handsFilesMakeFolder(files);
    if (verb == "write_text") return handsFilesWriteText(files, generation, clock);
    if (verb == "read_text") return handsFilesReadText(files);
    if (verb == "trash") return trash(files, generation, act);
    if (verb == "info") return handsFilesInfo(files);
    throw invalid("Unknown files op");
}

} // namespace

Json handsFiles(const Json& params, HandsGeneration generation, const Handlers::Method& act, const platform::Clock& clock) {
    try {
        return runVerb(params, generation, act, clock);
    } catch (const Failure& failure) {
        // Throws a converted copy; exceptions of other types pass through untouched.
        throw inReplyForm(failure);
    }
}

Handlers::Method handsFilesOperation(Cancellation& cancellation, const platform::Clock& clock, Handlers::Method act) {
    // The handler refers to the cancellation and the clock, so both must outlive it, while it owns
    // its copy of `act`.
    return [&cancellation, &clock, act = std::move(act)](const Json& params, std::int64_t generation) {
        return handsFiles(params, HandsGeneration{cancellation, generation}, act, clock);
    };
}

Handlers handsExecutorHandlers(const ExecutorContext& context) {
    // Starting from the unavailable set means a method not replaced below still has a handler to
    // answer with.
    Handlers handlers = unavailableHandlers();
    Cancellation& cancellation = context.cancellation;
    const platform::Clock& clock = context.mainLoop.clock();
    handlers.act = [&cancellation, &clock, branches = unavailableActBranches()](const Json& params, std::int64_t generation) {
        return act(params, generation, cancellation, branches, clock);
    };
    HandsOperations operations = unavailableHandsOperations();
    // Must follow the assignment of handlers.act, because `act` is copied at this point; earlier,
    // trash would get the unavailable one.
    operations.files = handsFilesOperation(cancellation, clock, handlers.act);
    // Captured by copy, since `operations` ends with this function and the handler lives on.
    handlers.handsRequest = [operations](const Json& params, std::int64_t generation) {
        return handsRequest(params, generation, operations);
    };
    return handlers;
}

} // namespace hands
