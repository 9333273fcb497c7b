// The skin of the test programs: a skin data component on their form, with no skin of its own
// inside, loading the skin file it is given and switched on as a program does at start.
#pragma once

#include <string>

#include "skin/skindata.h"

inline skin::TSkinData* MakeActiveSkin(ui::TComponent* form, const std::string& skinFile) {
    auto* data = new skin::TSkinData(form);
    data->BeginLoading();
    data->ReadSkinStream({0, 0, 0, 0});
    data->Loaded();
    data->SetSkinFile(skinFile);
    data->SetActive(true);
    return data;
}
