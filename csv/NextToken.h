#pragma once

// Where NextToken goes on in the text it splits; each load owns one.
struct TokenPosition {
    char* next = nullptr;
};

// Splits a NUL-terminated text at any byte of `delimiters`, one field per
// call: give the text on the first call and nullptr after that. Unlike
// strtok it does not skip delimiters, so "a,,b," yields a, "", b, "" and an
// empty text one empty field. The text is changed in place; the returned
// field points into it. nullptr when the text is used up.
char* NextToken(char* text, const char* delimiters, TokenPosition& position);
