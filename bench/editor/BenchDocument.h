#pragma once

#include "editor/EditorDocument.h"

// Fills `document` with a record the size of a long stay: two sheets of about 100,000 characters
// each, 20 tables in all (one merged cell each), 2,000 formatted runs and 2,000 revision marks by
// four authors.
void buildBenchDocument(EditorDocument& document);
