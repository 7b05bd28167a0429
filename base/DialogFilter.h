#pragma once

#include <string>
#include <vector>

// The open dialog's filter string, "Csv files (*.csv)|*.CSV|...", as the
// dialog's list of file types: one entry per description and pattern pair.
// A description that shows no pattern in parentheses gets its pattern added
// in them, since the dialog takes the patterns from there. An unpaired last
// part is left out.
std::vector<std::string> DialogFileTypes(const std::string& filter);
