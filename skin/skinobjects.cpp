/*
 * Registers the five skin element classes with the class system: TDataSkinObject under
 * ui::TObject, and the other four under TDataSkinObject.
 */
#include "skinobjects.h"

namespace skin {

UI_DEFINE_CLASS(TDataSkinObject, ui::TObject::StaticClass())
UI_DEFINE_CLASS(TDataSkinBorder, TDataSkinObject::StaticClass())
UI_DEFINE_CLASS(TDataSkinButton, TDataSkinObject::StaticClass())
UI_DEFINE_CLASS(TDataSkinTitle, TDataSkinObject::StaticClass())
UI_DEFINE_CLASS(TDataSkinSysButton, TDataSkinObject::StaticClass())

}  // namespace skin
