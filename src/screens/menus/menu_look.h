#pragma once

// Images, durations and sizes the three menus share (content units,
// milliseconds of the runtime clock). The art in images/ is drawn for them.

#include <string_view>

#include "platform/geometry.h"

namespace screens::menuLook {

// ---- images
inline constexpr std::string_view kMenuControl = "images/botonMenuControl.png";
inline constexpr std::string_view kMenuControlPressed = "images/botonMenuControl2.png";
inline constexpr std::string_view kDrawerBack = "images/backMenu.png";
inline constexpr std::string_view kPhotoFrame = "images/rfoto.png";
inline constexpr std::string_view kSignOut = "images/out.png";
inline constexpr std::string_view kSignOutPressed = "images/out2.png";
inline constexpr std::string_view kRowArrow = "images/rowArrow2.png";
inline constexpr std::string_view kBackArrow = "images/rowArrowVol.png";
inline constexpr std::string_view kCurrentMark = "images/select_perfil.png";
inline constexpr std::string_view kProfileCaption = "images/lab_perfil.png";
inline constexpr std::string_view kPeriodCaption = "images/lab_periodo.png";
inline constexpr std::string_view kUseProfile = "images/sel_perfil.png";
inline constexpr std::string_view kDefaultProfile = "images/sel_predeterminado.png";
inline constexpr std::string_view kUsePeriod = "images/sel_periodo.png";
inline constexpr std::string_view kDefaultPeriod = "images/per_predeterminado.png";

// ---- motion
inline constexpr platform::Millis kDrawerSlide{500};  // drawer, home view, second level
inline constexpr platform::Millis kPanelSlide{350};   // choice panels, period caption fade

// ---- drawer geometry
inline constexpr double kDrawerWidth = 512;  // two thirds of the content width
inline constexpr double kDarkBand = 300;     // the dark top band of the drawer art
inline constexpr double kPhotoTop = 22;      // top of the frame
inline constexpr double kPhotoBorder = 8;    // frame width around the 150 × 200 photo
inline constexpr double kLinesX = 24;
inline constexpr double kListTop = 416;  // below the three person lines
inline constexpr double kCaptionHeight = 72;  // caption row above a second-level list
inline constexpr double kRowHeight = 84;
inline constexpr double kSignOutHeight = 80;  // images/out.png
inline constexpr double kSignOutMargin = 28;  // below the sign-out button
inline constexpr double kListGap = 20;        // between the lists and the sign-out button

// ---- home geometry
inline constexpr double kOptionSize = 224;
inline constexpr double kOptionPitchY = 256;
inline constexpr double kOptionColumns[] = {128, 384, 640};  // centres
inline constexpr int kGridRows = 3;  // every menu lays out room for three rows
inline constexpr double kFooterInset = 24;

// ---- fonts and colours
inline constexpr double kNameFont = 26;
inline constexpr double kLineFont = 21;
inline constexpr double kDrawerRowFont = 26;
inline constexpr double kPanelTitleFont = 28;
inline constexpr double kVersionFont = 15;
inline constexpr double kCaptionFont = 18;
inline constexpr double kFooterValueFont = 26;
inline constexpr platform::Color kDrawerText = platform::Color::rgb(255, 255, 255);
inline constexpr platform::Color kPanelFill = platform::Color::rgb(250, 250, 250);
inline constexpr platform::Color kPanelTitleFill = platform::Color::rgb(238, 238, 238);
inline constexpr platform::Color kHomeTop = platform::Color::rgb(252, 252, 252);
inline constexpr platform::Color kHomeBottom = platform::Color::rgb(230, 232, 236);
inline constexpr platform::Color kFooterText = platform::Color::rgb(255, 255, 255);

}  // namespace screens::menuLook
