// The skin of a test host form: a main-form skin data component read as a form file gives it
// (an empty stored skin), then switched to the skin file and on, as a program does.
#pragma once

#include <string>

#include "skin/skindata.h"

inline skin::TSkinData* MakeHostSkin(ui::TComponent* form, const std::string& skinFile) {
    auto* data = new skin::TSkinData(form);
    data->BeginLoading();
    data->ReadSkinStream({0, 0, 0, 0});
    data->Loaded();
    data->SetSkinFile(skinFile);
    data->SetActive(true);
    return data;
}
