#pragma once

class QApplication;

// What every run of the window needs before the first widget is made: the
// font substitutes, Qt's own texts in Japanese and the window font.
void PrepareApplication(QApplication& app);
