#pragma once

#include "editor/internal/EditorDocument.h"

// Fills `document` with a record the size of a long stay: two sheets of about 100,000 characters
// each, 20 tables in all (one merged cell each), 2,000 formatted runs and 2,000 revision marks by
// four authors.
void buildBenchDocument(EditorDocument& document);

// One sheet of `paragraphs` paragraphs like those above (a table every hundred), for page
// layout: 1,400 of them fill a little over 100 A4 pages.
void buildLongRecord(EditorDocument& document, int paragraphs);
