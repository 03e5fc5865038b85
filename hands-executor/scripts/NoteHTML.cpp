#include "hands-executor/scripts/NoteHTML.h"

namespace hands::HandsScripts {

std::string noteHTML(std::string_view text) {
    std::string html;
    html.reserve(text.size());
    char previous = 0;
    for (char c : text) {
        switch (c) {
        case '\r': html += "<br>"; break;
        case '\n':
            if (previous != '\r') html += "<br>";
            break;
        case '"': html += "&quot;"; break;
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        default: html += c;
        }
        previous = c;
    }
    return html;
}

} // namespace hands::HandsScripts
