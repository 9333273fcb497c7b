// The skin description: every element, colour and title button that one skin archive's ini
// and pictures give, as the skin data component holds them for all painters.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "gdiobjects.h"
#include "skinobjects.h"
#include "ui/classes.h"

namespace skin {

class TSkinIni;
class TSkinReader;

// The [Colours] of a skin, in reading order.
struct TSkinColours {
    SkinColour WindowText = 0, ButtonFace = 0, Scrollbar = 0, HilightText = 0, Hilight = 0,
               Menubar = 0, Menu = 0, MenuText = 0, ButtonText = 0, ButtonHilight = 0,
               Buttonlight = 0, ButtonShadow = 0, ButtonDkShadow = 0, MenuBarText = 0,
               TitleTextActive = 0, TitleTextNoActive = 0;
};

class TSkinDescription {
public:
    TSkinDescription();
    TSkinDescription(const TSkinDescription&) = delete;
    TSkinDescription& operator=(const TSkinDescription&) = delete;

    // Unpacks skinStream (a skin archive) and reads its ini and pictures. False, with nothing
    // changed, when the archive is refused; a picture that is no valid BMP throws
    // ui::EInvalidGraphic. SkinEmpty is 0 only after a complete read.
    bool LoadSkin(const ui::TMemoryStream& skinStream);
    // Reads the description with the pictures of archive.
    void ReadSkinIni(const TSkinIni& ini, const TSkinReader& archive);

    // Empty text gives defaultColour; any other text is read by StrToRGB.
    static SkinColour TextToColour(const std::string& text, SkinColour defaultColour);
    // The first three numbers of the text, whatever separates them, as red, green and blue.
    static SkinColour StrToRGB(const std::string& text);

    int SkinEmpty = 1;

    TDataSkinTitle Title;
    TDataSkinButton Buttons;
    TDataSkinBorder Left, Right, Top, Bottom;

    // Absent unless the skin names a picture for them.
    std::unique_ptr<TDataSkinBorder> Tabs, Progress, UpDownHorz, UpDownVert, ComboButton;
    std::unique_ptr<TDataSkinObject> SunkEdge, ExtraImages, GroupBoxEdge, Toolbars, StatusBarEdges,
        Headerbar, MenuBar, MenuItem, MenuBackground, Scrollbar, HorzScroll, VertScroll,
        HorzScrollThumb, VertScrollThumb, TrackbarThumbHorz, TrackbarThumbVert, TrackbarThumbLeft,
        TrackbarThumbRight, TrackbarThumbUp, TrackbarThumbDown;

    TSkinColours Colours;
    // The BUTTON* sections in file order, then the three buttons of a maximised MDI child.
    std::vector<std::unique_ptr<TDataSkinSysButton>> TitleButtons;
    HBRUSH SkinBrush() const { return skinBrush_.get(); }

private:
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    std::string ReadString(const std::string& section, const std::string& key) const;
    void LoadSkinBitmap(ui::TBitmap& bitmap, const std::string& value) const;

    void ReadFrameBorders();
    void ReadColours();
    void ReadTitleButtons();
    std::vector<std::string> TitleButtonSections() const;
    void ReadTitleButton(TDataSkinSysButton& button, const std::string& section) const;
    void ReadMDIButtons(size_t first);
    void ReadButtons();
    void ReadTitle();
    void ReadProgressObject();
    void ReadMenuBar();
    void ReadSkinObject(std::unique_ptr<TDataSkinObject>& element, const std::string& section);
    void ReadSkinBorder(std::unique_ptr<TDataSkinBorder>& element, const std::string& section,
                        const std::string& secondKey);
    void ReadElementKeys(TDataSkinObject& element, const std::string& section, bool style,
                         bool colours);
    void MirrorComboButton();
    void SetFrameCounts();

    // Held while ReadSkinIni runs.
    const TSkinIni* ini_ = nullptr;
    const TSkinReader* archive_ = nullptr;
    BrushPtr skinBrush_;
};

}  // namespace skin
