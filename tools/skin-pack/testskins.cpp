#include "testskins.h"

#include "container.h"

namespace skinpack {

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

// hostile-name.skn: its ini member is named to climb out of any folder it were saved in.
// bad-bitmap.skn: its button picture is named .bmp but is no BMP file.
void WriteTestSkins(const std::filesystem::path& folder) {
    WriteFile(folder / "hostile-name.skn",
              PackSkin({{"..\\..\\skin-hostile.ini", Text("[Colours]\r\nButtonFace=1,2,3\r\n")}}));
    WriteFile(folder / "bad-bitmap.skn",
              PackSkin({{"skin.ini", Text("[Buttons]\r\nBitmap=button.bmp\r\n")},
                        {"button.bmp", Text("BM but no bitmap follows")}}));
}

}  // namespace skinpack
