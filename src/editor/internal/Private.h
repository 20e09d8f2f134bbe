#pragma once

// The headers in editor/internal/ are the editor's own: the rest of the program sees the editor
// through the public headers in editor/. The editor's libraries and its own tests, benchmarks
// and fuzzer define LARKWELL_EDITOR_INTERNALS (src/editor/CMakeLists.txt); anything else that
// includes an internal header stops here.
#ifndef LARKWELL_EDITOR_INTERNALS
#error "editor/internal/ is private to the editor: use the public headers in editor/"
#endif
