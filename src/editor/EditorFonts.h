#pragma once

// The Chinese font names documents ask for (宋体, 黑体, SimSun, ...) mapped to the installed CJK
// faces, so that every process laying out a record, the program, its tests and its tools alike,
// measures and paginates it with the same faces. The editor's document does this on creation;
// windows that use the names before any document exists call it themselves.
namespace EditorFonts {

// Registers the substitutions once per process; later calls do nothing.
void registerSubstitutions();

} // namespace EditorFonts
