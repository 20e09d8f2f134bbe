#pragma once

// Maps the Chinese font names documents and windows ask for to the installed CJK faces, so that
// 宋体 draws as a Song face and 黑体 as a sans face.
namespace Fonts {
void registerSubstitutions();
}
