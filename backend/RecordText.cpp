/*
 * Appends a string to JSON text in quotes, copying plain runs whole and replacing quotes,
 * backslashes and control characters with escapes.
 */
#include "backend/RecordText.h"

namespace backend {

void RecordText::AppendString(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out.push_back('"');
    // The cast keeps bytes from 0x80 up plain where char is signed; without it UTF-8 text would
    // count as control characters.
    const auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20; };
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of characters that need no escape (nearly all of them) go in one append.
        std::size_t end = at;
        while (end < text.size() && plain(text[end])) {
            ++end;
        }
        out.append(text.substr(at, end - at));
        // The run reached the end of the text, so there is no character left to escape.
        if (end == text.size()) {
            break;
        }
        const char c = text[end];
        at = end + 1;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:  // the other control characters
                out.append("\\u00");
                out.push_back(Hex[(c >> 4) & 0x0f]);
                out.push_back(Hex[c & 0x0f]);
        }
    }
    out.push_back('"');
}

}  // namespace backend
