/*
 * Fields are cut in place by overwriting the delimiter with a NUL, and the position moves just
 * past it or becomes null after the last field.
 */
#include "csv/NextToken.h"

#include <cstring>

char* NextToken(char* text, const char* delimiters, TokenPosition& position) {
    if (text) position.next = text;
    text = position.next;
    if (!text) return nullptr;
    char* p = text + std::strcspn(text, delimiters);
    if (*p == '\0') {
        position.next = nullptr;
        return text;
    }
    *p = '\0';
    position.next = p + 1;
    return text;
}

char* NextTokensThrough(char mark, const char* delimiters, TokenPosition& position) {
    char* text = position.next;
    if (!text) return nullptr;
    char* found = std::strchr(text, mark);
    // With mark ; and delimiter comma, "a,b;c,d" gives "a,b;c" and leaves "d".
    char* p = found ? found + std::strcspn(found, delimiters) : text + std::strlen(text);
    if (*p == '\0') {
        position.next = nullptr;
        return text;
    }
    *p = '\0';
    position.next = p + 1;
    return text;
}
