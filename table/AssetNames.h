#pragma once
// Every template the code builds and every animation clip it plays by name, in one table. The
// loaders take their names from these constants and `solitaire --check-assets` resolves each
// entry of kAll, so a template or clip the code needs cannot be left out of the check: adding one
// is adding a line here. (A template's own pictures, clips, classes and texts are followed by the
// check from the template itself.)
//
//   Templates::kUIMenu      "UIMenu", the name a view is shown and registered under
//   Templates::kUIMenuPath  "Prefabs/UIMenu", the resource path a template is built from
//   Clips::kCardShow        "AM_Card_Show"
#include <string_view>

// X(constant, template name under Prefabs/)
#define QUEN_TEMPLATE_TABLE(X)                                                                      \
    X(kCard, "Card")                                                                                \
    X(kStack, "Stack")                                                                              \
    X(kHintCards, "HintCards")                                                                      \
    X(kMagicMove, "MagicMove")                                                                      \
    X(kUILoading, "UILoading")                                                                      \
    X(kUIMenu, "UIMenu")                                                                            \
    X(kUITop, "UITop")                                                                              \
    X(kUIToast, "UIToast")                                                                          \
    X(kUIMessageBoxOK, "UIMessageBoxOK")                                                            \
    X(kUIMessageBoxYN, "UIMessageBoxYN")                                                            \
    X(kUIMessageBoxNY, "UIMessageBoxNY")                                                            \
    X(kUIStartGameBox, "UIStartGameBox")                                                            \
    X(kUIGameComplete, "UIGameComplete")                                                            \
    X(kUINoMoreMoveVideoGet, "UINoMoreMoveVideoGet")                                                \
    X(kUIOption, "UIOption")                                                                        \
    X(kUILanguages, "UILanguages")                                                                  \
    X(kUILanguagesItem, "UILanguagesItem")                                                          \
    X(kUIStatistics, "UIStatistics")                                                                \
    X(kUITheme, "UITheme")                                                                          \
    X(kUIThemeItem, "UIThemeItem")                                                                  \
    X(kUIDaily, "UIDaily")                                                                          \
    X(kUIDailyDay, "UIDailyDay")

// X(constant, clip name under Anim/)
#define QUEN_CLIP_TABLE(X)                                                                          \
    X(kCardShow, "AM_Card_Show")                                                                    \
    X(kCardShake, "AM_Card_Shake")                                                                  \
    X(kMessageBoxOpen, "AM_UI_MessageBox_OP")                                                       \
    X(kMessageBoxClose, "AM_UI_MessageBox_Close")                                                   \
    X(kTipBoxOpen, "AM_UI_TipBox_OP")                                                               \
    X(kTipBoxClose, "AM_UI_TipBox_Close")                                                           \
    X(kGameWinOpen, "AM_UI_GameWin_OP")                                                             \
    X(kGameWinClose, "AM_UI_GameWin_Close")

namespace Quen {

namespace Templates {
#define QUEN_TEMPLATE_CONSTANTS(id, name)          \
    inline constexpr const char* id = name;        \
    inline constexpr const char* id##Path = "Prefabs/" name;
QUEN_TEMPLATE_TABLE(QUEN_TEMPLATE_CONSTANTS)
#undef QUEN_TEMPLATE_CONSTANTS

#define QUEN_TEMPLATE_PATH(id, name) id##Path,
// Resource paths of every template in the table.
inline constexpr std::string_view kAll[] = {QUEN_TEMPLATE_TABLE(QUEN_TEMPLATE_PATH)};
#undef QUEN_TEMPLATE_PATH
}  // namespace Templates

namespace Clips {
#define QUEN_CLIP_CONSTANTS(id, name) inline constexpr const char* id = name;
QUEN_CLIP_TABLE(QUEN_CLIP_CONSTANTS)
#undef QUEN_CLIP_CONSTANTS

#define QUEN_CLIP_NAME(id, name) id,
inline constexpr std::string_view kAll[] = {QUEN_CLIP_TABLE(QUEN_CLIP_NAME)};
#undef QUEN_CLIP_NAME
}  // namespace Clips

}  // namespace Quen
