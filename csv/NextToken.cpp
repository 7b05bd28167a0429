#include "csv/NextToken.h"

#include <cstring>

char* NextToken(char* text, const char* delimiters, TokenPosition& position) {
    if (text) position.next = text;
    text = position.next;
    if (!text) return nullptr;
    for (char* p = text;; ++p) {
        if (*p == '\0') {
            position.next = nullptr;
            return text;
        }
        if (std::strchr(delimiters, *p)) {
            *p = '\0';
            position.next = p + 1;
            return text;
        }
    }
}
