#pragma once

class QGuiApplication;

// Answers other programs that ask this program's clipboard or selection for
// the old TEXT target with the text's UTF-8 bytes, which they read by the
// type the answer carries; the toolkit would answer in Latin-1 and turn
// every Japanese character into "?". A text larger than one request to the
// X server can carry (16 MB with big requests) is left to the toolkit.
// Does nothing off the X server; lasts as long as `app`.
void AnswerX11TextRequests(QGuiApplication& app);
