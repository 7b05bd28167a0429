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

// The fields NextToken would hand out next, up to and including the first
// one that holds `mark`, or up to the end when none does, as one text with
// their delimiters between them; nullptr when the text is used up. Each
// byte is looked at once, however many fields that takes in.
char* NextTokensThrough(char mark, const char* delimiters, TokenPosition& position);
