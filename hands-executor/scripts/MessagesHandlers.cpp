#include "hands-executor/scripts/HandlerKit.h"
#include "hands-executor/scripts/ScriptSources.h"

namespace hands::HandsScripts {

using namespace kit;

namespace {

// A read-only event whose answer is not used: it wakes the app before a timed send.
Descriptor prepare(ScriptContext& c, const std::vector<Descriptor>&) {
    c.getApplication("name");
    return list({Descriptor::text("ready")});
}

// (chatId)
Descriptor lookup(ScriptContext& c, const std::vector<Descriptor>& a) {
    if (c.exists(withId("chat", text(a, 0).value_or("")))) return list({Descriptor::text("found")});
    return notFound("chat");
}

// (chatId, messageText)
Descriptor send(ScriptContext& c, const std::vector<Descriptor>& a) {
    platform::desktop::AppleEvent event =
        c.event(platform::desktop::eventCode::messagesClass, platform::desktop::eventCode::messagesSend);
    event.subject = withId("chat", text(a, 0).value_or(""));
    event.value = argument(a, 1);
    c.send(std::move(event));
    return list({Descriptor::text("sent"), argument(a, 0)});
}

} // namespace

const platform::desktop::ScriptSource& messagesHandlers() {
    static const platform::desktop::ScriptSource source{
        std::string(rawValue(App::messages)),
        {{"vesk_messages_prepare", prepare}, {"vesk_messages_lookup", lookup}, {"vesk_messages_send", send}}};
    return source;
}

} // namespace hands::HandsScripts
