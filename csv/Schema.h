#pragma once

#include "base/Texts.h"

enum class SchemaResult {
    Written,
    SourceUnreadable,  // nothing was made
    NotWritten,        // the schema file could not be written
};

// Writes the schema file of a CSV file beside it, under its name with the
// extension ".sch": a section named after the file and one field line for
// every field of its first line.
SchemaResult WriteSchema(const PathString& path);
