#pragma once
// The looks and motions of toasts.

// 0, 1, 2, 5 and 6 are drawn; 3 and 4 draw nothing.
enum EToastStyle : int {
    TOAST_STYLE_TOP_BANNER = 0,
    TOAST_STYLE_UPPER_TEXT = 1,
    TOAST_STYLE_LABEL_BOX = 2,
    TOAST_STYLE_3 = 3,
    TOAST_STYLE_4 = 4,
    TOAST_STYLE_DROP_DOWN = 5,
    TOAST_STYLE_HEAVY_BOX = 6,
};

enum EToastAnimType : int {
    TOAST_ANIM_NONE = 0,
    TOAST_ANIM_RISE = 1,  // style 6 only: the toast rises while it is shown
};
