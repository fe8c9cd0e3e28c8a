#pragma once
// Texts from data files quoted for one-line messages: whatever a key, id or value holds (a line
// break, a quote, a control character), the message that names it stays on one line.
#include <cctype>
#include <cstdio>
#include <string>

namespace eng {

// "text" with quotes, backslashes and control characters escaped as in JSON.
inline std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// A name as it stands when it is a plain word (letters, digits, _ - . and inner spaces), else
// quoted: object paths and field names stay readable and still one line.
inline std::string plainOrQuoted(const std::string& s) {
    bool plain = !s.empty() && s.front() != ' ' && s.back() != ' ';
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ' ')) plain = false;
    return plain ? s : eng::quoted(s);
}

}  // namespace eng
