/*
 * Registers component classes under string names, in two groups that each run once per process.
 * Classes passed to UIView::Register take their name from kViewName; the others hand a literal
 * straight to the component registry.
 */
#include "ui/UIViews.h"

#include "engine/Component.h"
#include "ui/UIDaily.h"
#include "ui/UIGameComplete.h"
#include "ui/UIGiftIcon.h"
#include "ui/UILanguages.h"
#include "ui/UILanguagesItem.h"
#include "ui/UILoading.h"
#include "ui/UIMenu.h"
#include "ui/UIMessageBox.h"
#include "ui/UINoMoreMove.h"
#include "ui/UIOption.h"
#include "ui/UIStartGameBox.h"
#include "ui/UIStatistics.h"
#include "ui/UIStatisticsItem.h"
#include "ui/UITheme.h"
#include "ui/UIThemeItem.h"
#include "ui/UIToast.h"
#include "ui/UITop.h"

namespace Quen {

void RegisterCommonViews() {
    // This flag is separate from the one in RegisterDialogViews(), so calling one function leaves
    // the other group unregistered.
    static bool done = false;
    if (done) return;
    done = true;
    UIView::Register<UIMenu>();
    UIView::Register<UITop>();
    UIView::Register<UIMessageBox>();
    UIView::Register<UIToast>();
    Eng::ComponentRegistry::Register<UILoadingScene>("UILoadingScene");
    Eng::ComponentRegistry::Register<UIEventTrigger>("UIEventTrigger");
}

void RegisterDialogViews() {
    static bool done = false;
    if (done) return;
    done = true;
    // A view class without its own kViewName would inherit "UIView" from the base and register
    // under that name.
    UIView::Register<UIStartGameBox>();
    UIView::Register<UIGameComplete>();
    UIView::Register<UINoMoreMove>();
    UIView::Register<UIOption>();
    UIView::Register<UILanguages>();
    UIView::Register<UIStatistics>();
    UIView::Register<UITheme>();
    UIView::Register<UIDaily>();
    // These names are plain strings, so renaming a class does not change the name it registers
    // under.
    Eng::ComponentRegistry::Register<UIGameCompleteOpCallback>("UIGameCompleteOpCallback");
    Eng::ComponentRegistry::Register<UILanguagesItem>("UILanguagesItem");
    Eng::ComponentRegistry::Register<UIStatisticsItem>("UIStatisticsItem");
    Eng::ComponentRegistry::Register<UIThemeItem>("UIThemeItem");
    Eng::ComponentRegistry::Register<UIGiftIcon>("UIGiftIcon");
}

}  // namespace Quen
